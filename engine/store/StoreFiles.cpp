#include "engine/store/detail/StoreFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/core/DateTime.h"
#include "engine/store/detail/StoreSqlite.h"

namespace engine::store_detail {

bool IsDamageCode(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool PathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

int64_t FileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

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

namespace {

// SQLite answers "out of memory" for some damaged schema records (a length
// far past the file's end). When an in-memory database still works, memory
// is not what ran out, and the file is what is wrong.
bool MemoryIsFine() {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open(":memory:", &raw);
    DbPtr db(raw);
    return rc == SQLITE_OK && sqlite3_exec(db.get(), "CREATE TABLE t(a); INSERT INTO t VALUES(1)",
                                           nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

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
            const bool damaged =
                IsInspectionDamage(s->rc) || ((s->rc & 0xFF) == SQLITE_NOMEM && MemoryIsFine());
            return {damaged ? FileState::Damaged : FileState::Unknown, Describe(db.get(), s->rc)};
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
    // A store of ours whose table has lost its columns (its schema text
    // damaged) passes the check, yet every statement on it would fail.
    const Scalar other = QueryScalar(
        db.get(), "SELECT count(*) FROM sqlite_schema WHERE name = 'kv' AND type <> 'table'");
    const Scalar table = QueryScalar(
        db.get(), "SELECT count(*) FROM sqlite_schema WHERE name = 'kv' AND type = 'table'");
    const Scalar columns = QueryScalar(db.get(),
                                       "SELECT count(*) FROM pragma_table_info('kv') WHERE name IN "
                                       "('key', 'type', 'value')");
    for (const Scalar* s : {&other, &table, &columns}) {
        if (s->rc != SQLITE_OK) {
            return {IsInspectionDamage(s->rc) ? FileState::Damaged : FileState::Unknown,
                    Describe(db.get(), s->rc)};
        }
    }
    if (other.integer != 0 || (table.integer != 0 && columns.integer != 3)) {
        return {FileState::Damaged, "the store's table kv lacks its key, type and value columns"};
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

}  // namespace engine::store_detail
