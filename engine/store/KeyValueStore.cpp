#include "engine/store/KeyValueStore.h"

#include "engine/core/QuotedValue.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/store/StoreSnapshot.h"
#include "engine/store/detail/StoreFiles.h"
#include "engine/store/detail/StorePlatform.h"
#include "engine/store/detail/StoreSqlite.h"
#include "engine/store/detail/WriteBehind.h"

namespace engine {

using namespace store_detail;

namespace {

// The main connection's own automatic checkpoint, raised while a writer thread
// checkpoints the log, so that it only steps in when the writer cannot keep up.
constexpr int kMainCheckpointFramesWithWriter = 10000;

}  // namespace

struct KeyValueStore::Impl {
    Connection c;
    // Read-only and fallback stores keep their values in an in-memory
    // database and have no writer thread.
    bool inMemory = false;
    // Started by the first deferred write to a file store.
    std::unique_ptr<WriteBehind> behind;
    // Remembers that the writer could not be started, so later deferred writes go straight to the
    // table instead of trying again each time.
    bool behindFailed = false;
    // Why the last direct write failed; empty after one that succeeded.
    std::string directFailure;

    // Held around a direct change of `key` (or every key when null).
    struct Change {
        // Null when there is no writer, in which case there is nothing to hold or to forget.
        WriteBehind* behind;
        std::unique_lock<std::mutex> commits;
    };
    Change BeginChange() {
        return behind ? Change{behind.get(), behind->HoldCommits()} : Change{nullptr, {}};
    }

    // Reads the errno of the main connection, so it has to follow the step directly.
    void NoteDirect(int rc) {
        directFailure = rc == SQLITE_DONE || rc == SQLITE_OK
                            ? std::string()
                            : RefusalPhrase(rc, sqlite3_system_errno(c.db.get()));
    }

    // Writes one row at once. `bindValue` fills parameter 3 and may pass the caller's memory,
    // since the binding is cleared before the return.
    template <typename Bind>
    Status Upsert(std::string_view key, int type, Bind bindValue) {
        // Declared before `use` and so released after it: the statement is reset before the writer
        // may commit again.
        Change change = BeginChange();
        sqlite3_stmt* s = c.upsert.get();
        Connection::Use use{s};
        BindText(s, 1, key);
        sqlite3_bind_int(s, 2, type);
        bindValue(s);
        const int rc = sqlite3_step(s);
        NoteDirect(rc);
        if (rc != SQLITE_DONE) {
            return Error{"cannot store key \"" + std::string(key.substr(0, 80)) +
                         "\": " + c.Why(rc)};
        }
        // Only after success. When the write failed, a pending value of this key is still the
        // newest one and must reach the disk.
        if (change.behind)
            change.behind->Forget(key);
        return Status::Ok();
    }

