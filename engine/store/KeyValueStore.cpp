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
#include "engine/store/detail/StorePlatform.h"

namespace engine {
namespace {

// Marks a database file as ours ("Coin" in ASCII); anything else with tables
// belongs to another program.
constexpr int32_t kApplicationId = 0x436F696E;
constexpr int kSchemaVersion = 1;

enum ValueType : int { kText = 1, kInt = 2, kFloat = 3 };

constexpr const char* kUpsertSql =
    "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// The writer thread checkpoints once the log holds this many frames; the main
// connection's own automatic checkpoint is raised to the second figure, so
// that it only steps in when the writer cannot keep up.
constexpr int kWriterCheckpointFrames = 1000;
// An inline writer's folder is copied whole to the page's lasting storage
// after commits, so its log is kept short.
constexpr int kInlineCheckpointFrames = 64;
constexpr int kMainCheckpointFramesWithWriter = 10000;
// After a failed deferred commit the writer waits this long before retrying.
constexpr auto kRetryDelay = std::chrono::seconds(1);

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

std::optional<bool>& InlineCommitsForced() {
    static std::optional<bool> forced;
    return forced;
}

bool CommitsInline() {
    return InlineCommitsForced() ? *InlineCommitsForced() : detail::PlatformCommitsInline();
}

int OnTransactionCommit(void*) {
    detail::SaveFolderChanged();
    return 0;  // let it commit
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

bool IsDamageCode(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// What the inspection's own queries failing with `rc` says of the file. They
// are fixed and valid, so a plain error there ("unsupported file format": a
// header naming a format SQLite does not know) comes from the file too.
bool IsInspectionDamage(int rc) {
    return IsDamageCode(rc) || (rc & 0xFF) == SQLITE_ERROR;
}

std::string Describe(sqlite3* db, int rc) {
    std::string why = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int sysErr = db != nullptr ? sqlite3_system_errno(db) : 0;
    if (sysErr != 0)
        why += std::string(" (") + std::strerror(sysErr) + ")";
    return why;
}

bool PathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// -1 when the file is missing.
int64_t FileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

// What a player is told when values stop reaching the disk.
std::string RefusalPhrase(int rc, int sysErr) {
    const int primary = rc & 0xFF;
    if (primary == SQLITE_FULL || sysErr == ENOSPC || sysErr == EDQUOT)
        return "the disk is full";
    if (primary == SQLITE_READONLY || sysErr == EROFS)
        return "the data folder is read-only";
    if (sysErr == EACCES || sysErr == EPERM)
        return "the data folder may not be written (permission refused)";
    return std::string("the store cannot be written (") + sqlite3_errstr(rc) + ")";
}

// Whether a failed open or write says the location refuses writes, rather
// than that the file is bad.
bool IsWriteRefusal(int rc, int sysErr) {
    const int primary = rc & 0xFF;
    if (primary == SQLITE_FULL || primary == SQLITE_READONLY)
        return true;
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) {
        return sysErr == EACCES || sysErr == EPERM || sysErr == EROFS || sysErr == ENOSPC ||
               sysErr == EDQUOT;
    }
    return false;
}

// Why the store's file or its folder (where the -wal and -shm files go)
// cannot be written, as errno; 0 when both can. Asked of the system rather
// than the mode bits, so that a read-only mount refuses even the superuser.
int WriteRefusal(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty())
        folder = ".";
    if (PathExists(path) && ::access(path.c_str(), W_OK) != 0)
        return errno;
    if (::access(folder.c_str(), W_OK) != 0)
        return errno;
    return 0;
}

// Runs a statement that yields at most one row and hands back its first
// column as an integer or text.
struct Scalar {
    int rc = SQLITE_OK;
    int64_t integer = 0;
    std::string text;
};

Scalar QueryScalar(sqlite3* db, const char* sql) {
    Scalar out;
    sqlite3_stmt* raw = nullptr;
    out.rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (out.rc != SQLITE_OK)
        return out;
    out.rc = sqlite3_step(stmt.get());
    if (out.rc == SQLITE_ROW) {
        out.integer = sqlite3_column_int64(stmt.get(), 0);
        if (const unsigned char* t = sqlite3_column_text(stmt.get(), 0)) {
            out.text.assign(reinterpret_cast<const char*>(t),
                            size_t(sqlite3_column_bytes(stmt.get(), 0)));
        }
        out.rc = SQLITE_OK;
    } else if (out.rc == SQLITE_DONE) {
        out.rc = SQLITE_OK;
    }
    return out;
}

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

enum class FileState { Fresh, Ours, Foreign, Damaged, Unknown };

struct Inspection {
    FileState state = FileState::Unknown;
    std::string detail;
};

// Looks at an existing file without changing it: the header by hand, then a
// read-only connection that does not checkpoint on close (or one to a copy).
Inspection Inspect(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return {FileState::Unknown, std::strerror(errno)};
    char header[100];
    const size_t got = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    if (got == 0) {
        // SQLite deletes the log of an empty database file when it opens it,
        // even read-only, and replays a journal into it: either may hold the
        // last commits, so such a set is not opened at all.
        for (const char* c : {"-wal", "-journal"}) {
            if (const int64_t bytes = FileSize(path + c); bytes > 0) {
                return {FileState::Damaged, "the database file is empty but its " +
                                                std::string(c + 1) + " file holds " +
                                                std::to_string(bytes) + " bytes"};
            }
        }
        return {FileState::Fresh, ""};
    }
    if (got > 0 && (got < sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0)) {
        return {FileState::Damaged, "not an SQLite database"};
    }

    // A hot journal is replayed by the first connection that may write, and
    // a read-only one cannot read past it: such a set is judged on a copy,
    // replayed there, so that one whose replay leaves damage is moved aside
    // as it was.
    std::unique_ptr<StoreSnapshot> copy;
    std::string target = path;
    int flags = SQLITE_OPEN_READONLY;
    if (FileSize(path + "-journal") > 0) {
        Result<std::unique_ptr<StoreSnapshot>> snap = StoreSnapshot::Take(path);
        if (!snap)
            return {FileState::Unknown, snap.error().message};
        copy = std::move(snap).value();
        target = copy->Path();
        flags = SQLITE_OPEN_READWRITE;
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(target.c_str(), &raw, flags, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        return {IsDamageCode(rc) ? FileState::Damaged : FileState::Unknown, Describe(raw, rc)};
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db.get(), 2000);

    const Scalar appId = QueryScalar(db.get(), "PRAGMA application_id");
    const Scalar tables = QueryScalar(db.get(), "SELECT count(*) FROM sqlite_schema");
    for (const Scalar* s : {&appId, &tables}) {
        if (s->rc != SQLITE_OK) {
            return {IsInspectionDamage(s->rc) ? FileState::Damaged : FileState::Unknown,
                    Describe(db.get(), s->rc)};
        }
    }
    // An empty database becomes the store, but only once it is checked too:
    // the store's setup writes to it.
    const bool empty = appId.integer == 0 && tables.integer == 0;
    if (appId.integer != kApplicationId && !empty) {
        return {FileState::Foreign, "application id " + std::to_string(appId.integer) + ", " +
                                        std::to_string(tables.integer) + " schema entries"};
    }
    // The full check: the quick one does not compare the key index with its
    // table, and an index that misses a row hides the save record from every
    // lookup. The store is small, so this costs little at start.
    const Scalar check = QueryScalar(db.get(), "PRAGMA integrity_check");
    if (check.rc != SQLITE_OK) {
        return {IsInspectionDamage(check.rc) ? FileState::Damaged : FileState::Unknown,
                Describe(db.get(), check.rc)};
    }
    if (check.text != "ok") {
        // The report can run to one line per page; its first line says enough.
        return {FileState::Damaged,
                "integrity check failed: " + check.text.substr(0, check.text.find('\n'))};
    }
    return {empty ? FileState::Fresh : FileState::Ours, ""};
}

std::string StampNow() {
    const DateTime now = DateTime::Now();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(),
                  now.Hour(), now.Minute(), now.Second());
    return buf;
}

// Renames the file and its companions to "<path>.<label>-<stamp>[-n]" and
// returns the new main name. Nothing is deleted; on failure what was already
// moved stays moved and the error says where.
Result<std::string> MoveAside(const std::string& path, const std::string& label) {
    const std::string base = path + "." + label + "-" + StampNow();
    std::string target = base;
    for (int n = 1;; ++n) {
        bool taken = PathExists(target);
        for (const char* c : kCompanions)
            taken = taken || PathExists(target + c);
        if (!taken)
            break;
        target = base + "-" + std::to_string(n);
    }
    if (PathExists(path) && std::rename(path.c_str(), target.c_str()) != 0) {
        return Error{"cannot move " + path + " aside to " + target + ": " + std::strerror(errno)};
    }
    for (const char* c : kCompanions) {
        if (PathExists(path + c) && std::rename((path + c).c_str(), (target + c).c_str()) != 0) {
            return Error{"cannot move " + path + c + " aside to " + target + c + ": " +
                         std::strerror(errno)};
        }
    }
    return target;
}

struct Connection {
    DbPtr db;
    StmtPtr upsert;
    StmtPtr get;
    StmtPtr remove;
    StmtPtr removeAll;
    StmtPtr prefix;

