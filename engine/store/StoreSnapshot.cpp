#include "engine/store/StoreSnapshot.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace engine {
namespace {

constexpr size_t kDbHeaderBytes = 100;
constexpr size_t kWalHeaderBytes = 32;
constexpr size_t kFrameHeaderBytes = 24;

// Missing files read as empty; false only when a file exists but cannot be
// read.
bool ReadWhole(const std::string& path, std::string* out, std::string* why) {
    out->clear();
    // lstat does not follow links, so a dangling symbolic link counts as present and fails at the
    // open below instead of reading as empty.
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream ss;
    // An empty file inserts no characters and sets failbit on ss; the text taken from it is then
    // simply empty.
    ss << in.rdbuf();
    *out = std::move(ss).str();
    return true;
}

bool WriteWhole(const std::string& path, const std::string& bytes, std::string* why) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so a write that fails only at that point, as on a full disk, is
    // still caught by the test below.
    out.close();
    if (!out) {
        *why = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

uint32_t Be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
}

// SQLite's running checksum over 32-bit words taken in the log's byte order.
void Checksum(bool bigEndian, const unsigned char* data, size_t bytes, uint32_t& s0, uint32_t& s1) {
    // Takes eight bytes a step and ignores a shorter tail. The sums carry over from call to call,
    // which chains the log header and its frames together. Starting from zero, the words 1 and 2
    // give s0 = 1 and s1 = 2 + 1 = 3; 3 and 4 then give 7 and 14.
    for (size_t i = 0; i + 8 <= bytes; i += 8) {
        const uint32_t x0 = bigEndian ? Be32(data + i) : Le32(data + i);
        const uint32_t x1 = bigEndian ? Be32(data + i + 4) : Le32(data + i + 4);
        s0 += x0 + s1;
        s1 += x1 + s0;
    }
}

// The newest image of page 1 in a committed transaction of the log, checked
// frame by frame as SQLite checks it; nothing when the log holds none.
std::optional<std::string> CommittedPageOne(const std::string& wal) {
    if (wal.size() < kWalHeaderBytes)
        return std::nullopt;
    const auto* h = reinterpret_cast<const unsigned char*>(wal.data());
    const uint32_t magic = Be32(h);
    // The lowest bit is masked out because it only selects the byte order of the checksum words;
    // the header fields themselves are big-endian either way.
    if ((magic & ~1u) != 0x377f0682u)
        return std::nullopt;
    const bool bigEndian = (magic & 1u) != 0;
    const uint32_t pageSize = Be32(h + 8);
    // The last test rejects sizes that are not a power of two: 4096 & 4095 is 0, while 5000 & 4999
    // is not.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return std::nullopt;
    uint32_t s0 = 0, s1 = 0;
    Checksum(bigEndian, h, 24, s0, s1);
    if (s0 != Be32(h + 24) || s1 != Be32(h + 28))
        return std::nullopt;
    const uint32_t salt1 = Be32(h + 16), salt2 = Be32(h + 20);

    // `latest` is the newest page 1 seen so far, `committed` the one in force at the last commit
    // frame. With page 1 in frames 1 and 3 and a commit only in frame 2, the image from frame 1 is
    // returned.
    std::optional<size_t> latest, committed;
    // The whole frame must fit, so one cut off at the end of the log is ignored. With 4096-byte
    // pages, frames start at 32, 4152, 8272 and so on.
    for (size_t off = kWalHeaderBytes; off + kFrameHeaderBytes + pageSize <= wal.size();
         off += kFrameHeaderBytes + pageSize) {
        const unsigned char* f = h + off;
        // Frames of an earlier generation of the log carry other salts.
        if (Be32(f + 8) != salt1 || Be32(f + 12) != salt2)
            break;
        // The sum covers the first 8 header bytes and the page, not the salts or the stored sums.
        // As it builds on the preceding frames, one mismatch ends the scan: nothing after it can
        // be verified.
        Checksum(bigEndian, f, 8, s0, s1);
        Checksum(bigEndian, f + kFrameHeaderBytes, pageSize, s0, s1);
        if (s0 != Be32(f + 16) || s1 != Be32(f + 20))
            break;
        if (Be32(f) == 1)
            latest = off + kFrameHeaderBytes;
        // A nonzero second word marks the last frame of a transaction.
        if (Be32(f + 4) != 0)
            committed = latest;
    }
    if (!committed)
        return std::nullopt;
    return wal.substr(*committed, pageSize);
}

bool HasDbHeader(const std::string& bytes) {
    // Comparing 16 bytes includes the literal's closing NUL, which is part of SQLite's header
    // string.
    return bytes.size() >= kDbHeaderBytes && std::memcmp(bytes.data(), "SQLite format 3", 16) == 0;
}

}  // namespace