    static std::unique_ptr<Impl> InMemory() {
        auto impl = std::make_unique<Impl>();
        // Keeps SetStringsDeferred from starting a writer. In a read-only store path_ still names
        // the real file, so a writer would open that file and not this database.
        impl->inMemory = true;
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(":memory:", &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        impl->c.db.reset(raw);
        std::string why;
        if (rc == SQLITE_OK)
            rc = SetUp(impl->c, &why);
        // An in-memory database fails to open only when memory is exhausted.
        if (rc != SQLITE_OK)
            throw std::bad_alloc();
        return impl;
    }
};

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl, std::string path, std::string note)
    : impl_(std::move(impl)), path_(std::move(path)), recoveryNote_(std::move(note)) {}

KeyValueStore::~KeyValueStore() {
    // The writer's last commit comes before the main connection closes.
    impl_->behind.reset();
}

Result<std::unique_ptr<KeyValueStore>> KeyValueStore::Open(const std::string& path,
                                                           const StoreOpenOptions& options) {
    if (path.empty())
        return Error{"key-value store path is empty"};
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        // Asked before creating anything, so the message can name the entry that is in the way.
        if (std::string why = NotAFolder(parent); !why.empty())
            return Error{"cannot place key-value store " + path + ": " + why};
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            return Error{"cannot create folder " + parent.string() +
                         " for key-value store: " + ec.message()};
        }
    }
    struct stat st;
    // Stops a folder or device from being treated as a damaged store and moved aside further down.
    // A missing path passes.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        return Error{"key-value store path " + path + " is not a regular file"};
    }
    // Comes before any inspection or move, because moving a file aside needs a writable folder.
    // SQLite has not been called yet, so SQLITE_CANTOPEN fills in for its code.
    if (const int refused = WriteRefusal(path); refused != 0)
        return OpenReadOnly(path, SQLITE_CANTOPEN, refused, options);

    // Also serves as a flag: while it is empty, nothing has been moved aside in this call.
    std::string note;
    std::vector<StoreSnapshot::Row> carried;
    // Moves the file aside, then salvages from its new place and words the note. The old file is
    // kept in both cases; after success `path` is free for a new store.
    auto recover = [&](FileState state, const std::string& detail) -> Status {
        const bool foreign = state == FileState::Foreign;
        Result<std::string> moved = MoveAside(path, foreign ? "foreign" : "damaged");
        if (!moved) {
            return Error{"key-value store " + path + " is unusable (" + detail +
                         ") and could not be moved aside: " + moved.error().message};
        }
        note = (foreign ? "The file " + path + " is a database of another program (" + detail + ")"
                        : "The key-value store " + path + " was damaged (" + detail + ")") +
               "; it was moved to " + moved.value();
        std::string why;
        // Another program's database holds no values of ours, so it is not searched. `why` stays
        // empty when no salvage was tried, which picks the plain ending below.
        if (!foreign && !options.salvage.empty())
            carried = SalvageRows(moved.value(), options, &why);
        if (!carried.empty()) {
            note +=
                " and a new store was created with " + KeyList(carried) + " carried over from it.";
        } else if (!why.empty()) {
            note +=
                " and a new, empty store was created; nothing could be carried over (" + why + ").";
        } else {
            note += " and a new, empty store was created.";
        }
        return Status::Ok();
    };

    if (PathExists(path)) {
        // Fresh, Ours and Unknown all go on to OpenFile, which creates the table or reports the
        // error.
        const Inspection found = Inspect(path);
        if (found.state == FileState::Damaged || found.state == FileState::Foreign) {
            if (Status s = recover(found.state, found.detail); !s)
                return s.error();
        }
    } else {
        bool leftovers = false;
        for (const char* c : kCompanions)
            leftovers = leftovers || PathExists(path + c);
        // A journal without its database would be replayed into the new one.
        if (leftovers) {
            if (Status s = recover(FileState::Damaged, "journal files without a database"); !s) {
                return s.error();
            }
        }
    }

    OpenAttempt attempt = OpenFile(path);
    // The empty note limits recovery to one round; a second damaged result is returned as an
    // error.
    if (!attempt.conn && IsDamageCode(attempt.rc) && note.empty()) {
        // The file turned out bad only once opened for writing; the failed
        // connection is already closed.
        if (Status s = recover(FileState::Damaged, attempt.why); !s)
            return s.error();
        // The path is free now, so this creates a new database.
        attempt = OpenFile(path);
    }
    // Not after a recovery: the old file has moved away by then, and a copy of `path` would show
    // none of its values.
    if (!attempt.conn && note.empty() && IsWriteRefusal(attempt.rc, attempt.sysErr))
        return OpenReadOnly(path, attempt.rc, attempt.sysErr, options);
    if (!attempt.conn) {
        return Error{"cannot open key-value store " + path + ": " + attempt.why};
    }
    // Each row is committed by itself. A failure is added to the note, and the store still opens
    // with the rest.
    for (const StoreSnapshot::Row& row : carried) {
        if (const int rc = InsertRow(*attempt.conn, row); rc != SQLITE_OK) {
            note += " Carrying \"" + row.key + "\" over failed: " + attempt.conn->Why(rc) + ".";
        }
    }
    if (!note.empty())
        Log::Warning(note);
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(
        std::make_unique<Impl>(Impl{std::move(*attempt.conn)}), path, std::move(note)));
}

