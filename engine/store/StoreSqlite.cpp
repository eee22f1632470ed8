#include "engine/store/detail/StoreSqlite.h"

#include <cstring>

#include "engine/core/Log.h"
#include "engine/store/detail/StoreFiles.h"
#include "engine/store/detail/StorePlatform.h"

namespace engine::store_detail {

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

int Prepare(sqlite3* db, const char* sql, StmtPtr* out) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out->reset(raw);
    return rc;
}

void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text64(s, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
}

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

int SetUp(Connection& conn, std::string* why) {
    int rc = SetUpSchema(conn.db.get());
    if (rc == SQLITE_OK)
        rc = PrepareAll(conn);
    if (rc != SQLITE_OK)
        *why = conn.Why(rc);
    return rc;
}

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

}  // namespace engine::store_detail
