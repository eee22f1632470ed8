#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Result.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/detail/StoreSqlite.h"

namespace engine::store_detail {

// Values written by SetStringDeferred and not yet committed, and the thread
// that commits them on a connection of its own. The main thread reads pending
// values through Lookup; a pending entry is dropped only once its value (or a
// newer direct write) is on disk, so a read never sees an older value.
// Where there are no threads the caller commits (inline): every deferred write
// commits at once, a failed commit is reported by the next call and retried by
// the first deferred write after kRetryDelay, or by Flush.
class WriteBehind {
public:
    WriteBehind(DbPtr db, StmtPtr upsert, bool inlineCommits);

    // Commits what is pending, then stops the thread.
    ~WriteBehind();

    // Opens the writer's connection to the store at `path`; null on failure.
    static std::unique_ptr<WriteBehind> Start(const std::string& path);

    // All of `values` under one lock, so the writer's next batch takes all
    // of them or none.
    Status Put(std::span<const KeyValueStore::KeyText> values);

    Status Flush();

    std::string FailurePhrase() const;

    // Whether `key` has a pending value; copies it to `out` when not null.
    bool Lookup(std::string_view key, std::string* out) const;

    // The pending keys that start with `prefix`, in order.
    std::vector<std::string> PendingKeysWithPrefix(std::string_view prefix) const;

    // Held around a direct write or delete, so that the writer cannot commit
    // an older pending value of the same key after it.
    std::unique_lock<std::mutex> HoldCommits() { return std::unique_lock<std::mutex>(commitMu_); }
    // After a direct write or delete of `key` succeeded, with commits held.
    void Forget(std::string_view key);
    void ForgetAll();

    // Commits whatever every live store has pending; run at process exit.
    static void FlushAll();

private:
    struct Pending {
        std::string value;
        uint64_t version = 0;
    };
    struct Entry {
        std::string key;
        std::string value;
        uint64_t version = 0;
    };

    static std::mutex& RegistryMutex();
    static std::vector<WriteBehind*>& Registry();
    static void Register(WriteBehind* w, bool add);

    static int OnCommit(void* self, sqlite3*, const char*, int frames);

    // One commit on the caller's thread, with the checkpoint and the retry
    // delay the writer thread keeps.
    void CommitInline();

    void Run();

    // One transaction for every pending value. False when it failed; the
    // values then stay pending.
    bool CommitPending();

    std::string Why(int rc) const { return Describe(db_.get(), rc); }

    DbPtr db_;
    StmtPtr upsert_;
    const bool inline_;
    std::thread thread_;

    // Guards everything below it.
    mutable std::mutex mu_;
    std::condition_variable wake_;
    std::condition_variable settled_;
    std::map<std::string, Pending, std::less<>> pending_;
    uint64_t nextVersion_ = 0;
    uint64_t attemptsStarted_ = 0;
    uint64_t lastFailedAttempt_ = 0;
    std::optional<Error> unreported_;
    // Why the last commit failed; empty after a commit that succeeded.
    std::string failurePhrase_;
    int flushWaiters_ = 0;
    bool stop_ = false;
    bool idle_ = false;
    std::chrono::steady_clock::time_point nextCommit_{};

    // Held while the writer thread or a direct write changes the database.
    std::mutex commitMu_;
    // Writer thread only.
    std::vector<Entry> batch_;
    int walFrames_ = 0;
};

}  // namespace engine::store_detail