Result<std::unique_ptr<KeyValueStore>> KeyValueStore::OpenReadOnly(
    const std::string& path, int rc, int sysErr, const StoreOpenOptions& options) {
    // The errno names the actual obstacle, so it is preferred to SQLite's general text.
    const std::string cause = sysErr != 0 ? std::strerror(sysErr) : sqlite3_errstr(rc);
    // A log or journal alone counts as something to read, since it may hold commits.
    bool anything = PathExists(path);
    for (const char* c : kCompanions)
        anything = anything || PathExists(path + c);
    if (!anything)
        return Error{"cannot create key-value store " + path + ": " + cause};

    // Everything is read from a copy: SQLite itself may change a log or a
    // journal even through a read-only connection.
    Result<std::unique_ptr<StoreSnapshot>> snap = StoreSnapshot::Take(path);
    if (!snap) {
        return Error{"key-value store " + path + " cannot be written (" + cause +
                     ") nor read: " + snap.error().message};
    }
    // Looks at the copy, so the original stays untouched even here.
    const Inspection found = Inspect(snap.value()->Path());
    std::vector<StoreSnapshot::Row> rows;
    std::string damage;
    if (found.state == FileState::Ours) {
        // A store that passed its check can still fail to be read; it is then handled as damaged
        // and goes on to the salvage below.
        Result<std::vector<StoreSnapshot::Row>> all = snap.value()->ReadRows(nullptr);
        if (all) {
            rows = std::move(all).value();
        } else {
            damage = all.error().message;
        }
    } else if (found.state == FileState::Damaged || found.state == FileState::Unknown) {
        damage = found.detail;
    }
    std::string why;
    // Salvage works on the snapshot already taken. Fresh and Foreign leave `damage` empty and so
    // end up with no rows.
    if (!damage.empty() && !options.salvage.empty())
        rows = SalvageRows(*snap.value(), options, &why);

    std::unique_ptr<Impl> impl = Impl::InMemory();
    for (const StoreSnapshot::Row& row : rows)
        InsertRow(impl->c, row);
    std::string note = "The key-value store " + path + " cannot be written (" + cause + ")";
    if (found.state == FileState::Foreign) {
        note +=
            " and is a database of another program (" + found.detail + "); it was left as it is";
    } else if (!damage.empty()) {
        note += " and is damaged (" + damage + "); " +
                (rows.empty() ? "nothing could be read from it (" + why + ")"
                              : KeyList(rows) + " were read from it");
    } else {
        note += "; it was read as it is";
    }
    note += ", and changes stay in memory: nothing is saved.";
    Log::Warning(note);
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(std::move(impl), path, std::move(note)));
    // Set for the store's whole life: writes to the in-memory database succeed and leave
    // directFailure empty, so nothing else would tell that values are not saved.
    store->savingProblem_ = RefusalPhrase(rc, sysErr);
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(Impl::InMemory(), ":memory:", ""));
}

// Gives a store in either case: the opened one, or an empty one in memory when Open fails. `note`
// receives the recovery note, which is empty after an ordinary open.
std::unique_ptr<KeyValueStore> KeyValueStore::OpenOrFallback(const std::string& path,
                                                             std::string* note,
                                                             const StoreOpenOptions& options) {
    Result<std::unique_ptr<KeyValueStore>> opened = Open(path, options);
    std::unique_ptr<KeyValueStore> store;
    if (opened) {
        store = std::move(opened).value();
    } else {
        store = OpenInMemory();
        store->recoveryNote_ = opened.error().message +
                               "; nothing is saved: the store lives in memory and is lost when "
                               "the game closes.";
        // An empty path would make WriteRefusal test the current folder, which has nothing to do
        // with this failure.
        const int refused = path.empty() ? 0 : WriteRefusal(path);
        store->savingProblem_ = refused != 0 ? RefusalPhrase(SQLITE_CANTOPEN, refused)
                                             : "the data folder cannot be used";
        Log::Warning(store->recoveryNote_);
    }
    if (note != nullptr)
        *note = store->recoveryNote_;
    return store;
}

