#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// How KeyValueStore::Open treats a damaged store it moves aside.
struct StoreOpenOptions {
    // A text value worth carrying over into the new store, read from a copy
    // of the damaged one; `accepts` (may be empty: take any text) says
    // whether what was read is a usable value.
    struct Salvage {
        std::string key;
        std::function<bool(std::string_view)> accepts;
    };
    std::vector<Salvage> salvage;
};

// The persistent player-preferences store: typed values (text, 32-bit int,
// 32-bit float) under text keys, kept in an SQLite database in WAL mode.
// Every Set is committed at once and survives an application crash.
//
// A Get of a missing key, or of a key stored with another type (a NULL, or
// an int wider than 32 bits, counts as one), returns the fallback. Values may hold any bytes, NUL
// included.
//
// Opening never destroys what is on disk: a damaged file (an empty database
// file beside a non-empty log or journal counts as damaged, before SQLite
// sees it), or an SQLite database that belongs to something else, is
// renamed aside (with its -wal, -shm and -journal companions) and a fresh
// store is created in its place, carrying over what StoreOpenOptions asks
// for when a copy of the damaged store still yields it; RecoveryNote() then
// says what happened. Main thread only (deferred writes
// are committed by the store's own writer thread).
class KeyValueStore {
public:
    // Opens or creates the store at `path`, creating missing parent folders.
    // A store whose file or folder refuses writes (read-only, permission, a
    // full disk) is read into memory from a copy: every Get works, changes
    // stay in memory and SavingProblem() says why. Error when the location
    // is not a folder or cannot be created, nothing there can be read and
    // nothing can be created, or a bad file cannot be moved aside. A recovery
    // or read-only open logs its RecoveryNote() once.
    static Result<std::unique_ptr<KeyValueStore>> Open(const std::string& path,
                                                       const StoreOpenOptions& options = {});
    // A store that lives only as long as the object. Never null.
    static std::unique_ptr<KeyValueStore> OpenInMemory();
    // Open(path), or on failure an in-memory store with one logged warning,
    // so the game still starts. `note` (may be null) receives RecoveryNote()
    // of the returned store. Never null.
    static std::unique_ptr<KeyValueStore> OpenOrFallback(const std::string& path, std::string* note,
                                                         const StoreOpenOptions& options = {});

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
    // SetStringDeferred of several keys whose values belong together: the
    // writer commits all of them in one transaction, so a crash leaves the
    // values of one call or of an earlier one, never a mix. An in-memory
    // store writes at once.
    using KeyText = std::pair<std::string_view, std::string_view>;
    Status SetStringsDeferred(std::span<const KeyText> values);
    // Waits until every deferred value is committed. Error when a commit
    // failed since the last report; the values then stay pending.
    Status Flush();
    static constexpr int kWriteBehindMs = 100;

    // Gives `to` the stored type and value of `from`, byte for byte. Error
    // when `from` is not stored or the write fails.
    Status CopyKey(std::string_view from, std::string_view to);
    // Whether both keys are stored with the same type and value.
    bool SameValue(std::string_view a, std::string_view b) const;
    // What `key` holds, written for a log line by its stored type: a text as
    // QuoteValue (engine/core/QuotedValue.h) quotes it, cut to a readable
    // length; a number as stored, whatever its width; NULL; "(nothing)" when
    // it is absent.
    std::string ShownValue(std::string_view key) const;

    // Empty while changes reach the disk; otherwise, in a few words for the
    // player, why they do not ("the disk is full", "the data folder is
    // read-only"): fixed for a read-only or fallback store, and for a file
    // store the cause of the last write that failed.
    std::string SavingProblem() const;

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
    // Precondition: writes to `path` were refused with SQLite code `rc` and
    // system error `sysErr`.
    static Result<std::unique_ptr<KeyValueStore>> OpenReadOnly(const std::string& path, int rc,
                                                               int sysErr,
                                                               const StoreOpenOptions& options);

    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::string recoveryNote_;
    std::string savingProblem_;
};

}  // namespace engine
