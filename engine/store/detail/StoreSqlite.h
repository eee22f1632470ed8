#pragma once

// SQLite plumbing shared by the store's files: handles, the schema, the
// statements and opening a connection.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/StoreSnapshot.h"

namespace engine::store_detail {

// Marks a database file as ours ("Coin" in ASCII); anything else with tables
// belongs to another program.
inline constexpr int32_t kApplicationId = 0x436F696E;

inline constexpr int kSchemaVersion = 1;

enum ValueType : int { kText = 1, kInt = 2, kFloat = 3 };

inline constexpr const char* kUpsertSql =
    "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Runs a statement that yields at most one row and hands back its first
// column as an integer or text.
struct Scalar {
    int rc = SQLITE_OK;
    int64_t integer = 0;
    std::string text;
};

std::string Describe(sqlite3* db, int rc);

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

struct OpenAttempt {
    std::optional<Connection> conn;
    int rc = SQLITE_OK;
    int sysErr = 0;
    std::string why;
};

std::optional<bool>& InlineCommitsForced();

bool CommitsInline();

int OnTransactionCommit(void*);

// What the inspection's own queries failing with `rc` says of the file. They
// are fixed and valid, so a plain error there ("unsupported file format": a
// header naming a format SQLite does not know) comes from the file too.
bool IsInspectionDamage(int rc);

Scalar QueryScalar(sqlite3* db, const char* sql);

int Exec(sqlite3* db, const char* sql);

int Prepare(sqlite3* db, const char* sql, StmtPtr* out);

// A string_view may carry a null pointer when empty; SQLite would bind NULL.
void BindText(sqlite3_stmt* s, int index, std::string_view text);

// Marks a new database as ours and creates the table when missing.
int SetUpSchema(sqlite3* db);

// The statements are prepared once and reused for the store's life.
int PrepareAll(Connection& conn);

// Returns an SQLite result code; `why` explains a failure.
int SetUp(Connection& conn, std::string* why);

OpenAttempt OpenFile(const std::string& path);

// Writes a row into a table exactly as it was stored elsewhere.
int InsertRow(Connection& conn, const StoreSnapshot::Row& row);

}  // namespace engine::store_detail