    // Resets a statement and drops its bindings (they point at caller memory).
    struct Use {
        sqlite3_stmt* s;
        ~Use() {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    };

    std::string Why(int rc) const { return Describe(db.get(), rc); }
};

int Prepare(sqlite3* db, const char* sql, StmtPtr* out) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out->reset(raw);
    return rc;
}

// A string_view may carry a null pointer when empty; SQLite would bind NULL.
void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text64(s, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
}

// Marks a new database as ours and creates the table when missing.
int SetUpSchema(sqlite3* db) {
    int rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        return rc;
    const Scalar appId = QueryScalar(db, "PRAGMA application_id");
    rc = appId.rc;
    if (rc == SQLITE_OK && appId.integer != kApplicationId) {
        rc = Exec(db, ("PRAGMA application_id=" + std::to_string(kApplicationId) +
                       ";PRAGMA user_version=" + std::to_string(kSchemaVersion))
                          .c_str());
    }
    if (rc == SQLITE_OK) {
        rc = Exec(db,
                  "CREATE TABLE IF NOT EXISTS kv("
                  "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
    }
    if (rc != SQLITE_OK) {
        Exec(db, "ROLLBACK");
        return rc;
    }
    return Exec(db, "COMMIT");
}

// The statements are prepared once and reused for the store's life.
int PrepareAll(Connection& conn) {
    sqlite3* db = conn.db.get();
    int rc;
    if ((rc = Prepare(db, kUpsertSql, &conn.upsert)) != SQLITE_OK ||
        (rc = Prepare(db, "SELECT type, value FROM kv WHERE key = ?1", &conn.get)) != SQLITE_OK ||
        (rc = Prepare(db, "DELETE FROM kv WHERE key = ?1", &conn.remove)) != SQLITE_OK ||
        (rc = Prepare(db, "DELETE FROM kv", &conn.removeAll)) != SQLITE_OK ||
        (rc = Prepare(db,
                      "SELECT key FROM kv WHERE key >= ?1 AND (?2 IS NULL OR key < ?2) "
                      "ORDER BY key",
                      &conn.prefix)) != SQLITE_OK) {
        return rc;
    }
    return SQLITE_OK;
}

// Returns an SQLite result code; `why` explains a failure.
int SetUp(Connection& conn, std::string* why) {
    int rc = SetUpSchema(conn.db.get());
    if (rc == SQLITE_OK)
        rc = PrepareAll(conn);
    if (rc != SQLITE_OK)
        *why = conn.Why(rc);
    return rc;
}

struct OpenAttempt {
    std::optional<Connection> conn;
    int rc = SQLITE_OK;
    int sysErr = 0;
    std::string why;
};

OpenAttempt OpenFile(const std::string& path) {
    OpenAttempt out;
    auto impl = std::make_unique<Connection>();
    sqlite3* raw = nullptr;
    out.rc =
        sqlite3_open_v2(path.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    impl->db.reset(raw);
    if (out.rc != SQLITE_OK) {
        out.sysErr = raw != nullptr ? sqlite3_system_errno(raw) : 0;
        out.why = Describe(raw, out.rc);
        return out;
    }
    sqlite3* db = impl->db.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    sqlite3_commit_hook(db, &OnTransactionCommit, nullptr);

    const Scalar mode = QueryScalar(db, "PRAGMA journal_mode=WAL");
    if (mode.rc != SQLITE_OK) {
        out.rc = mode.rc;
        out.sysErr = sqlite3_system_errno(db);
        out.why = Describe(db, mode.rc);
        return out;
    }
    if (mode.text != "wal") {
        Log::Warning("key-value store " + path + " runs in journal mode " + mode.text +
                     " instead of WAL");
    }
    // NORMAL in WAL mode loses nothing when the application crashes; only a
    // power cut may drop the last commits.
    if ((out.rc = Exec(db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) {
        out.sysErr = sqlite3_system_errno(db);
        out.why = Describe(db, out.rc);
        return out;
    }
    if ((out.rc = SetUp(*impl, &out.why)) != SQLITE_OK) {
        out.sysErr = sqlite3_system_errno(db);
        return out;
    }
    out.conn = std::move(*impl);
    return out;
}

// Values written by SetStringDeferred and not yet committed, and the thread
// that commits them on a connection of its own. The main thread reads pending
// values through Lookup; a pending entry is dropped only once its value (or a
// newer direct write) is on disk, so a read never sees an older value.
// Where there are no threads the caller commits (inline): every deferred write
// commits at once, a failed commit is reported by the next call and retried by
// the first deferred write after kRetryDelay, or by Flush.
class WriteBehind {
public:
    WriteBehind(DbPtr db, StmtPtr upsert, bool inlineCommits)
        : db_(std::move(db)), upsert_(std::move(upsert)), inline_(inlineCommits) {
        sqlite3_wal_hook(db_.get(), &WriteBehind::OnCommit, this);
        sqlite3_commit_hook(db_.get(), &OnTransactionCommit, nullptr);
        if (!inline_)
            thread_ = std::thread([this] { Run(); });
        Register(this, true);
    }

    // Commits what is pending, then stops the thread.
    ~WriteBehind() {
        Register(this, false);
        if (inline_) {
            if (!pending_.empty())
                CommitPending();
        } else {
            {
                std::lock_guard<std::mutex> lock(mu_);
                stop_ = true;
            }
            wake_.notify_all();
            thread_.join();
        }
        if (unreported_) {
            Log::Warning("key-value store: deferred values were not written before closing: " +
                         unreported_->message);
        }
    }

    // Opens the writer's connection to the store at `path`; null on failure.
    static std::unique_ptr<WriteBehind> Start(const std::string& path) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        DbPtr db(raw);
        if (rc != SQLITE_OK)
            return nullptr;
        sqlite3_extended_result_codes(db.get(), 1);
        sqlite3_busy_timeout(db.get(), 2000);
        StmtPtr upsert;
        if (Exec(db.get(), "PRAGMA synchronous=NORMAL") != SQLITE_OK ||
            Prepare(db.get(), kUpsertSql, &upsert) != SQLITE_OK) {
            return nullptr;
        }
        return std::make_unique<WriteBehind>(std::move(db), std::move(upsert), CommitsInline());
    }

    // All of `values` under one lock, so the writer's next batch takes all
    // of them or none.
    Status Put(std::span<const KeyValueStore::KeyText> values) {
        std::unique_lock<std::mutex> lock(mu_);
        for (const auto& [key, value] : values) {
            auto it = pending_.find(key);
            if (it == pending_.end())
                it = pending_.emplace(std::string(key), Pending{}).first;
            it->second.value.assign(value.data(), value.size());
            it->second.version = ++nextVersion_;
        }
        std::optional<Error> failure = std::exchange(unreported_, std::nullopt);
        if (inline_) {
            lock.unlock();
            if (std::chrono::steady_clock::now() >= nextCommit_)
                CommitInline();
            return failure ? Status(std::move(*failure)) : Status::Ok();
        }
        const bool idle = idle_;
        lock.unlock();
        if (idle)
            wake_.notify_one();
        return failure ? Status(std::move(*failure)) : Status::Ok();
    }

    Status Flush() {
        if (inline_) {
            if (!pending_.empty())
                CommitInline();
            std::optional<Error> failure = std::exchange(unreported_, std::nullopt);
            return failure ? Status(std::move(*failure)) : Status::Ok();
        }
        std::unique_lock<std::mutex> lock(mu_);
        const uint64_t since = attemptsStarted_;
        ++flushWaiters_;
        wake_.notify_one();
        settled_.wait(lock, [&] { return pending_.empty() || lastFailedAttempt_ > since; });
        --flushWaiters_;
        std::optional<Error> failure = std::exchange(unreported_, std::nullopt);
        return failure ? Status(std::move(*failure)) : Status::Ok();
    }

    std::string FailurePhrase() const {
        std::lock_guard<std::mutex> lock(mu_);
        return failurePhrase_;
    }

    // Whether `key` has a pending value; copies it to `out` when not null.
    bool Lookup(std::string_view key, std::string* out) const {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = pending_.find(key);
        if (it == pending_.end())
            return false;
        if (out != nullptr)
            *out = it->second.value;
        return true;
    }

    // The pending keys that start with `prefix`, in order.
    std::vector<std::string> PendingKeysWithPrefix(std::string_view prefix) const {
        std::lock_guard<std::mutex> lock(mu_);
        std::vector<std::string> keys;
        for (auto it = pending_.lower_bound(prefix);
             it != pending_.end() && std::string_view(it->first).substr(0, prefix.size()) == prefix;
             ++it) {
            keys.push_back(it->first);
        }
        return keys;
    }

    // Held around a direct write or delete, so that the writer cannot commit
    // an older pending value of the same key after it.
    std::unique_lock<std::mutex> HoldCommits() { return std::unique_lock<std::mutex>(commitMu_); }
    // After a direct write or delete of `key` succeeded, with commits held.
    void Forget(std::string_view key) {
        std::lock_guard<std::mutex> lock(mu_);
        if (auto it = pending_.find(key); it != pending_.end())
            pending_.erase(it);
        settled_.notify_all();
    }
    void ForgetAll() {
        std::lock_guard<std::mutex> lock(mu_);
        pending_.clear();
        settled_.notify_all();
    }

    // Commits whatever every live store has pending; run at process exit.
    static void FlushAll() {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        for (WriteBehind* w : Registry()) {
            if (Status s = w->Flush(); !s) {
                Log::Warning("key-value store: deferred values were not written at exit: " +
                             s.error().message);
            }
        }
    }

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

    static std::mutex& RegistryMutex() {
        static auto* m = new std::mutex();
        return *m;
    }
    static std::vector<WriteBehind*>& Registry() {
        static auto* r = new std::vector<WriteBehind*>();
        return *r;
    }
    static void Register(WriteBehind* w, bool add) {
        static std::once_flag atExit;
        std::call_once(atExit, [] { std::atexit(&WriteBehind::FlushAll); });
        std::lock_guard<std::mutex> lock(RegistryMutex());
        auto& r = Registry();
        if (add)
            r.push_back(w);
        else
            r.erase(std::remove(r.begin(), r.end(), w), r.end());
    }

    static int OnCommit(void* self, sqlite3*, const char*, int frames) {
        static_cast<WriteBehind*>(self)->walFrames_ = frames;
        return SQLITE_OK;
    }

    // One commit on the caller's thread, with the checkpoint and the retry
    // delay the writer thread keeps.
    void CommitInline() {
        const bool ok = CommitPending();
        if (ok && walFrames_ >= kInlineCheckpointFrames) {
            sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                      nullptr);
            walFrames_ = 0;
        }
        nextCommit_ = ok ? std::chrono::steady_clock::time_point{}
                         : std::chrono::steady_clock::now() +
                               std::chrono::duration_cast<std::chrono::milliseconds>(kRetryDelay);
    }

    void Run() {
        std::unique_lock<std::mutex> lock(mu_);
        for (;;) {
            idle_ = true;
            wake_.wait(lock, [&] { return stop_ || !pending_.empty(); });
            idle_ = false;
            if (pending_.empty() && stop_)
                break;
            // Coalesce: one commit per interval carries the newest values.
            wake_.wait_until(lock, nextCommit_, [&] { return stop_ || flushWaiters_ > 0; });
            lock.unlock();
            const bool ok = CommitPending();
            if (ok && walFrames_ >= kWriterCheckpointFrames) {
                // Passive: never blocks the main connection; frames still
                // in use are copied by a later checkpoint.
                sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                          nullptr);
                walFrames_ = 0;
            }
            lock.lock();
            nextCommit_ = std::chrono::steady_clock::now() +
                          (ok ? std::chrono::milliseconds(KeyValueStore::kWriteBehindMs)
                              : std::chrono::duration_cast<std::chrono::milliseconds>(kRetryDelay));
            settled_.notify_all();
            if (!ok && stop_)
                break;  // the destructor reports what could not be written
        }
    }

    // One transaction for every pending value. False when it failed; the
    // values then stay pending.
    bool CommitPending() {
        std::lock_guard<std::mutex> commits(commitMu_);
        size_t n = 0;
        uint64_t attempt;
        {
            std::lock_guard<std::mutex> lock(mu_);
            attempt = ++attemptsStarted_;
            for (const auto& [key, p] : pending_) {
                if (n == batch_.size())
                    batch_.emplace_back();
                Entry& e = batch_[n++];
                e.key.assign(key);
                e.value.assign(p.value);
                e.version = p.version;
            }
        }
        if (n == 0)
            return true;
        std::string failure;
        int rc = Exec(db_.get(), "BEGIN IMMEDIATE");
        if (rc != SQLITE_OK)
            failure = "cannot store key \"" + batch_[0].key.substr(0, 80) + "\": " + Why(rc);
        for (size_t i = 0; i < n && failure.empty(); ++i) {
            sqlite3_stmt* s = upsert_.get();
            Connection::Use use{s};
            BindText(s, 1, batch_[i].key);
            sqlite3_bind_int(s, 2, kText);
            BindText(s, 3, batch_[i].value);
            if ((rc = sqlite3_step(s)) != SQLITE_DONE) {
                failure = "cannot store key \"" + batch_[i].key.substr(0, 80) + "\": " + Why(rc);
            }
        }
        if (failure.empty() && (rc = Exec(db_.get(), "COMMIT")) != SQLITE_OK)
            failure = "cannot store key \"" + batch_[0].key.substr(0, 80) + "\": " + Why(rc);
        const int failedErrno = failure.empty() ? 0 : sqlite3_system_errno(db_.get());
        if (!failure.empty() && !sqlite3_get_autocommit(db_.get()))
            Exec(db_.get(), "ROLLBACK");

        std::lock_guard<std::mutex> lock(mu_);
        if (!failure.empty()) {
            unreported_ = Error{std::move(failure)};
            failurePhrase_ = RefusalPhrase(rc, failedErrno);
            lastFailedAttempt_ = attempt;
            return false;
        }
        failurePhrase_.clear();
        for (size_t i = 0; i < n; ++i) {
            auto it = pending_.find(batch_[i].key);
            if (it != pending_.end() && it->second.version == batch_[i].version)
                pending_.erase(it);
        }
        return true;
    }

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

// Writes a row into a table exactly as it was stored elsewhere.
int InsertRow(Connection& conn, const StoreSnapshot::Row& row) {
    sqlite3_stmt* s = conn.upsert.get();
    Connection::Use use{s};
    BindText(s, 1, row.key);
    sqlite3_bind_int(s, 2, row.type);
    switch (row.storage) {
        case SQLITE_INTEGER:
            sqlite3_bind_int64(s, 3, row.integer);
            break;
        case SQLITE_FLOAT:
            sqlite3_bind_double(s, 3, row.real);
            break;
        case SQLITE_TEXT:
            BindText(s, 3, row.bytes);
            break;
        case SQLITE_BLOB:
            sqlite3_bind_blob64(s, 3, row.bytes.data(), row.bytes.size(), SQLITE_STATIC);
            break;
        default:
            sqlite3_bind_null(s, 3);
    }
    const int rc = sqlite3_step(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The text values of `options.salvage` that the snapshot still holds and
// that pass their check; `why` says why none could be read.
std::vector<StoreSnapshot::Row> SalvageRows(const StoreSnapshot& snap,
                                            const StoreOpenOptions& options, std::string* why) {
    std::vector<std::string> keys;
    for (const StoreOpenOptions::Salvage& s : options.salvage)
        keys.push_back(s.key);
    Result<std::vector<StoreSnapshot::Row>> rows = snap.ReadRows(&keys);
    std::vector<StoreSnapshot::Row> kept;
    if (!rows) {
        *why = rows.error().message;
        return kept;
    }
    for (StoreSnapshot::Row& row : rows.value()) {
        if (row.type != kText || (row.storage != SQLITE_TEXT && row.storage != SQLITE_BLOB))
            continue;
        for (const StoreOpenOptions::Salvage& s : options.salvage) {
            if (s.key == row.key && (!s.accepts || s.accepts(row.bytes))) {
                kept.push_back(std::move(row));
                break;
            }
        }
    }
    if (kept.empty())
        *why = "no usable value was found";
    return kept;
}

std::vector<StoreSnapshot::Row> SalvageRows(const std::string& path,
                                            const StoreOpenOptions& options, std::string* why) {
    Result<std::unique_ptr<StoreSnapshot>> snap = StoreSnapshot::Take(path);
    if (!snap) {
        *why = snap.error().message;
        return {};
    }
    return SalvageRows(*snap.value(), options, why);
}

std::string KeyList(const std::vector<StoreSnapshot::Row>& rows) {
    std::string out;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            out += i + 1 == rows.size() ? " and " : ", ";
        out += "\"" + rows[i].key + "\"";
    }
    return out;
}

// Where a store cannot be placed because something on the way is not a
// folder, the message that says so; empty otherwise.
std::string NotAFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::path p = folder; !p.empty(); p = p.parent_path()) {
        const auto st = std::filesystem::status(p, ec);
        if (ec || st.type() == std::filesystem::file_type::not_found) {
            if (p == p.parent_path())
                break;
            continue;
        }
        if (st.type() != std::filesystem::file_type::directory)
            return p.string() + " is a file, not a folder";
        break;
    }
    return "";
}

}  // namespace

struct KeyValueStore::Impl {
    Connection c;
    // Read-only and fallback stores keep their values in an in-memory
    // database and have no writer thread.
    bool inMemory = false;
    // Started by the first deferred write to a file store.
    std::unique_ptr<WriteBehind> behind;
    bool behindFailed = false;
    // Why the last direct write failed; empty after one that succeeded.
    std::string directFailure;