// The lasting reason comes first, then the writer's last failed commit, then the last failed
// direct write. The latter two disappear after the next success of their own kind.
std::string KeyValueStore::SavingProblem() const {
    if (!savingProblem_.empty())
        return savingProblem_;
    if (impl_->behind) {
        if (std::string phrase = impl_->behind->FailurePhrase(); !phrase.empty())
            return phrase;
    }
    return impl_->directFailure;
}

Status KeyValueStore::CopyKey(std::string_view from, std::string_view to) {
    // A pending value is newer than the table and always text, so it can be stored through
    // SetString. If the writer commits `from` just after a lookup found nothing pending, the table
    // already has it for the copy below.
    if (impl_->behind) {
        std::string pending;
        if (impl_->behind->Lookup(from, &pending))
            return SetString(to, pending);
    }
    Impl::Change change = impl_->BeginChange();
    // Copies inside SQLite, so type and storage class stay as they are. The WHERE also lets the
    // parser tell ON CONFLICT from a join condition.
    const std::string sql =
        "INSERT INTO kv(key, type, value) SELECT ?2, type, value FROM kv WHERE key = ?1 "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(impl_->c.db.get(), sql.c_str(), -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc == SQLITE_OK) {
        BindText(stmt.get(), 1, from);
        BindText(stmt.get(), 2, to);
        rc = sqlite3_step(stmt.get());
    }
    impl_->NoteDirect(rc);
    if (rc != SQLITE_DONE)
        return Error{"cannot copy a key: " + impl_->c.Why(rc)};
    // Success with no changed row means that `from` does not exist; overwriting an existing `to`
    // counts as one change.
    if (sqlite3_changes(impl_->c.db.get()) == 0)
        return Error{"cannot copy a key: \"" + std::string(from.substr(0, 80)) +
                     "\" is not stored"};
    // A pending value of `to` is older than the copy and would overwrite it at the next commit.
    if (change.behind)
        change.behind->Forget(to);
    return Status::Ok();
}

bool KeyValueStore::SameValue(std::string_view a, std::string_view b) const {
    if (impl_->behind) {
        std::string pa, pb;
        const bool hasA = impl_->behind->Lookup(a, &pa), hasB = impl_->behind->Lookup(b, &pb);
        // The table is out of date for a pending key, so both sides go through the getters. A
        // missing key makes the result false. A number on one side is not converted but reads as
        // its one-byte fallback.
        if (hasA || hasB) {
            // Pending values are text; compare what every Get would see.
            return HasKey(a) && HasKey(b) && GetString(a, "\x01") == GetString(b, "\x02");
        }
    }
    sqlite3_stmt* raw = nullptr;
    // typeof keeps 1 and 1.0 apart, which IS alone would call equal, while IS lets two nulls
    // match. If either key is missing the join has no row and the answer is false.
    int rc = sqlite3_prepare_v2(impl_->c.db.get(),
                                "SELECT x.type = y.type AND typeof(x.value) = typeof(y.value) "
                                "AND x.value IS y.value FROM kv x, kv y "
                                "WHERE x.key = ?1 AND y.key = ?2",
                                -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc != SQLITE_OK)
        return false;
    BindText(stmt.get(), 1, a);
    BindText(stmt.get(), 2, b);
    return sqlite3_step(stmt.get()) == SQLITE_ROW && sqlite3_column_int(stmt.get(), 0) == 1;
}

namespace {

std::string QuoteForLog(std::string_view text) {
    return QuoteValue(text);
}

}  // namespace

std::string KeyValueStore::ShownValue(std::string_view key) const {
    if (impl_->behind) {
        std::string pending;
        if (impl_->behind->Lookup(key, &pending))
            return QuoteForLog(pending);
    }
    sqlite3_stmt* s = impl_->c.get.get();
    Connection::Use use{s};
    BindText(s, 1, key);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW)
        return "(nothing)";
    switch (sqlite3_column_type(s, 1)) {
        case SQLITE_NULL:
            return "NULL";
        case SQLITE_INTEGER:
            return std::to_string(sqlite3_column_int64(s, 1));
        case SQLITE_FLOAT: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.9g", sqlite3_column_double(s, 1));
            return buf;
        }
        default: {
            const void* bytes = sqlite3_column_blob(s, 1);
            const int n = sqlite3_column_bytes(s, 1);
            return QuoteForLog(bytes ? std::string_view(static_cast<const char*>(bytes), size_t(n))
                                     : std::string_view());
        }
    }
}

