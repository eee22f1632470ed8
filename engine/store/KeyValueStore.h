#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// The persistent player-preferences store: typed values (text, 32-bit int,
// 32-bit float) under text keys, kept in an SQLite database in WAL mode.
// Every Set is committed at once and survives an application crash.
//
// A Get of a missing key, or of a key stored with another type, returns the
// fallback. Values may hold any bytes, NUL included.
//
// Opening never destroys what is on disk: a damaged file, or an SQLite
// database that belongs to something else, is renamed aside (with its -wal,
// -shm and -journal companions) and a fresh store is created in its place;
// RecoveryNote() then says what happened. Main thread only (deferred writes
// are committed by the store's own writer thread).
class KeyValueStore {
public:
    // Opens or creates the store at `path`, creating missing parent folders.
    // Error when the location cannot be written, or a bad file there cannot be
    // moved aside.
    static Result<std::unique_ptr<KeyValueStore>> Open(const std::string& path);
    // A store that lives only as long as the object. Never null.
    static std::unique_ptr<KeyValueStore> OpenInMemory();
    // Open(path), or on failure an in-memory store with a logged warning, so
    // the game still starts. `note` (may be null) receives RecoveryNote() of
    // the returned store. Never null.
    static std::unique_ptr<KeyValueStore> OpenOrFallback(const std::string& path,
                                                         std::string* note);

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool HasKey(std::string_view key) const;
    Status DeleteKey(std::string_view key);
    Status DeleteAll();

    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.f) const;

    // Each Set replaces any value of the key, whatever its type, and is durable
    // when it returns Ok.
    Status SetString(std::string_view key, std::string_view value);
    Status SetInt(std::string_view key, int32_t value);
    Status SetFloat(std::string_view key, float value);

    // Like SetString for large values saved often: the value is visible to
    // every Get, HasKey and KeysWithPrefix at once, but the disk write is left
    // to the store's writer thread, which commits the newest value of each
    // such key at most once per kWriteBehindMs. A later Set or Delete of the
    // key replaces it. Pending values are committed by Flush(), by the
    // destructor and at process exit; a crash loses at most those of the last
    // interval, never an older value. Returns Ok, or the failure of an earlier
    // deferred commit not reported yet (its values stay pending and are
    // retried). An in-memory store writes at once.
    Status SetStringDeferred(std::string_view key, std::string_view value);
    // Waits until every deferred value is committed. Error when a commit
    // failed since the last report; the values then stay pending.
    Status Flush();
    static constexpr int kWriteBehindMs = 100;

    // Keys that start with `prefix`, in byte order; every key for "".
    std::vector<std::string> KeysWithPrefix(std::string_view prefix) const;

    // Empty after a clean open; otherwise what was recovered from and where the
    // old file went, or why the store is only in memory.
    const std::string& RecoveryNote() const { return recoveryNote_; }
    // The database file, or ":memory:".
    const std::string& Path() const { return path_; }

private:
    struct Impl;
    KeyValueStore(std::unique_ptr<Impl> impl, std::string path, std::string note);

    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::string recoveryNote_;
};

}  // namespace engine