    // Held around a direct change of `key` (or every key when null).
    struct Change {
        WriteBehind* behind;
        std::unique_lock<std::mutex> commits;
    };
    Change BeginChange() {
        return behind ? Change{behind.get(), behind->HoldCommits()} : Change{nullptr, {}};
    }

    void NoteDirect(int rc) {
        directFailure = rc == SQLITE_DONE || rc == SQLITE_OK
                            ? std::string()
                            : RefusalPhrase(rc, sqlite3_system_errno(c.db.get()));
    }

    template <typename Bind>
    Status Upsert(std::string_view key, int type, Bind bindValue) {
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
        if (change.behind)
            change.behind->Forget(key);
        return Status::Ok();
    }

    static std::unique_ptr<Impl> InMemory() {
        auto impl = std::make_unique<Impl>();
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
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        return Error{"key-value store path " + path + " is not a regular file"};
    }
    if (const int refused = WriteRefusal(path); refused != 0)
        return OpenReadOnly(path, SQLITE_CANTOPEN, refused, options);

    std::string note;
    std::vector<StoreSnapshot::Row> carried;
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
    if (!attempt.conn && IsDamageCode(attempt.rc) && note.empty()) {
        // The file turned out bad only once opened for writing; the failed
        // connection is already closed.
        if (Status s = recover(FileState::Damaged, attempt.why); !s)
            return s.error();
        attempt = OpenFile(path);
    }
    if (!attempt.conn && note.empty() && IsWriteRefusal(attempt.rc, attempt.sysErr))
        return OpenReadOnly(path, attempt.rc, attempt.sysErr, options);
    if (!attempt.conn) {
        return Error{"cannot open key-value store " + path + ": " + attempt.why};
    }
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
    const std::string cause = sysErr != 0 ? std::strerror(sysErr) : sqlite3_errstr(rc);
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
    const Inspection found = Inspect(snap.value()->Path());
    std::vector<StoreSnapshot::Row> rows;
    std::string damage;
    if (found.state == FileState::Ours) {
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
    store->savingProblem_ = RefusalPhrase(rc, sysErr);
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(Impl::InMemory(), ":memory:", ""));
}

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
        const int refused = path.empty() ? 0 : WriteRefusal(path);
        store->savingProblem_ = refused != 0 ? RefusalPhrase(SQLITE_CANTOPEN, refused)
                                             : "the data folder cannot be used";
        Log::Warning(store->recoveryNote_);
    }
    if (note != nullptr)
        *note = store->recoveryNote_;
    return store;
}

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
    if (impl_->behind) {
        std::string pending;
        if (impl_->behind->Lookup(from, &pending))
            return SetString(to, pending);
    }
    Impl::Change change = impl_->BeginChange();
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
    if (sqlite3_changes(impl_->c.db.get()) == 0)
        return Error{"cannot copy a key: \"" + std::string(from.substr(0, 80)) +
                     "\" is not stored"};
    if (change.behind)
        change.behind->Forget(to);
    return Status::Ok();
}