bool KeyValueStore::HasKey(std::string_view key) const {
    // A key set by a deferred write may not be in the table yet.
    if (impl_->behind && impl_->behind->Lookup(key, nullptr))
        return true;
    sqlite3_stmt* s = impl_->c.get.get();
    Connection::Use use{s};
    BindText(s, 1, key);
    const int rc = sqlite3_step(s);
    // Any other code is a failed lookup; it is logged and answered like a missing key.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Log::Warning("key-value store: cannot look up a key: " + impl_->c.Why(rc));
    }
    return rc == SQLITE_ROW;
}

Status KeyValueStore::DeleteKey(std::string_view key) {
    Impl::Change change = impl_->BeginChange();
    sqlite3_stmt* s = impl_->c.remove.get();
    Connection::Use use{s};
    BindText(s, 1, key);
    const int rc = sqlite3_step(s);
    impl_->NoteDirect(rc);
    // Deleting a key that is not there also ends in SQLITE_DONE and so succeeds.
    if (rc != SQLITE_DONE)
        return Error{"cannot delete a key: " + impl_->c.Why(rc)};
    // Otherwise the writer would bring the deleted key back with its next batch.
    if (change.behind)
        change.behind->Forget(key);
    return Status::Ok();
}

Status KeyValueStore::DeleteAll() {
    // Holds the commits over both the delete and ForgetAll, so no batch can land between them.
    Impl::Change change = impl_->BeginChange();
    sqlite3_stmt* s = impl_->c.removeAll.get();
    Connection::Use use{s};
    const int rc = sqlite3_step(s);
    impl_->NoteDirect(rc);
    if (rc != SQLITE_DONE)
        return Error{"cannot delete all keys: " + impl_->c.Why(rc)};
    if (change.behind)
        change.behind->ForgetAll();
    return Status::Ok();
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    // Pending values come first, being newer than the table. The writer erases an entry only after
    // its commit, so a miss here means that the table is up to date.
    if (impl_->behind) {
        std::string pending;
        if (impl_->behind->Lookup(key, &pending))
            return pending;
    }
    sqlite3_stmt* s = impl_->c.get.get();
    Connection::Use use{s};
    BindText(s, 1, key);
    const int rc = sqlite3_step(s);
    // A key stored as a number is not turned into text; the caller gets the fallback.
    if (rc == SQLITE_ROW && sqlite3_column_int(s, 0) == kText) {
        // Read as raw bytes with a length, so NUL characters inside the text survive. SQLite
        // returns a null pointer for a value of length zero.
        const void* text = sqlite3_column_blob(s, 1);
        const int bytes = sqlite3_column_bytes(s, 1);
        return text != nullptr ? std::string(static_cast<const char*>(text), size_t(bytes))
                               : std::string();
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Log::Warning("key-value store: cannot read a key: " + impl_->c.Why(rc));
    }
    return std::string(fallback);
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t fallback) const {
    if (impl_->behind && impl_->behind->Lookup(key, nullptr))
        return fallback;  // pending values are text
    sqlite3_stmt* s = impl_->c.get.get();
    Connection::Use use{s};
    BindText(s, 1, key);
    const int rc = sqlite3_step(s);
    // A NULL or a blob under the int tag is no int either.
    if (rc == SQLITE_ROW && sqlite3_column_int(s, 0) == kInt &&
        sqlite3_column_type(s, 1) == SQLITE_INTEGER) {
        const int64_t v = sqlite3_column_int64(s, 1);
        if (v >= INT32_MIN && v <= INT32_MAX)
            return int32_t(v);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Log::Warning("key-value store: cannot read a key: " + impl_->c.Why(rc));
    }
    return fallback;
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
    if (impl_->behind && impl_->behind->Lookup(key, nullptr))
        return fallback;  // pending values are text
    sqlite3_stmt* s = impl_->c.get.get();
    Connection::Use use{s};
    BindText(s, 1, key);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW && sqlite3_column_int(s, 0) == kFloat &&
        sqlite3_column_type(s, 1) == SQLITE_FLOAT) {
        return float(sqlite3_column_double(s, 1));
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Log::Warning("key-value store: cannot read a key: " + impl_->c.Why(rc));
    }
    return fallback;
}