StoreSnapshot::StoreSnapshot(std::string folder, std::string path, bool headerFromLog)
    : folder_(std::move(folder)), path_(std::move(path)), headerFromLog_(headerFromLog) {}

StoreSnapshot::~StoreSnapshot() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(folder_, ec);
}

Result<std::unique_ptr<StoreSnapshot>> StoreSnapshot::Take(const std::string& path) {
    std::string main, wal, journal, why;
    if (!ReadWhole(path, &main, &why) || !ReadWhole(path + "-wal", &wal, &why) ||
        !ReadWhole(path + "-journal", &journal, &why)) {
        return Error{why};
    }
    bool headerFromLog = false;
    if (!HasDbHeader(main)) {
        if (std::optional<std::string> page = CommittedPageOne(wal)) {
            // A short or empty file grows to one page, padded with zeros, before the replacement;
            // in a longer file the bytes after page 1 stay as they were.
            if (main.size() < page->size())
                main.resize(page->size());
            main.replace(0, page->size(), *page);
            headerFromLog = true;
        }
    }

    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec)
        base = "/tmp";
    std::string tmpl = (base / "coinpusher-store-XXXXXX").string();
    // mkdtemp rewrites the X characters in place, so from here on tmpl holds the real folder name.
    if (::mkdtemp(tmpl.data()) == nullptr)
        return Error{"cannot create a folder under " + base.string() + ": " + std::strerror(errno)};
    // The object owns the folder before anything is written, so an early return below also removes
    // it. The constructor is private, which rules out make_unique.
    std::unique_ptr<StoreSnapshot> snap(new StoreSnapshot(
        tmpl, (std::filesystem::path(tmpl) / "copy.sqlite").string(), headerFromLog));
    // The companions must carry the copy's own name for SQLite to find them. The -shm file is not
    // copied because SQLite rebuilds that index from the log.
    if (!WriteWhole(snap->path_, main, &why) ||
        (!wal.empty() && !WriteWhole(snap->path_ + "-wal", wal, &why)) ||
        (!journal.empty() && !WriteWhole(snap->path_ + "-journal", journal, &why))) {
        return Error{why};
    }
    return snap;
}

Result<std::vector<StoreSnapshot::Row>> StoreSnapshot::ReadRows(
    const std::vector<std::string>* keys) const {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
    if (rc != SQLITE_OK)
        return Error{raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)};
    sqlite3_busy_timeout(db.get(), 2000);

    // The table itself is read, not the key index: the copy may be of a
    // damaged store whose index no longer finds its rows.
    const char* sql = keys != nullptr ? "SELECT key, type, value FROM kv NOT INDEXED WHERE key = ?1"
                                      : "SELECT key, type, value FROM kv NOT INDEXED ORDER BY key";
    sqlite3_stmt* rawStmt = nullptr;
    rc = sqlite3_prepare_v2(db.get(), sql, -1, &rawStmt, nullptr);
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(rawStmt, &sqlite3_finalize);
    if (rc != SQLITE_OK)
        return Error{sqlite3_errmsg(db.get())};

    std::vector<Row> rows;
    auto take = [&]() {
        sqlite3_stmt* s = stmt.get();
        Row row;
        row.key.assign(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                       size_t(sqlite3_column_bytes(s, 0)));
        row.type = sqlite3_column_int(s, 1);
        row.storage = sqlite3_column_type(s, 2);
        if (row.storage == SQLITE_INTEGER) {
            row.integer = sqlite3_column_int64(s, 2);
        } else if (row.storage == SQLITE_FLOAT) {
            row.real = sqlite3_column_double(s, 2);
        } else if (row.storage != SQLITE_NULL) {
            if (const void* b = sqlite3_column_blob(s, 2))
                row.bytes.assign(static_cast<const char*>(b), size_t(sqlite3_column_bytes(s, 2)));
        }
        rows.push_back(std::move(row));
    };
    if (keys == nullptr) {
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW)
            take();
        if (rc != SQLITE_DONE)
            return Error{sqlite3_errmsg(db.get())};
        return rows;
    }
    for (const std::string& key : *keys) {
        sqlite3_reset(stmt.get());
        sqlite3_bind_text64(stmt.get(), 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        // A damaged page under one row leaves the others readable.
        if (sqlite3_step(stmt.get()) == SQLITE_ROW)
            take();
    }
    return rows;
}

}  // namespace engine
