#include "engine/sdk/SdkEventLog.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/DateTime.h"
#include "engine/core/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/store/detail/StoreFiles.h"

namespace engine {

using store_detail::IsDamageCode;
using store_detail::MoveAside;
using store_detail::WriteRefusal;

namespace {

// Marks the database as ours ("CSdk" in ASCII).
constexpr int32_t kApplicationId = 0x4353646B;

int64_t NowUnixMs() {
    return DateTime::Now().ToUnixTimeTicks() / DateTime::kTicksPerMillisecond;
}

void WriteParams(JsonWriter& w, const EventParams& params) {
    w.Clear();
    w.BeginObject();
    for (const auto& [key, value] : params) {
        w.Key(key);
        switch (value.type()) {
            case EventValue::Type::Null:
                w.Null();
                break;
            case EventValue::Type::Text:
                w.String(value.AsText());
                break;
            case EventValue::Type::Int:
                w.Int(value.AsInt());
                break;
            case EventValue::Type::Double:
                w.Double(value.AsDouble());
                break;
            case EventValue::Type::Bool:
                w.Bool(value.AsBool());
                break;
        }
    }
    w.EndObject();
}

// The text is fetched before its length because sqlite3_column_bytes then measures that same
// converted form. Using the length keeps embedded zero bytes; SQL NULL becomes an empty string.
std::string ColumnText(sqlite3_stmt* s, int col) {
    const unsigned char* t = sqlite3_column_text(s, col);
    return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(s, col)))
             : std::string();
}

// The value of a json_each row whose type and atom are at `typeCol`, `typeCol + 1`.
EventValue JsonEachValue(sqlite3_stmt* s, int typeCol) {
    // The JSON type has to decide, since the atom of true or false is the integer 1 or 0 and would
    // look like a number. JSON null, arrays and objects fall through to the default value.
    const std::string type = ColumnText(s, typeCol);
    if (type == "integer")
        return EventValue(int64_t(sqlite3_column_int64(s, typeCol + 1)));
    if (type == "real")
        return EventValue(sqlite3_column_double(s, typeCol + 1));
    if (type == "true" || type == "false")
        return EventValue(type == "true");
    if (type == "text")
        return EventValue(ColumnText(s, typeCol + 1));
    return EventValue();
}

// Reads back parameters written by WriteParams, with an in-memory connection
// so that a damaged database file plays no part.
EventParams ParseParams(const std::string& json) {
    EventParams out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        // json_each numbers elements as it walks the text, so ordering by id sets the parameters
        // in the order they were written.
        if (sqlite3_prepare_v2(db, "SELECT key, type, atom FROM json_each(?1) ORDER BY id", -1, &s,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, json.data(), int(json.size()), SQLITE_STATIC);
            while (sqlite3_step(s) == SQLITE_ROW)
                out.Set(ColumnText(s, 0), JsonEachValue(s, 1));
        }
        sqlite3_finalize(s);
    }
    // A failed open can still hand back a handle that must be released, so the close stands
    // outside the branch; SQLite ignores a null one.
    sqlite3_close_v2(db);
    return out;
}

}  // namespace

// Owns the connection and the statements prepared on it. Everything starts null, which finalize
// and close accept, so a Db that TryOpen set up only in part is destroyed the same way. Statements
// go before the connection they belong to.
struct SdkEventLog::Db {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;

    ~Db() {
        sqlite3_finalize(insert);
        sqlite3_finalize(begin);
        sqlite3_finalize(commit);
        sqlite3_close_v2(db);
    }
    // A refused write names its cause as the save store does; SQLite's own
    // text for those ("unable to open database file", "disk I/O error")
    // hides it.
    // `refusal`: the errno with which the file or its folder refuses writes,
    // 0 when not known; SQLite reports a missing file for a folder that may
    // not be written.
    std::string Why(int rc, int refusal = 0) const {
        // The tests run from the most specific cause to SQLite's own text. With SQLITE_CANTOPEN
        // and a refusal of EACCES, the first two tests fail and the third reports refused
        // permission. A given refusal takes precedence over the errno SQLite remembers.
        const int primary = rc & 0xFF;
        const int sysErr = refusal != 0 ? refusal : db ? sqlite3_system_errno(db) : 0;
        if (primary == SQLITE_FULL || sysErr == ENOSPC || sysErr == EDQUOT)
            return "the disk is full";
        if (primary == SQLITE_READONLY || sysErr == EROFS)
            return "the data folder is read-only";
        if (sysErr == EACCES || sysErr == EPERM)
            return "the data folder may not be written (permission refused)";
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        if (sysErr != 0)
            why += std::string(": ") + std::strerror(sysErr);
        return why;
    }
};