Status KeyValueStore::SetString(std::string_view key, std::string_view value) {
    // `value` is bound without a copy; Upsert steps and unbinds before it returns.
    return impl_->Upsert(key, kText, [&](sqlite3_stmt* s) { BindText(s, 3, value); });
}

Status KeyValueStore::SetInt(std::string_view key, int32_t value) {
    return impl_->Upsert(key, kInt, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

Status KeyValueStore::SetFloat(std::string_view key, float value) {
    return impl_->Upsert(key, kFloat,
                         [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, double(value)); });
}

std::vector<std::string> KeyValueStore::KeysWithPrefix(std::string_view prefix) const {
    // Keys compare bytewise, so the prefix's keys are those in [prefix, upper)
    // where upper is the prefix with its last byte below 0xFF raised by one.
    std::string upper(prefix);
    while (!upper.empty() && static_cast<unsigned char>(upper.back()) == 0xFF)
        upper.pop_back();
    if (!upper.empty())
        upper.back() = char(static_cast<unsigned char>(upper.back()) + 1);

    // The pending keys are taken before the table is read: a key the writer
    // commits in between is then in one list or in both, never in neither.
    std::vector<std::string> pending;
    if (impl_->behind)
        pending = impl_->behind->PendingKeysWithPrefix(prefix);
    std::vector<std::string> keys;
    sqlite3_stmt* s = impl_->c.prefix.get();
    Connection::Use use{s};
    BindText(s, 1, prefix);
    if (upper.empty()) {
        sqlite3_bind_null(s, 2);
    } else {
        BindText(s, 2, upper);
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const void* text = sqlite3_column_blob(s, 0);
        keys.emplace_back(static_cast<const char*>(text), size_t(sqlite3_column_bytes(s, 0)));
    }
    if (rc != SQLITE_DONE)
        Log::Warning("key-value store: cannot list keys: " + impl_->c.Why(rc));
    if (!pending.empty()) {
        const auto stored = std::ptrdiff_t(keys.size());
        keys.insert(keys.end(), std::make_move_iterator(pending.begin()),
                    std::make_move_iterator(pending.end()));
        std::inplace_merge(keys.begin(), keys.begin() + stored, keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    }
    return keys;
}

Status KeyValueStore::SetStringDeferred(std::string_view key, std::string_view value) {
    const KeyText one[] = {{key, value}};
    return SetStringsDeferred(one);
}

Status KeyValueStore::SetStringsDeferred(std::span<const KeyText> values) {
    // The writer starts with the first deferred write, so a store that never defers has no second
    // thread or connection.
    if (!impl_->behind && !impl_->behindFailed && !impl_->inMemory) {
        impl_->behind = WriteBehind::Start(path_);
        if (impl_->behind) {
            Exec(impl_->c.db.get(),
                 ("PRAGMA wal_autocheckpoint=" + std::to_string(kMainCheckpointFramesWithWriter))
                     .c_str());
        } else {
            impl_->behindFailed = true;
            Log::Warning("key-value store " + path_ +
                         ": no writer connection; deferred values are written at once");
        }
    }
    if (!impl_->behind) {
        // Without a writer each value is its own commit. The first failure ends the loop, and the
        // values before it stay written.
        for (const auto& [key, value] : values)
            if (Status s = SetString(key, value); !s)
                return s;
        return Status::Ok();
    }
    return impl_->behind->Put(values);
}

// Blocks until nothing is pending or a new attempt has failed. Without a writer every value was
// written directly, so there is nothing to wait for.
Status KeyValueStore::Flush() {
    return impl_->behind ? impl_->behind->Flush() : Status::Ok();
}

namespace detail {

void SetInlineCommitsForTesting(std::optional<bool> inlineCommits) {
    InlineCommitsForced() = inlineCommits;
}

}  // namespace detail

}  // namespace engine
