#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/JsonWriter.h"
#include "engine/core/Result.h"
#include "engine/core/Scheduler.h"
#include "engine/sdk/EventParams.h"

namespace engine {

// One event as an SDK stand-in received it.
struct SdkEvent {
    int64_t id = 0;
    // Which stand-in received it: "analytics", "progression", "attribution",
    // "app_update", "game_services".
    std::string source;
    std::string name;
    // Wall time (DateTime::Now) when it was recorded, in Unix milliseconds.
    int64_t unixMs = 0;
    EventParams params;
};

// What the SDK stand-ins keep of every event they receive: an SQLite database
// in the data directory, one row per event with its typed parameters and time.
//
// Record is cheap: rows are queued and written together, in one transaction,
// on the next frame's delayed calls (or at once when many are queued, on
// Flush, and on destruction).
//
// Never stops the game: a damaged database, or an SQLite file of another
// program, is moved aside (with its -wal, -shm and -journal companions, never
// deleted) and a fresh one is made; when the location cannot be used at all,
// or a later write fails, events are kept in memory from then on and a warning
// is logged. Main thread only.
class SdkEventLog {
public:
    // The open connection; opaque outside the implementation.
    struct Db;

    // Opens or creates the database at `path`. Never null.
    static std::unique_ptr<SdkEventLog> Open(const std::string& path);
    // Keeps events in memory only. Never null.
    static std::unique_ptr<SdkEventLog> OpenInMemory();

    ~SdkEventLog();
    SdkEventLog(const SdkEventLog&) = delete;
    SdkEventLog& operator=(const SdkEventLog&) = delete;

    void Record(std::string_view source, std::string_view name, const EventParams& params);
    // Writes queued rows. Error when they could not be written; they are then
    // kept in memory and so are all later events.
    Status Flush();

    // Every event kept, oldest first; only those of `source` unless it is empty.
    // Queued rows are written first.
    std::vector<SdkEvent> Events(std::string_view source = {});

    // Whether events currently go to the database file.
    bool IsPersistent() const;
    // Empty after a clean open; otherwise what was recovered from, where the
    // old file went, or why events are only in memory.
    const std::string& RecoveryNote() const { return note_; }
    // The database file; empty for a log that never had one.
    const std::string& Path() const { return path_; }

    // Events kept in memory beyond this many drop the oldest.
    static constexpr size_t kMaxMemoryEvents = 50'000;
    // Queued rows beyond this many are written at once.
    static constexpr size_t kMaxQueued = 512;

private:
    // A row waiting for the next write: its parameters already as JSON.
    struct Pending {
        std::string source;
        std::string name;
        int64_t unixMs;
        std::string paramsJson;
    };
    SdkEventLog(std::unique_ptr<Db> db, std::string path, std::string note);
    void MoveQueuedToMemory();
    void KeepInMemory(std::string source, std::string name, int64_t unixMs, EventParams params);
    void SwitchToMemory(const std::string& why);

    std::unique_ptr<Db> db_;
    // False once a write failed: the file is still read, never written again.
    bool writable_ = false;
    std::string path_;
    std::string note_;
    std::vector<Pending> queued_;
    std::vector<SdkEvent> memory_;
    int64_t nextMemoryId_ = 1;
    bool memoryFull_ = false;
    ScheduledCall flushCall_;
    // Reused for every row so that serialising does not allocate.
    std::unique_ptr<JsonWriter> writer_;
};

}  // namespace engine