namespace {

// Outcome of one TryOpen. db is set only for a usable database of ours; a foreign file leaves rc
// at SQLITE_OK with db null, and any other failure has its code in rc and its text in why.
struct OpenAttempt {
    std::unique_ptr<SdkEventLog::Db> db;
    int rc = SQLITE_OK;
    std::string why;
    bool foreign = false;
};

}  // namespace

// Opens the file and makes sure it is a usable event database of ours.
static OpenAttempt TryOpen(const std::string& path) {
    OpenAttempt a;
    auto db = std::make_unique<SdkEventLog::Db>();
    a.rc =
        sqlite3_open_v2(path.c_str(), &db->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (a.rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db->db, 1);
        sqlite3_busy_timeout(db->db, 2000);
        sqlite3_stmt* s = nullptr;
        a.rc = sqlite3_prepare_v2(db->db,
                                  "SELECT (SELECT application_id FROM pragma_application_id), "
                                  "(SELECT count(*) FROM sqlite_schema)",
                                  -1, &s, nullptr);
        if (a.rc == SQLITE_OK) {
            a.rc = sqlite3_step(s);
            if (a.rc == SQLITE_ROW) {
                const int64_t appId = sqlite3_column_int64(s, 0);
                const int64_t tables = sqlite3_column_int64(s, 1);
                a.foreign = appId != kApplicationId && tables > 0;
                a.rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(s);
    }
    if (a.rc == SQLITE_OK && !a.foreign) {
        a.rc = sqlite3_exec(db->db,
                            "PRAGMA journal_mode=WAL;"
                            "PRAGMA synchronous=NORMAL;"
                            "CREATE TABLE IF NOT EXISTS sdk_events("
                            " id INTEGER PRIMARY KEY,"
                            " source TEXT NOT NULL,"
                            " name TEXT NOT NULL,"
                            " time_ms INTEGER NOT NULL,"
                            " params TEXT NOT NULL);",
                            nullptr, nullptr, nullptr);
        if (a.rc == SQLITE_OK)
            a.rc = sqlite3_exec(db->db,
                                ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str(),
                                nullptr, nullptr, nullptr);
        if (a.rc == SQLITE_OK)
            a.rc = sqlite3_prepare_v3(db->db,
                                      "INSERT INTO sdk_events(source, name, time_ms, params) "
                                      "VALUES(?1, ?2, ?3, ?4)",
                                      -1, SQLITE_PREPARE_PERSISTENT, &db->insert, nullptr);
        if (a.rc == SQLITE_OK)
            a.rc = sqlite3_prepare_v3(db->db, "BEGIN", -1, SQLITE_PREPARE_PERSISTENT, &db->begin,
                                      nullptr);
        if (a.rc == SQLITE_OK)
            a.rc = sqlite3_prepare_v3(db->db, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &db->commit,
                                      nullptr);
    }
    if (a.rc != SQLITE_OK)
        a.why = db->Why(a.rc, IsDamageCode(a.rc) ? 0 : WriteRefusal(path));
    else if (!a.foreign)
        a.db = std::move(db);
    return a;
}

std::unique_ptr<SdkEventLog> SdkEventLog::Open(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);

    OpenAttempt a = TryOpen(path);
    std::string note;
    if (!a.db && (a.foreign || IsDamageCode(a.rc))) {
        const std::string what =
            a.foreign ? "belongs to another program" : "is damaged (" + a.why + ")";
        auto moved = MoveAside(path, a.foreign ? "foreign" : "damaged");
        if (!moved) {
            note = "analytics database " + path + " " + what + " and " + moved.error().message +
                   "; events are kept in memory";
            Log::Warning(note);
            return std::unique_ptr<SdkEventLog>(new SdkEventLog(nullptr, path, note));
        }
        note = "analytics database " + path + " " + what + "; moved aside to " + moved.value();
        Log::Warning(note);
        a = TryOpen(path);
    }
    if (!a.db) {
        std::string why = note.empty() ? "" : note + "; then ";
        why += "analytics database " + path + " cannot be opened (" + a.why +
               "); events are kept in memory";
        Log::Warning(why);
        return std::unique_ptr<SdkEventLog>(new SdkEventLog(nullptr, path, why));
    }
    return std::unique_ptr<SdkEventLog>(new SdkEventLog(std::move(a.db), path, note));
}

std::unique_ptr<SdkEventLog> SdkEventLog::OpenInMemory() {
    return std::unique_ptr<SdkEventLog>(new SdkEventLog(nullptr, "", ""));
}

// writable_ reads the member db_, not the parameter that was just moved from, so db_ must stay
// declared before writable_.
SdkEventLog::SdkEventLog(std::unique_ptr<Db> db, std::string path, std::string note)
    : db_(std::move(db)),
      writable_(db_ != nullptr),
      path_(std::move(path)),
      note_(std::move(note)),
      writer_(std::make_unique<JsonWriter>(1024)) {}

SdkEventLog::~SdkEventLog() {
    // The scheduled call captures this, so it is cancelled before the final write; the members
    // Flush uses are still alive here.
    flushCall_.Cancel();
    (void)Flush();
}

bool SdkEventLog::IsPersistent() const {
    return writable_;
}

void SdkEventLog::Record(std::string_view source, std::string_view name,
                         const EventParams& params) {
    if (!writable_) {
        KeepInMemory(std::string(source), std::string(name), NowUnixMs(), params);
        return;
    }
    // The parameters are serialised now and the text is copied into the queue, because the next
    // Record overwrites the shared writer.
    WriteParams(*writer_, params);
    queued_.push_back(Pending{std::string(source), std::string(name), NowUnixMs(), writer_->str()});
    // The first queued row schedules a flush and later ones share it. The 512th writes at once;
    // the call still pending then finds an empty queue, or just the rows added since.
    if (queued_.size() >= kMaxQueued) {
        (void)Flush();
    } else if (!flushCall_.IsPending()) {
        flushCall_ = Scheduler::Main().Schedule(
            0.f, [this] { (void)Flush(); }, TimeBase::Real);
    }
}

// Writes all queued rows or none. The queue is cleared only after COMMIT succeeds, so on failure
// the whole of it can move to memory without duplicating rows in the table.
Status SdkEventLog::Flush() {
    if (queued_.empty())
        return Status::Ok();
    if (!writable_) {
        MoveQueuedToMemory();
        return Error{"analytics database is not writable"};
    }
    Db& d = *db_;
    int rc = sqlite3_step(d.begin);
    sqlite3_reset(d.begin);
    size_t written = 0;
    if (rc == SQLITE_DONE) {
        for (const Pending& p : queued_) {
            const std::string& json = p.paramsJson;
            // SQLITE_STATIC makes SQLite use the strings in place. They outlive the step because
            // queued_ is not touched inside the loop, and the bindings are cleared before the next
            // row.
            sqlite3_bind_text(d.insert, 1, p.source.data(), int(p.source.size()), SQLITE_STATIC);
            sqlite3_bind_text(d.insert, 2, p.name.data(), int(p.name.size()), SQLITE_STATIC);
            sqlite3_bind_int64(d.insert, 3, p.unixMs);
            sqlite3_bind_text(d.insert, 4, json.data(), int(json.size()), SQLITE_STATIC);
            rc = sqlite3_step(d.insert);
            sqlite3_reset(d.insert);
            sqlite3_clear_bindings(d.insert);
            if (rc != SQLITE_DONE)
                break;
            ++written;
        }
        // After a failed insert, COMMIT is skipped and rc still holds the insert's error for the
        // check below.
        if (written == queued_.size()) {
            rc = sqlite3_step(d.commit);
            sqlite3_reset(d.commit);
        }
    }
    if (rc == SQLITE_DONE) {
        queued_.clear();
        return Status::Ok();
    }
    // Taken before ROLLBACK, which would replace the connection's error text.
    const std::string why = d.Why(rc);
    // SQLite ends the transaction by itself after some errors, such as a full disk; autocommit is
    // then back on and a ROLLBACK would only fail.
    if (!sqlite3_get_autocommit(d.db))
        sqlite3_exec(d.db, "ROLLBACK", nullptr, nullptr, nullptr);
    SwitchToMemory("cannot write to analytics database " + path_ + " (" + why + ")");
    MoveQueuedToMemory();
    return Error{why};
}

void SdkEventLog::SwitchToMemory(const std::string& why) {
    writable_ = false;
    note_ = why + "; events are kept in memory";
    Log::Warning(note_);
}

// Rows keep the time at which they were recorded, not the time of the failed write.
void SdkEventLog::MoveQueuedToMemory() {
    for (Pending& p : queued_)
        KeepInMemory(std::move(p.source), std::move(p.name), p.unixMs, ParseParams(p.paramsJson));
    queued_.clear();
}

void SdkEventLog::KeepInMemory(std::string source, std::string name, int64_t unixMs,
                               EventParams params) {
    if (memory_.size() >= kMaxMemoryEvents) {
        if (!memoryFull_)
            Log::Warning("analytics events in memory reached " + std::to_string(kMaxMemoryEvents) +
                         "; dropping the oldest");
        memoryFull_ = true;
        // Erasing from the front shifts the rest of the vector, so a tenth goes at once: 50,000
        // events drop to 45,000, and the next 5,000 additions need no erase.
        memory_.erase(memory_.begin(), memory_.begin() + kMaxMemoryEvents / 10);
    }
    memory_.push_back(
        SdkEvent{nextMemoryId_++, std::move(source), std::move(name), unixMs, std::move(params)});
}

// Flushing first also settles where the queued rows are: in the table, or in memory_ if the write
// failed. db_ stays open after such a failure, so earlier rows are still read.
std::vector<SdkEvent> SdkEventLog::Events(std::string_view source) {
    (void)Flush();
    std::vector<SdkEvent> out;
    if (db_) {
        sqlite3_stmt* s = nullptr;
        // Gives one row per parameter. The left join keeps an event without parameters as a single
        // row whose key is NULL.
        const char* sql =
            "SELECT e.id, e.source, e.name, e.time_ms, j.key, j.type, j.atom "
            "FROM sdk_events e LEFT JOIN json_each(e.params) j "
            "WHERE ?1 = '' OR e.source = ?1 ORDER BY e.id, j.id";
        int rc = sqlite3_prepare_v2(db_->db, sql, -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            // A null pointer would bind NULL, which equals nothing.
            sqlite3_bind_text(s, 1, source.empty() ? "" : source.data(), int(source.size()),
                              SQLITE_STATIC);
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                const int64_t id = sqlite3_column_int64(s, 0);
                // Rows of one event are adjacent thanks to the ordering by e.id, so a changed id
                // starts a new event: three rows with id 7 become one SdkEvent with three
                // parameters.
                if (out.empty() || out.back().id != id)
                    out.push_back(SdkEvent{
                        id, ColumnText(s, 1), ColumnText(s, 2), sqlite3_column_int64(s, 3), {}});
                if (sqlite3_column_type(s, 4) == SQLITE_NULL)
                    continue;
                const std::string type = ColumnText(s, 5);
                EventValue v;
                if (type == "integer")
                    v = EventValue(int64_t(sqlite3_column_int64(s, 6)));
                else if (type == "real")
                    v = EventValue(sqlite3_column_double(s, 6));
                else if (type == "true" || type == "false")
                    v = EventValue(type == "true");
                else if (type == "text")
                    v = EventValue(ColumnText(s, 6));
                out.back().params.Set(ColumnText(s, 4), std::move(v));
            }
        }
        // The loop ends with SQLITE_DONE when all rows were read. After any other code the events
        // gathered so far are still returned.
        if (rc != SQLITE_DONE)
            Log::Warning("cannot read analytics database " + path_ + " (" + db_->Why(rc) + ")");
        sqlite3_finalize(s);
    }
    // Memory takes events only once the file is no longer written, so appending them last keeps
    // the oldest first.
    for (const SdkEvent& e : memory_)
        if (source.empty() || e.source == source)
            out.push_back(e);
    return out;
}

}  // namespace engine