bool KeyValueStore::SameValue(std::string_view a, std::string_view b) const {
    if (impl_->behind) {
        std::string pa, pb;
        const bool hasA = impl_->behind->Lookup(a, &pa), hasB = impl_->behind->Lookup(b, &pb);
        if (hasA || hasB) {
            // Pending values are text; compare what every Get would see.
            return HasKey(a) && HasKey(b) && GetString(a, "\x01") == GetString(b, "\x02");
        }
    }
    sqlite3_stmt* raw = nullptr;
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
    if (impl_->behind && impl_->behind->Lookup(key, nullptr))
        return true;
    sqlite3_stmt* s = impl_->c.get.get();
    Connection::Use use{s};
    BindText(s, 1, key);
    const int rc = sqlite3_step(s);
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
    if (rc != SQLITE_DONE)
        return Error{"cannot delete a key: " + impl_->c.Why(rc)};
    if (change.behind)
        change.behind->Forget(key);
    return Status::Ok();
}

Status KeyValueStore::DeleteAll() {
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
    if (impl_->behind) {
        std::string pending;
        if (impl_->behind->Lookup(key, &pending))
            return pending;
    }
    sqlite3_stmt* s = impl_->c.get.get();
    Connection::Use use{s};
    BindText(s, 1, key);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW && sqlite3_column_int(s, 0) == kText) {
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
        for (const auto& [key, value] : values)
            if (Status s = SetString(key, value); !s)
                return s;
        return Status::Ok();
    }
    return impl_->behind->Put(values);
}

Status KeyValueStore::Flush() {
    return impl_->behind ? impl_->behind->Flush() : Status::Ok();
}

namespace detail {

void SetInlineCommitsForTesting(std::optional<bool> inlineCommits) {
    InlineCommitsForced() = inlineCommits;
}

}  // namespace detail

}  // namespace engine
