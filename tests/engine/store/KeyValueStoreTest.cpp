#include "engine/store/KeyValueStore.h"

#include "engine/core/QuotedValue.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives an empty string for a file that cannot be opened, so a comparison with expected non-empty
// bytes also proves that the file exists.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the file whole and in binary, so that damaged content lands on disk exactly as given.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Base for the tests on real files: a fresh folder each, with path_ naming a store that does not
// exist yet.
class StoreDirTest : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kvstore-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        path_ = (dir_ / "prefs.db").string();
        // Keeps the text of warnings only, so tests can count them and compare them with the
        // recovery note. The tests expect these to arrive even though logging is switched off just
        // below.
        logSink_ = Log::AddSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Warning)
                warnings_.emplace_back(text);
        });
        Log::SetEnabled(false);
        // Names of files moved aside carry the local time. Fixing it makes the suffix
        // 20240506-070809, which the tests spell out.
        DateTime::SetNowOverride([] { return DateTime::FromLocal(2024, 5, 6, 7, 8, 9); });
    }
    void TearDown() override {
        DateTime::SetNowOverride({});
        Log::SetEnabled(true);
        // The sink holds a pointer to this fixture, so it has to go before the fixture does.
        Log::RemoveSink(logSink_);
        fs::remove_all(dir_);
    }

    // Returns null after recording a failure, so callers must check the pointer with ASSERT_NE
    // before using it.
    std::unique_ptr<KeyValueStore> OpenOk() {
        Result<std::unique_ptr<KeyValueStore>> r = KeyValueStore::Open(path_);
        EXPECT_TRUE(r.ok()) << r.error().message;
        return r.ok() ? std::move(r).value() : nullptr;
    }

    // What an open that moved the file aside left behind.
    void ExpectMovedAside(KeyValueStore& store, const std::string& aside,
                          const std::string& originalBytes) {
        // A fatal assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(fs::exists(aside)) << aside;
        EXPECT_EQ(ReadBytes(aside), originalBytes);
        EXPECT_NE(store.RecoveryNote().find(aside), std::string::npos) << store.RecoveryNote();
        ASSERT_FALSE(warnings_.empty());
        // The logged warning and the note shown to the caller must be the same text.
        EXPECT_EQ(warnings_.back(), store.RecoveryNote());
        EXPECT_FALSE(store.HasKey("anything"));
        // Proves that the replacement store takes writes. The damaged-file test reads this value
        // again after reopening.
        EXPECT_TRUE(store.SetInt("fresh", 1).ok());
    }

    fs::path dir_;
    std::string path_;
    // Filled by the log sink over the whole test; tests that compare the full list clear it first.
    std::vector<std::string> warnings_;
    int logSink_ = 0;
};

// The same typed semantics hold for the in-memory and the file store.
class StoreSemanticsTest : public StoreDirTest, public testing::WithParamInterface<bool> {
protected:
    // The parameter true selects the file store and false the in-memory one, matching the suffixes
    // "File" and "Memory".
    std::unique_ptr<KeyValueStore> Make() {
        return GetParam() ? OpenOk() : KeyValueStore::OpenInMemory();
    }
};

TEST_P(StoreSemanticsTest, TypedValuesAndFallbacks) {
    auto store = Make();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetString("s", "text").ok());
    ASSERT_TRUE(store->SetInt("i", -42).ok());
    ASSERT_TRUE(store->SetFloat("f", 0.1f).ok());

    EXPECT_EQ(store->GetString("s"), "text");
    EXPECT_EQ(store->GetInt("i"), -42);
    EXPECT_EQ(store->GetFloat("f"), 0.1f);

    // A Get of another type, or of a missing key, gives the fallback.
    EXPECT_EQ(store->GetInt("s", 7), 7);
    EXPECT_EQ(store->GetFloat("s", 1.5f), 1.5f);
    EXPECT_EQ(store->GetString("i", "fb"), "fb");
    EXPECT_EQ(store->GetFloat("i", 2.5f), 2.5f);
    EXPECT_EQ(store->GetInt("f", 9), 9);
    EXPECT_EQ(store->GetString("f", "x"), "x");
    EXPECT_EQ(store->GetString("missing"), "");
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetFloat("missing"), 0.f);

    // A Set replaces the value whatever its old type.
    ASSERT_TRUE(store->SetFloat("s", 3.f).ok());
    EXPECT_EQ(store->GetString("s", "gone"), "gone");
    EXPECT_EQ(store->GetFloat("s"), 3.f);
    ASSERT_TRUE(store->SetString("s", "").ok());
    EXPECT_TRUE(store->HasKey("s"));
    EXPECT_EQ(store->GetString("s", "fallback"), "");
}

TEST_P(StoreSemanticsTest, ValuesKeepEveryBitAndByte) {
    auto store = Make();
    ASSERT_NE(store, nullptr);
    const float floats[] = {0.f,
                            -0.f,
                            0.1f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::infinity()};
    for (float f : floats) {
        ASSERT_TRUE(store->SetFloat("f", f).ok());
        // The bits are compared because -0.f == 0.f would hide a lost sign. The fallback 99.f is
        // not in the list, so a failed read cannot pass for a success.
        EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat("f", 99.f)), std::bit_cast<uint32_t>(f));
    }
    for (int32_t i :
         {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0}) {
        // Each value overwrites the same key, and the fallback 5 is none of the three.
        ASSERT_TRUE(store->SetInt("i", i).ok());
        EXPECT_EQ(store->GetInt("i", 5), i);
    }
    // Eight bytes with a NUL, invalid UTF-8 and both kinds of quote: the length must be carried
    // along and nothing may be escaped or converted.
    const std::string binary("a\0b\xFF\xC3\xA9'\"", 8);
    ASSERT_TRUE(store->SetString("bin", binary).ok());
    EXPECT_EQ(store->GetString("bin"), binary);
    const std::string big(200000, 'x');
    ASSERT_TRUE(store->SetString("big", big).ok());
    EXPECT_EQ(store->GetString("big"), big);
}

TEST_P(StoreSemanticsTest, KeysAreDataNotSql) {
    auto store = Make();
    ASSERT_NE(store, nullptr);
    // Keys with SQL syntax, non-ASCII bytes and LIKE wildcards must each be separate entries and
    // leave the table intact.
    const std::string keys[] = {"'; DROP TABLE kv; --",
                                "a' OR '1'='1",
                                "\xE9\x87\x91\xE5\xB8\x81",
                                "",
                                "with space",
                                "%",
                                "_"};
    for (size_t i = 0; i < std::size(keys); ++i) {
        // Values start at 1 because 0 is what GetInt gives for a missing key.
        ASSERT_TRUE(store->SetInt(keys[i], int32_t(i) + 1).ok()) << keys[i];
    }
    for (size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(store->GetInt(keys[i]), int(i) + 1);
    // The key "a" was not stored by itself; finding it would mean that the quoted key had been cut
    // at its apostrophe.
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->KeysWithPrefix("").size(), std::size(keys));
}

TEST_P(StoreSemanticsTest, DeleteKeyDeleteAllAndPrefixListing) {
    auto store = Make();
    ASSERT_NE(store, nullptr);
    // Near misses around one prefix: "fix_puzzleXstart_1" would match if '_' stood for any
    // character, and "fix_puzzle_start" is one character too short.
    const char* keys[] = {"fix_puzzle_start_00001",
                          "fix_puzzle_start_00002",
                          "fix_puzzleXstart_1",
                          "fix_puzzle_start",
                          "fix%",
                          "other",
                          "fix_puzzle_start_\xFF",
                          "\xFF\xFF"};
    for (const char* k : keys)
        ASSERT_TRUE(store->SetInt(k, 1).ok());

    // '_' and '%' are not wildcards, and a prefix ending in 0xFF still works.
    EXPECT_EQ(store->KeysWithPrefix("fix_puzzle_start_"),
              (std::vector<std::string>{"fix_puzzle_start_00001", "fix_puzzle_start_00002",
                                        "fix_puzzle_start_\xFF"}));
    EXPECT_EQ(store->KeysWithPrefix("fix%"), std::vector<std::string>{"fix%"});
    // A range scan usually ends at the prefix with its last byte raised by one, as '_' (0x5F)
    // becomes '`' (0x60). A prefix made only of 0xFF has no such end, so its scan must stay open
    // at the top.
    EXPECT_EQ(store->KeysWithPrefix("\xFF"), std::vector<std::string>{"\xFF\xFF"});
    EXPECT_TRUE(store->KeysWithPrefix("nope").empty());
    const std::vector<std::string> all = store->KeysWithPrefix("");
    EXPECT_EQ(all.size(), std::size(keys));
    // std::string compares bytes as unsigned, so keys starting with 0xFF belong at the end of the
    // list.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));

    ASSERT_TRUE(store->DeleteKey("other").ok());
    EXPECT_FALSE(store->HasKey("other"));
    EXPECT_EQ(store->GetInt("other", -1), -1);
    // Deleting a key that does not exist is a success, and it must not disturb the others.
    EXPECT_TRUE(store->DeleteKey("never-there").ok());
    EXPECT_TRUE(store->HasKey("fix%"));

    ASSERT_TRUE(store->DeleteAll().ok());
    EXPECT_TRUE(store->KeysWithPrefix("").empty());
    // DeleteAll empties the store but leaves it usable.
    ASSERT_TRUE(store->SetInt("after", 2).ok());
    EXPECT_EQ(store->GetInt("after"), 2);
}

INSTANTIATE_TEST_SUITE_P(FileAndMemory, StoreSemanticsTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) {
                             return p.param ? "File" : "Memory";
                         });

// Writes with one store object, closes it at the end of the inner block and reads the values back
// with a second one.
TEST_F(StoreDirTest, ValuesPersistAcrossReopenInWalMode) {
    {
        auto store = OpenOk();
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->RecoveryNote().empty());
        ASSERT_TRUE(store->SetString("Game_Key_Info", "{\"Level\":3}").ok());
        ASSERT_TRUE(store->SetInt("CurrentLanguage", 4).ok());
        ASSERT_TRUE(store->SetFloat("vol", 0.25f).ok());
        ASSERT_TRUE(store->SetInt("temp", 1).ok());
        ASSERT_TRUE(store->DeleteKey("temp").ok());
        // This has to be checked while the store is open: SQLite normally removes the -wal file
        // when the last connection closes.
        EXPECT_TRUE(fs::exists(path_ + "-wal"));
    }
    auto store = OpenOk();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->RecoveryNote().empty());
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(store->GetString("Game_Key_Info"), "{\"Level\":3}");
    EXPECT_EQ(store->GetInt("CurrentLanguage"), 4);
    EXPECT_EQ(store->GetFloat("vol"), 0.25f);
    EXPECT_FALSE(store->HasKey("temp"));

    // A separate plain connection asks for the journal mode. WAL mode is recorded in the database
    // file, so it can be seen without the store class.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // The text belongs to the statement and must be compared before the statement is finalized.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Each Set is committed before it returns: a process that dies right after
// still leaves the value on disk.
TEST_F(StoreDirTest, SetSurvivesAProcessThatDiesWithoutClosing) {
    // No store is open at this point. An SQLite connection must not be carried across a fork, so
    // the child opens its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child reports through exit codes and not through assertions; 3, 4 and 5 tell which
        // step failed.
        auto opened = KeyValueStore::Open(path_);
        if (!opened.ok())
            _exit(3);
        // Ownership is given up so that no destructor closes the store, and _exit skips static
        // destructors and exit handlers as well.
        KeyValueStore* store = opened.value().release();
        if (!store->SetString("Game_Key_Info", "saved").ok())
            _exit(4);
        if (!store->SetInt("coins", 17).ok())
            _exit(5);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so a normal exit is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    auto store = OpenOk();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->RecoveryNote().empty());
    EXPECT_EQ(store->GetString("Game_Key_Info"), "saved");
    EXPECT_EQ(store->GetInt("coins"), 17);
}

TEST_F(StoreDirTest, DamagedFilesAreMovedAsideByteForByte) {
    std::string corruptStore;
    {
        // A store of ours with its table pages overwritten.
        auto store = OpenOk();
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < 400; ++i) {
            ASSERT_TRUE(store->SetString("key" + std::to_string(i), std::string(300, 'v')).ok());
        }
    }
    corruptStore = ReadBytes(path_);
    ASSERT_GT(corruptStore.size(), 8192u);
    // The same store with a schema format SQLite does not know ("unsupported
    // file format", an error of no damage class of its own).
    std::string unknownFormat = corruptStore;
    unknownFormat.replace(44, 4, std::string("\0\0\0\x09", 4));
    for (size_t i = 4096; i < corruptStore.size(); ++i)
        corruptStore[i] = char(i * 7 + 3);
    fs::remove(path_);
    // A database with nothing in it whose one page is damaged (its first
    // free block lies past the page's end): not an empty store to take over.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA page_size=512; VACUUM", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string damagedEmpty = ReadBytes(path_);
    ASSERT_EQ(damagedEmpty.size(), 512u);
    damagedEmpty[101] = '\x01';
    damagedEmpty[102] = '\xF0';
    fs::remove(path_);

    // A store of ours whose schema text lost the table's column names (a
    // flipped byte there reads as another column): every statement would fail.
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db,
                     "PRAGMA application_id=1131374958; CREATE TABLE kv(keT yEXT PRIMARY KEY "
                     "NOT NULL, type INTEGER NOT NULL, value); INSERT INTO kv VALUES('a', 1, 2)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    const std::string lostColumns = ReadBytes(path_);
    fs::remove(path_);

    std::string header = std::string("SQLite format 3\0", 16) + std::string(84, '\x01');
    const std::string cases[] = {
        "this is not a database at all",
        std::string(4096, '\xAB'),
        header,
        corruptStore,
        std::string("SQLite format 3\0", 16),
        unknownFormat,
        damagedEmpty,
        lostColumns,
        // A store of ours whose schema record is damaged so that SQLite
        // answers "out of memory" when it reads it (a fuzzer's find).
        ReadBytes(std::string(COIN_SOURCE_DIR) +
                  "/tests/engine/store/fixtures/schema-read-fails.sqlite"),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(testing::Message() << "case of " << bytes.size() << " bytes");
        WriteBytes(path_, bytes);
        const std::string aside = path_ + ".damaged-20240506-070809";
        auto store = OpenOk();
        ASSERT_NE(store, nullptr);
        ExpectMovedAside(*store, aside, bytes);
        store.reset();
        auto again = OpenOk();
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->RecoveryNote().empty());
        EXPECT_EQ(again->GetInt("fresh"), 1);
        again.reset();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
}

TEST_F(StoreDirTest, DamagedFileWithCompanionsGetsAUniqueName) {
    const std::string taken = path_ + ".damaged-20240506-070809";
    // Occupies the name that the clock would give, which forces the store to pick another.
    WriteBytes(taken, "an earlier casualty");
    WriteBytes(path_, "garbage main file");
    WriteBytes(path_ + "-wal", "garbage wal");
    WriteBytes(path_ + "-shm", "garbage shm");

    auto store = OpenOk();
    ASSERT_NE(store, nullptr);
    // On a clash a counter is appended, and the file already there is not overwritten.
    const std::string aside = taken + "-1";
    ExpectMovedAside(*store, aside, "garbage main file");
    // The companions take the new main name plus their own suffix. SQLite finds a log by that
    // pattern, so the moved set still belongs together.
    EXPECT_EQ(ReadBytes(aside + "-wal"), "garbage wal");
    EXPECT_EQ(ReadBytes(aside + "-shm"), "garbage shm");
    EXPECT_EQ(ReadBytes(taken), "an earlier casualty");
}

TEST_F(StoreDirTest, JournalWithoutDatabaseIsMovedAsideNotReplayed) {
    // Only a log exists. Left in place, it would lie beside the new database under the name SQLite
    // looks for.
    WriteBytes(path_ + "-wal", "orphaned wal");
    auto store = OpenOk();
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->RecoveryNote().empty());
    // No main file was there to move, so the log alone carries the aside name.
    EXPECT_EQ(ReadBytes(path_ + ".damaged-20240506-070809-wal"), "orphaned wal");
}

// Builds an SQLite database of some other program, optionally leaving its
// last commits in a -wal file.
void MakeForeignDb(const std::string& path, bool leaveWal) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    if (leaveWal) {
        // The last close would normally copy the log into the main file and delete it. Switching
        // that off keeps the -wal file, with the table and its rows in it.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE players(name TEXT);"
                           "INSERT INTO players VALUES('ada'),('bob');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// Returns -1 when the file cannot be opened or queried, which no real count can equal. The file is
// opened read-only so that counting creates no database by accident.
int CountPlayers(const std::string& path) {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM players", -1, &stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            count = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    // Reached after a failed open too, since SQLite may hand back a handle even then; closing null
    // does nothing.
    sqlite3_close(db);
    return count;
}

// A store in rollback-journal mode (as an older build or another tool may
// leave it) with a hot journal: a process died in the middle of a commit.
// `journal` receives the journal's bytes and the database file keeps the
// commit's half-written pages.
void LeaveHotJournal(const std::string& path, std::string* journal) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA page_size=512;PRAGMA journal_mode=DELETE;"
                           "PRAGMA application_id=1131374958;PRAGMA user_version=1;"
                           "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                           "NULL, value);"
                           "INSERT INTO kv VALUES('Game_Key_Info', 1, '{\"Level\":2}');"
                           "PRAGMA cache_size=1;BEGIN;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (int i = 0; i < 8; ++i) {
        const std::string insert = "INSERT INTO kv VALUES('filler" + std::to_string(i) + "', 1, '" +
                                   std::string(300, 'x') + "')";
        ASSERT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // The pages spilled to the file before the commit; the journal holds
    // what they were. This is the moment of the crash.
    *journal = ReadBytes(path + "-journal");
    const std::string half = ReadBytes(path);
    ASSERT_EQ(sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    WriteBytes(path, half);
    WriteBytes(path + "-journal", *journal);
}

// A hot journal is only replayed by a connection that may write, so the
// set is judged as it reads once replayed; if the replay leaves a damaged
// database, the file and its journal are moved aside as they were instead
// of being replayed in place into a store that refuses every write.
TEST_F(StoreDirTest, AHotJournalThatReplaysIntoDamageIsMovedAsideUnreplayed) {
    std::string journal;
    LeaveHotJournal(path_, &journal);
    ASSERT_GT(journal.size(), 600u);
    // Every saved page goes back to page 2 (the numbers are outside the
    // records' checksums), as a stray journal of another file would have it.
    auto be32 = [&journal](size_t at) {
        return size_t(uint8_t(journal[at])) << 24 | size_t(uint8_t(journal[at + 1])) << 16 |
               size_t(uint8_t(journal[at + 2])) << 8 | size_t(uint8_t(journal[at + 3]));
    };
    const size_t records = be32(8), sector = be32(20), pageSize = be32(24);
    ASSERT_GE(records, 2u);
    ASSERT_LE(sector + records * (pageSize + 8), journal.size());
    for (size_t i = 0; i < records; ++i)
        journal.replace(sector + i * (pageSize + 8), 4, std::string("\0\0\0\2", 4));
    WriteBytes(path_ + "-journal", journal);
    const std::string mainBytes = ReadBytes(path_);

    auto store = OpenOk();
    ASSERT_NE(store, nullptr);
    const std::string aside = path_ + ".damaged-20240506-070809";
    ExpectMovedAside(*store, aside, mainBytes);
    EXPECT_TRUE(ReadBytes(aside + "-journal") == journal) << "the journal went aside as it was";
    EXPECT_TRUE(store->SetString("Game_Key_Info", "{}").ok());
}

// An intact hot journal is replayed: the commit it interrupted never
// happened and what came before it is all there.
TEST_F(StoreDirTest, AnIntactHotJournalIsReplayed) {
    std::string journal;
    LeaveHotJournal(path_, &journal);
    auto store = OpenOk();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->RecoveryNote().empty()) << store->RecoveryNote();
    EXPECT_EQ(store->GetString("Game_Key_Info"), "{\"Level\":2}");
    EXPECT_FALSE(store->HasKey("filler0"));
    EXPECT_TRUE(store->SetInt("coins", 3).ok());
}

TEST_F(StoreDirTest, ForeignDatabaseIsMovedAsideUntouched) {
    for (bool leaveWal : {false, true}) {
        SCOPED_TRACE(leaveWal ? "with wal" : "rollback journal");
        MakeForeignDb(path_, leaveWal);
        const std::string mainBytes = ReadBytes(path_);
        const std::string walBytes = leaveWal ? ReadBytes(path_ + "-wal") : "";
        // Checks the setup: without this, a missing log would turn the second round into a repeat
        // of the first.
        ASSERT_EQ(leaveWal, !walBytes.empty());

        auto store = OpenOk();
        ASSERT_NE(store, nullptr);
        const std::string aside = path_ + ".foreign-20240506-070809";
        ExpectMovedAside(*store, aside, mainBytes);
        if (leaveWal) {
            EXPECT_EQ(ReadBytes(aside + "-wal"), walBytes);
        }
        store.reset();
        // The other program's data is all still readable where it went.
        EXPECT_EQ(CountPlayers(aside), 2);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
}

TEST_F(StoreDirTest, EmptyFileOrEmptyDatabaseBecomesTheStore) {
    // A file with no bytes holds nothing worth keeping, so it is used in place and not moved
    // aside.
    WriteBytes(path_, "");
    {
        auto store = OpenOk();
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->RecoveryNote().empty());
        ASSERT_TRUE(store->SetInt("a", 1).ok());
    }
    fs::remove(path_);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // Another harmless start: a database without tables, given a page size other than SQLite's
    // usual 4096 by way of VACUUM. It must be adopted without a note or a warning.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA page_size=8192; VACUUM", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto store = OpenOk();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->RecoveryNote().empty());
    EXPECT_TRUE(store->SetInt("b", 2).ok());
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(StoreDirTest, UnwritableLocationsAreReportedAndFallBackToMemory) {
    const fs::path regularFile = dir_ / "plain-file";
    WriteBytes(regularFile, "keep me");
    fs::create_directories(dir_ / "is-a-dir.db");
    // Ways for a location to be unusable: a file where a folder is needed, directly or one level
    // up; /proc, where no files can be made; and a folder standing at the store's own path.
    const std::string cases[] = {
        (regularFile / "prefs.db").string(), (regularFile / "deeper" / "prefs.db").string(),
        "/proc/coinpusher-store-test.db",    "/proc/coinpusher-store-test/prefs.db",
        (dir_ / "is-a-dir.db").string(),     "",
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        Result<std::unique_ptr<KeyValueStore>> opened = KeyValueStore::Open(path);
        ASSERT_FALSE(opened.ok());
        EXPECT_FALSE(opened.error().message.empty());
        if (!path.empty()) {
            // The message must name the place. Ten characters are enough to recognise it, for
            // example "/proc/coin".
            EXPECT_NE(opened.error().message.find(path.substr(0, 10)), std::string::npos);
        }
        if (path.starts_with(regularFile.string())) {
            EXPECT_NE(
                opened.error().message.find(regularFile.string() + " is a file, not a folder"),
                std::string::npos)
                << opened.error().message;
        }

        std::string note;
        // Counted after the plain Open above, so that only what OpenOrFallback logs is compared:
        // exactly one warning.
        const size_t warningsBefore = warnings_.size();
        auto store = KeyValueStore::OpenOrFallback(path, &note);
        ASSERT_NE(store, nullptr);
        // The fallback is an in-memory store, and its path is how a caller can tell.
        EXPECT_EQ(store->Path(), ":memory:");
        EXPECT_FALSE(note.empty());
        EXPECT_EQ(store->RecoveryNote(), note);
        EXPECT_EQ(warnings_.size(), warningsBefore + 1);
        EXPECT_NE(note.find("nothing is saved"), std::string::npos) << note;
        // The store itself reports that nothing is being saved, yet reads and writes go on working
        // for this run.
        EXPECT_FALSE(store->SavingProblem().empty());
        ASSERT_TRUE(store->SetInt("still", 5).ok());
        EXPECT_EQ(store->GetInt("still"), 5);
    }
    // Neither the blocking file nor the blocking folder may be replaced to make room for a store.
    EXPECT_EQ(ReadBytes(regularFile), "keep me");
    EXPECT_TRUE(fs::is_directory(dir_ / "is-a-dir.db"));
}

TEST_F(StoreDirTest, OpenOrFallbackPassesTheRecoveryNoteOn) {
    WriteBytes(path_, "not a database");
    std::string note;
    auto store = KeyValueStore::OpenOrFallback(path_, &note);
    ASSERT_NE(store, nullptr);
    // A damaged file is recoverable, so the result is a file store at the requested path and not
    // the in-memory fallback.
    EXPECT_EQ(store->Path(), path_);
    EXPECT_FALSE(note.empty());
    EXPECT_EQ(note, store->RecoveryNote());

    store.reset();
    // The note pointer may be null when the caller does not want the text. The second open also
    // shows that the recovery is not reported again.
    auto clean = KeyValueStore::OpenOrFallback(path_, nullptr);
    EXPECT_TRUE(clean->RecoveryNote().empty());
}

TEST_F(StoreDirTest, MissingParentFoldersAreCreated) {
    // Neither "a" nor "a/b" exists, so Open has to create two levels.
    const std::string nested = (dir_ / "a" / "b" / "prefs.db").string();
    Result<std::unique_ptr<KeyValueStore>> opened = KeyValueStore::Open(nested);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    EXPECT_TRUE(opened.value()->SetInt("x", 1).ok());
    EXPECT_TRUE(fs::exists(nested));
}

// The committed value of `key`, read on a connection of its own.
std::string OnDisk(const std::string& path, const char* key) {
    sqlite3* db = nullptr;
    // Stays as it is when the file, the table or the row cannot be read. A test can therefore tell
    // an absent key from a stored value, as long as it does not store this very text.
    std::string out = "<missing>";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            // SQLITE_STATIC makes SQLite use the caller's bytes without a copy; the key outlives
            // the statement, which is finalized below.
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                // Takes pointer and length together, so NUL bytes in the value are kept. The copy
                // is made before finalize frees the column.
                out.assign(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                           size_t(sqlite3_column_bytes(stmt, 0)));
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

TEST_P(StoreSemanticsTest, DeferredValuesAreReadAtOnceAsText) {
    auto store = Make();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("Game_A", 1).ok());
    const std::string big(100000, 'v');
    // Fifty large values for one key in quick succession. Each must be readable at once, whether
    // or not the background writer has reached it yet.
    for (int i = 0; i < 50; ++i) {
        const std::string value = big + std::to_string(i);
        ASSERT_TRUE(store->SetStringDeferred("Game_Key_Info", value).ok());
        ASSERT_EQ(store->GetString("Game_Key_Info"), value);
    }
    EXPECT_TRUE(store->HasKey("Game_Key_Info"));
    // A deferred value counts as text, so reads of another type give their fallback, just as with
    // a committed string.
    EXPECT_EQ(store->GetInt("Game_Key_Info", 7), 7);
    EXPECT_EQ(store->GetFloat("Game_Key_Info", 2.5f), 2.5f);
    // The listing merges pending and committed keys in sorted order without duplicates, and must
    // look the same before and after the flush.
    EXPECT_EQ(store->KeysWithPrefix("Game"), (std::vector<std::string>{"Game_A", "Game_Key_Info"}));
    ASSERT_TRUE(store->Flush().ok());
    EXPECT_EQ(store->KeysWithPrefix("Game"), (std::vector<std::string>{"Game_A", "Game_Key_Info"}));
    // Only the file store has something on disk. The last loop index is 49, so that is the value
    // the flush must have left there.
    if (GetParam()) {
        EXPECT_EQ(OnDisk(path_, "Game_Key_Info"), big + "49");
    }
}

// The writer commits while keys are listed: a deferred key is listed whether
// it is still pending or has just been committed. A long listing (many keys)
// makes a commit land inside one within a few of the writer's intervals.
TEST_F(StoreDirTest, ADeferredKeyIsListedWhileTheWriterCommitsIt) {
    auto store = OpenOk();
    ASSERT_NE(store, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < 60000; ++i)
        names.push_back("Game_" + std::to_string(i));
    std::vector<KeyValueStore::KeyText> many;
    for (const std::string& name : names)
        many.push_back({name, "v"});
    ASSERT_TRUE(store->SetStringsDeferred(many).ok());
    ASSERT_TRUE(store->Flush().ok());
    for (int i = 0; i < 100; ++i) {
        const std::string key = "Game_new_" + std::to_string(i);
        ASSERT_TRUE(store->SetStringDeferred(key, "v").ok());
        const std::vector<std::string> keys = store->KeysWithPrefix("Game_");
        ASSERT_TRUE(std::binary_search(keys.begin(), keys.end(), key)) << "after " << i;
    }
}

// A later direct write or delete wins over a deferred value, on disk too:
// the writer never commits the older value after it.
TEST_F(StoreDirTest, DirectWritesAndDeletesReplaceDeferredValues) {
    {
        auto store = OpenOk();
        ASSERT_NE(store, nullptr);
        // Three pairs on three keys: a deferred text followed by a direct text, by a value of
        // another type and by a delete.
        ASSERT_TRUE(store->SetStringDeferred("a", "deferred").ok());
        ASSERT_TRUE(store->SetString("a", "direct").ok());
        ASSERT_TRUE(store->SetStringDeferred("b", "deferred").ok());
        ASSERT_TRUE(store->SetInt("b", 3).ok());
        ASSERT_TRUE(store->SetStringDeferred("c", "deferred").ok());
        ASSERT_TRUE(store->DeleteKey("c").ok());
        EXPECT_EQ(store->GetString("a"), "direct");
        EXPECT_EQ(store->GetInt("b"), 3);
        EXPECT_FALSE(store->HasKey("c"));
        // The flush makes any pending write land before the disk is read. A stale "deferred" value
        // would show up here.
        ASSERT_TRUE(store->Flush().ok());
        EXPECT_EQ(OnDisk(path_, "a"), "direct");
        EXPECT_EQ(OnDisk(path_, "c"), "<missing>");

        // DeleteAll has to discard the pending "d" too, while "e", deferred after it, must
        // survive. No flush follows, so closing the store has to commit "e".
        ASSERT_TRUE(store->SetStringDeferred("d", "deferred").ok());
        ASSERT_TRUE(store->DeleteAll().ok());
        EXPECT_TRUE(store->KeysWithPrefix("").empty());
        ASSERT_TRUE(store->SetStringDeferred("e", "late").ok());
    }
    auto store = OpenOk();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->KeysWithPrefix(""), std::vector<std::string>{"e"});
    EXPECT_EQ(store->GetString("e"), "late");
}

// Closing the store or exiting the process commits what is pending; a
// process killed before the writer ran leaves the last committed value.
TEST_F(StoreDirTest, DeferredValuesSurviveCloseAndExit) {
    {
        auto store = OpenOk();
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetString("Game_Key_Info", "committed").ok());
        // No Flush is called; leaving the block destroys the store, and that alone must write the
        // value.
        ASSERT_TRUE(store->SetStringDeferred("closed", "at close").ok());
    }
    EXPECT_EQ(OnDisk(path_, "closed"), "at close");

    // Runs twenty deferred writes to one key in a child and ends it by _exit when crash is true,
    // otherwise by std::exit. Gives the exit code, or -1 if the child did not exit normally.
    auto runChild = [&](bool crash) {
        const pid_t child = fork();
        if (child == 0) {
            auto opened = KeyValueStore::Open(path_);
            if (!opened.ok())
                _exit(3);
            // The store is not destroyed in either case. In the std::exit run the pending value
            // must therefore be committed by something that runs at process exit.
            KeyValueStore* store = opened.value().release();
            for (int i = 0; i < 20; ++i) {
                if (!store->SetStringDeferred("Game_Key_Info", "v" + std::to_string(i)).ok())
                    _exit(4);
            }
            if (crash)
                _exit(0);
            // Runs exit handlers, which _exit skips; that is the only difference between the two
            // runs.
            std::exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(runChild(false), 0);
    // The last of the twenty values, i = 19, replaces the earlier ones.
    EXPECT_EQ(OnDisk(path_, "Game_Key_Info"), "v19");

    ASSERT_EQ(runChild(true), 0);
    auto store = OpenOk();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->RecoveryNote().empty());
    // How far the writer got before _exit is a matter of timing. Any "v" value is fine: one from
    // this run, or the "v19" that the run before had committed.
    const std::string left = store->GetString("Game_Key_Info");
    EXPECT_TRUE(left == "v19" || (left.size() >= 2 && left[0] == 'v')) << left;
    EXPECT_EQ(store->GetString("closed"), "at close");
}

// While another connection holds the write lock the writer's commit fails:
// the failure is reported once, the value stays readable and pending, and it
// lands once the lock is gone.
TEST_F(StoreDirTest, AFailedDeferredCommitIsReportedAndRetried) {
    auto store = OpenOk();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetString("k", "old").ok());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // Takes the write lock at once, not at the first write, so the store's next commit is sure to
    // find it held.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // This succeeds because it only queues the value; the failed commit comes out in Flush.
    ASSERT_TRUE(store->SetStringDeferred("k", "new").ok());
    const Status failed = store->Flush();
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.error().message.find("cannot store key \"k\""), std::string::npos)
        << failed.error().message;
    EXPECT_EQ(store->GetString("k"), "new");
    // In WAL mode readers are not blocked by a writer, so the disk can be read while the lock is
    // held. It still has the old value, though the store already answers with the new one.
    EXPECT_EQ(OnDisk(path_, "k"), "old");
    // Reported once: the next deferred write has nothing new to report.
    EXPECT_TRUE(store->SetStringDeferred("k", "newer").ok());

    // Frees the lock without changing anything. By now "newer" has replaced "new" as the pending
    // value, so one successful flush writes "newer" and "new" is never stored.
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    ASSERT_TRUE(store->Flush().ok());
    EXPECT_EQ(OnDisk(path_, "k"), "newer");
}

// A store as the earlier code left it (schema made by hand here) opens
// clean, keeps its values and takes deferred writes.
TEST_F(StoreDirTest, AStoreFromEarlierCodeTakesDeferredWrites) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // The application id and version in the file are what let the store accept it as its own. The
    // type column holds 1 for the value read back by GetString and 2 for the one read by GetInt.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL;"
                           "PRAGMA application_id=1131374958;PRAGMA user_version=1;"
                           "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                           "NULL, value);"
                           "INSERT INTO kv VALUES('Game_Key_Info', 1, '{\"Level\":2}');"
                           "INSERT INTO kv VALUES('coins', 2, 5);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        auto store = OpenOk();
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->RecoveryNote().empty());
        EXPECT_EQ(store->GetString("Game_Key_Info"), "{\"Level\":2}");
        // Closed without a flush, so the deferred value must reach the existing table when the
        // store is destroyed.
        ASSERT_TRUE(store->SetStringDeferred("Game_Key_Info", "{\"Level\":3}").ok());
    }
    auto store = OpenOk();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->RecoveryNote().empty());
    EXPECT_EQ(store->GetString("Game_Key_Info"), "{\"Level\":3}");
    EXPECT_EQ(store->GetInt("coins"), 5);
}

TEST_P(StoreSemanticsTest, CopyKeyKeepsTypeAndValueAndSameValueComparesBoth) {
    auto store = Make();
    ASSERT_TRUE(store->SetInt("n", 5).ok());
    ASSERT_TRUE(store->SetString("t", "5").ok());
    ASSERT_TRUE(store->SetFloat("f", 5.f).ok());
    // The copy keeps the type as well as the value: GetString on it gives the fallback, not "5".
    ASSERT_TRUE(store->CopyKey("n", "n.copy").ok());
    EXPECT_EQ(store->GetInt("n.copy"), 5);
    EXPECT_EQ(store->GetString("n.copy", "none"), "none");
    EXPECT_TRUE(store->SameValue("n", "n.copy"));
    // An integer 5, a text "5" and a float 5 are three different values here, since the type is
    // compared along with the content.
    EXPECT_FALSE(store->SameValue("n", "t"));
    EXPECT_FALSE(store->SameValue("n", "f"));
    EXPECT_FALSE(store->SameValue("n", "missing"));

    ASSERT_TRUE(store->SetString("n.copy", "other").ok());
    // The target already exists with other content; the copy replaces it whole.
    ASSERT_TRUE(store->CopyKey("t", "n.copy").ok());
    EXPECT_EQ(store->GetString("n.copy"), "5");
    EXPECT_TRUE(store->SameValue("t", "n.copy"));

    // A missing source is an error, and the target must not be created as a side effect.
    EXPECT_FALSE(store->CopyKey("missing", "x").ok());
    EXPECT_FALSE(store->HasKey("x"));
}

// Values written by other code or damaged on disk are shown as they are, so
// that a log line says what was found, not what a typed Get made of it.
TEST_F(StoreDirTest, ShownValueWritesWhatIsStoredForALog) {
    auto store = OpenOk();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("int", -7).ok());
    ASSERT_TRUE(store->SetFloat("float", 2.5f).ok());
    ASSERT_TRUE(store->SetString("text", "1").ok());
    ASSERT_TRUE(store->SetString("quote", "a\"b\\c\n").ok());
    ASSERT_TRUE(store->SetString("empty", "").ok());
    ASSERT_TRUE(store->SetString("long", std::string(1 << 20, 'x')).ok());
    // A two-byte letter across the cut.
    ASSERT_TRUE(
        store->SetString("utf8", std::string(engine::kQuotedBytes - 1, 'x') + "\xC3\xA9yz").ok());
    ASSERT_TRUE(store->SetInt("wide", 0).ok());
    ASSERT_TRUE(store->SetInt("null", 0).ok());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE kv SET value = 4611686018427387904 WHERE key = 'wide';"
                           "UPDATE kv SET value = NULL WHERE key = 'null'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    const std::map<std::string, std::string> shown = {
        {"int", "-7"},
        {"float", "2.5"},
        {"text", "\"1\""},
        {"quote", "\"a\\\"b\\\\c\\x0A\""},
        {"empty", "\"\""},
        {"long", "\"" + std::string(engine::kQuotedBytes, 'x') + "\"... (cut from 1048576 bytes)"},
        {"utf8", "\"" + std::string(engine::kQuotedBytes - 1, 'x') + "\"... (cut from " +
                     std::to_string(engine::kQuotedBytes + 3) + " bytes)"},
        {"wide", "4611686018427387904"},
        {"null", "NULL"},
        {"missing", "(nothing)"},
    };
    for (const auto& [key, expected] : shown)
        EXPECT_EQ(store->ShownValue(key), expected) << key;
    // Values no typed Get can take read as the fallback, never as 0.
    EXPECT_EQ(store->GetInt("wide", 3), 3);
    EXPECT_EQ(store->GetInt("null", 3), 3);
    EXPECT_EQ(store->GetInt("float", 3), 3);
    ASSERT_TRUE(store->SetFloat("nullFloat", 1.f).ok());
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE kv SET value = NULL WHERE key = 'nullFloat'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(store->GetFloat("nullFloat", 3.f), 3.f);
}

// A process that wrote `values` and died without closing the store, so that
// the commits are still in its -wal file.
void LeaveInLog(const std::string& path,
                const std::vector<std::pair<std::string, std::string>>& values) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto opened = KeyValueStore::Open(path);
        if (!opened.ok())
            _exit(3);
        KeyValueStore* store = opened.value().release();
        for (const auto& [key, value] : values) {
            // Each call commits on its own, so the log holds the values in list order, and a key
            // listed twice is there in an older and a newer version.
            if (!store->SetString(key, value).ok())
                _exit(4);
        }
        // Closing would copy the log into the database and remove it; leaving through _exit keeps
        // the commits where the test needs them.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
}

// Names the two keys worth rescuing from a damaged store, each with a check that its text must
// pass. Here the check only asks for a leading "{", so "not a record" is refused.
StoreOpenOptions GameSalvage() {
    StoreOpenOptions options;
    options.salvage.push_back(
        {"Game_Key_Info", [](std::string_view t) { return t.starts_with("{"); }});
    options.salvage.push_back(
        {"Lox-MusicInfo", [](std::string_view t) { return t.starts_with("{"); }});
    return options;
}

// The save record of a played game is large and rewritten often; its last
// commits sit in the log. Whatever happened to the database file, the log
// is set aside untouched and the records it holds are carried over.
TEST_F(StoreDirTest, ALogBesideABadOrMissingDatabaseIsSetAsideAndItsRecordsCarriedOver) {
    // More than 20000 bytes, so the value does not fit on one ordinary page and the rescue has to
    // put it together from several pieces of the log.
    const std::string record = "{\"Level\":7,\"pad\":\"" + std::string(20000, 'p') + "\"}";
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*damage)(const std::string& path);
    };
    const Case cases[] = {
        {"emptied", [](const std::string& p) { fs::resize_file(p, 0); }},
        {"overwritten", [](const std::string& p) { WriteBytes(p, std::string(4096, '\xAB')); }},
        {"removed", [](const std::string& p) { fs::remove(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both listed keys are written twice, so picking the first version found would give
        // "Level" 1 or the refused text. The key "other" is in the log but not on the rescue list.
        LeaveInLog(path_, {{"Game_Key_Info", "{\"Level\":1}"},
                           {"Lox-MusicInfo", "not a record"},
                           {"other", "x"},
                           {"Game_Key_Info", record},
                           {"Lox-MusicInfo", "{\"BGValue\":0.5}"}});
        c.damage(path_);
        // Both files are read before the open, which is about to move them.
        const std::string mainBytes = fs::exists(path_) ? ReadBytes(path_) : "";
        const std::string walBytes = ReadBytes(path_ + "-wal");
        // Makes sure that the record really is in the log; otherwise the test would prove nothing
        // about the rescue.
        ASSERT_GT(walBytes.size(), record.size());

        warnings_.clear();
        auto opened = KeyValueStore::Open(path_, GameSalvage());
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        auto& store = *opened.value();
        const std::string aside = path_ + ".damaged-20240506-070809";
        // In the "removed" case there was no main file, so only the log has a copy set aside.
        if (std::string(c.name) != "removed") {
            EXPECT_EQ(ReadBytes(aside), mainBytes);
        }
        EXPECT_EQ(ReadBytes(aside + "-wal"), walBytes);
        EXPECT_EQ(store.GetString("Game_Key_Info"), record);
        EXPECT_EQ(store.GetString("Lox-MusicInfo"), "{\"BGValue\":0.5}");
        // Only the keys named in the options are carried over, even when others are readable.
        EXPECT_FALSE(store.HasKey("other"));
        EXPECT_NE(store.RecoveryNote().find(aside), std::string::npos) << store.RecoveryNote();
        EXPECT_NE(store.RecoveryNote().find("\"Game_Key_Info\" and \"Lox-MusicInfo\" carried over"),
                  std::string::npos)
            << store.RecoveryNote();
        // One open gives one warning, with the same text as the note, however many files and
        // records were involved.
        EXPECT_EQ(warnings_, std::vector<std::string>{store.RecoveryNote()});
        opened.value().reset();

        // Opened without rescue options: the records must have been written to the new file and
        // not just held in memory.
        auto again = OpenOk();
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->RecoveryNote().empty());
        EXPECT_EQ(again->GetString("Game_Key_Info"), record);
        again.reset();
        // Removes the files set aside, so the next case gets the same name from the fixed clock.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
}

// A crash in the middle of a commit leaves its last frames torn: what the
// log committed before them is still carried over, the torn one is not.
TEST_F(StoreDirTest, ATornLastCommitInTheLogLeavesTheEarlierCommitsToCarryOver) {
    const std::string record = "{\"Level\":3,\"pad\":\"" + std::string(9000, 'q') + "\"}";
    // Three commits in order: a text the check refuses, the good record, and a good value for the
    // first key. Only the third will be torn.
    LeaveInLog(path_, {{"Lox-MusicInfo", "not a record"},
                       {"Game_Key_Info", record},
                       {"Lox-MusicInfo", "{\"IsShake\":false}"}});
    fs::resize_file(path_, 0);
    // A log frame is a short header plus a whole database page, so cutting 100 bytes makes the
    // last frame incomplete and its commit invalid.
    fs::resize_file(path_ + "-wal", fs::file_size(path_ + "-wal") - 100);

    auto opened = KeyValueStore::Open(path_, GameSalvage());
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    EXPECT_EQ(opened.value()->GetString("Game_Key_Info"), record);
    // With the third commit gone, the newest intact value of this key is "not a record". The check
    // refuses that, so the key is absent.
    EXPECT_FALSE(opened.value()->HasKey("Lox-MusicInfo"));
}

// An index that no longer matches its table passes SQLite's quick check, yet
// a lookup through it misses the save record: such a store counts as
// damaged, and the record is salvaged by reading the table itself.
TEST_F(StoreDirTest, AnIndexThatMissesItsRowsIsDamageAndTheRecordIsSalvagedFromTheTable) {
    const std::string record = R"({"Coins":417})";
    {
        auto opened = KeyValueStore::Open(path_, GameSalvage());
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        ASSERT_TRUE(opened.value()->SetString("Game_Key_Info", record).ok());
        ASSERT_TRUE(opened.value()->SetInt("coins", 417).ok());
    }
    // Checkpointed into the database file, then its index entry of the
    // record renamed in place: the order of the index is kept.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                                 "sqlite_schema WHERE type = 'index' AND tbl_name = 'kv'",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const int64_t root = sqlite3_column_int64(stmt, 0);
    const int64_t pageSize = sqlite3_column_int64(stmt, 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    std::string bytes = ReadBytes(path_);
    const size_t page = size_t((root - 1) * pageSize);
    const size_t at = bytes.find("Game_Key_Info", page);
    ASSERT_LT(at, page + size_t(pageSize));
    bytes[at + 12] = 'n';
    WriteBytes(path_, bytes);

    auto opened = KeyValueStore::Open(path_, GameSalvage());
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    KeyValueStore& store = *opened.value();
    EXPECT_EQ(ReadBytes(path_ + ".damaged-20240506-070809"), bytes);
    EXPECT_NE(store.RecoveryNote().find("integrity"), std::string::npos) << store.RecoveryNote();
    EXPECT_EQ(store.GetString("Game_Key_Info"), record);
    EXPECT_TRUE(store.SetString("fuzz.key", "value").ok());
}

TEST_F(StoreDirTest, ADamagedStoreWithNothingUsableSaysSo) {
    // Readable, but the check refuses the record.
    LeaveInLog(path_, {{"Game_Key_Info", "[not an object]"}});
    fs::resize_file(path_, 0);
    auto opened = KeyValueStore::Open(path_, GameSalvage());
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    EXPECT_FALSE(opened.value()->HasKey("Game_Key_Info"));
    // The note must say that the rescue failed, so that the loss is not silent.
    EXPECT_NE(opened.value()->RecoveryNote().find("nothing could be carried over"),
              std::string::npos)
        << opened.value()->RecoveryNote();
}

// A folder that refuses writes even to the superuser: a read-only tmpfs
// mount when the tests may mount, else mode bits for an ordinary user.
class ReadOnlyStoreTest : public StoreDirTest {
protected:
    void SetUp() override {
        StoreDirTest::SetUp();
        mountDir_ = dir_ / "mnt";
        fs::create_directories(mountDir_);
        // The superuser is not held back by mode bits, so only a read-only mount can refuse the
        // writes. Other users go on with the plain folder.
        if (geteuid() == 0) {
            // The small size also serves the full-disk test, which has to fill this mount.
            if (::mount("tmpfs", mountDir_.c_str(), "tmpfs", 0, "size=4m") != 0)
                GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
            mounted_ = true;
        }
        // Points the inherited OpenOk and path_ into the folder that can be locked; this must
        // follow the base SetUp, which sets path_ first.
        path_ = (mountDir_ / "prefs.db").string();
    }
    // Write access comes back first, then the mount goes, and only then can the base class delete
    // the folder, since an active mount point cannot be removed.
    void TearDown() override {
        MakeWritable();
        if (mounted_)
            ::umount2(mountDir_.c_str(), MNT_DETACH);
        StoreDirTest::TearDown();
    }
    void MakeReadOnly() {
        if (mounted_) {
            // Linux refuses this remount while a file there is open for writing, so a store must
            // be closed before the call.
            ASSERT_EQ(::mount(nullptr, mountDir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr),
                      0)
                << std::strerror(errno);
        } else {
            // Read and execute still allow listing the folder and opening its files, but not
            // creating or removing entries.
            fs::permissions(mountDir_, fs::perms::owner_read | fs::perms::owner_exec);
        }
    }
    void MakeWritable() {
        if (mounted_)
            ::mount(nullptr, mountDir_.c_str(), nullptr, MS_REMOUNT, nullptr);
        else
            fs::permissions(mountDir_, fs::perms::owner_all);
    }
    // Every file of the folder with its bytes.
    std::map<std::string, std::string> Files() const {
        // A map from name to bytes, so two snapshots compare equal only if no file was added,
        // removed, renamed or changed.
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(mountDir_))
            out[e.path().filename().string()] = ReadBytes(e.path());
        return out;
    }

    fs::path mountDir_;
    // Decides how the folder is locked and unlocked, and which system error text the tests expect.
    bool mounted_ = false;
};

TEST_F(ReadOnlyStoreTest, AStoreInAReadOnlyFolderIsReadAndNothingOnDiskChanges) {
    // After a clean close the values are in the main file; after a crash they are in the log,
    // which must then be read without writing beside it.
    for (bool crashed : {false, true}) {
        SCOPED_TRACE(crashed ? "left by a crash" : "closed");
        // The round before left the folder locked, so it has to be opened up before its files can
        // be cleared.
        MakeWritable();
        for (const auto& e : fs::directory_iterator(mountDir_))
            fs::remove_all(e.path());
        if (crashed) {
            LeaveInLog(path_, {{"Game_Key_Info", "{\"Level\":4}"}});
        } else {
            auto store = OpenOk();
            ASSERT_NE(store, nullptr);
            ASSERT_TRUE(store->SetString("Game_Key_Info", "{\"Level\":4}").ok());
            ASSERT_TRUE(store->SetInt("coins", 9).ok());
        }
        // Taken before the lock and compared at the end of the round.
        const auto before = Files();
        MakeReadOnly();

        warnings_.clear();
        std::string note;
        auto store = KeyValueStore::OpenOrFallback(path_, &note);
        // The real path and not ":memory:", since the stored values are read from the file even
        // though nothing can be saved.
        EXPECT_EQ(store->Path(), path_);
        EXPECT_EQ(store->GetString("Game_Key_Info"), "{\"Level\":4}");
        // The crashed child stored only the record, so "coins" gives the fallback 0 there and 9
        // after the clean close.
        EXPECT_EQ(store->GetInt("coins"), crashed ? 0 : 9);
        EXPECT_EQ(store->SavingProblem(),
                  mounted_ ? "the data folder is read-only"
                           : "the data folder may not be written (permission refused)");
        EXPECT_NE(note.find(mounted_ ? "Read-only file system" : "Permission denied"),
                  std::string::npos)
            << note;
        // Opening gives a single warning that equals the note, not one per failed attempt.
        EXPECT_EQ(warnings_, std::vector<std::string>{note});
        // The run goes on in memory.
        EXPECT_TRUE(store->SetStringDeferred("Game_Key_Info", "{\"Level\":5}").ok());
        EXPECT_TRUE(store->Flush().ok());
        EXPECT_EQ(store->GetString("Game_Key_Info"), "{\"Level\":5}");
        // The store is closed before the comparison, because closing is when pending values would
        // otherwise be written.
        store.reset();
        EXPECT_EQ(Files(), before);
    }
}

TEST_F(ReadOnlyStoreTest, AnEmptyReadOnlyFolderNamesTheRefusalOnce) {
    MakeReadOnly();
    Result<std::unique_ptr<KeyValueStore>> opened = KeyValueStore::Open(path_);
    ASSERT_FALSE(opened.ok());
    // The expected text depends on how the folder refuses: a read-only mount and missing
    // permission are different system errors.
    const std::string cause = mounted_ ? "Read-only file system" : "Permission denied";
    EXPECT_NE(opened.error().message.find(cause), std::string::npos) << opened.error().message;
    // The store file does not exist either, but that is only a consequence. The message must give
    // the refusal and not the missing file.
    EXPECT_EQ(opened.error().message.find("No such file"), std::string::npos);

    warnings_.clear();
    std::string note;
    auto store = KeyValueStore::OpenOrFallback(path_, &note);
    // With no file to read there is nothing to show, so the store is in memory, unlike the case of
    // an existing file in a read-only folder.
    EXPECT_EQ(store->Path(), ":memory:");
    EXPECT_NE(note.find(cause), std::string::npos) << note;
    EXPECT_FALSE(store->SavingProblem().empty());
    EXPECT_EQ(warnings_, std::vector<std::string>{note});
}

TEST_F(ReadOnlyStoreTest, AFullDiskIsNamedAsTheCauseAndClearsOnceWritesWorkAgain) {
    if (!mounted_)
        GTEST_SKIP() << "needs a small mount to fill";
    auto store = OpenOk();
    ASSERT_NE(store, nullptr);
    // A small write before the disk fills, so the file and its table already exist and later
    // failures come from space alone.
    ASSERT_TRUE(store->SetString("Game_Key_Info", "{}").ok());
    {
        std::ofstream filler(mountDir_ / "filler", std::ios::binary);
        const std::string block(65536, 'f');
        // Writes until the small mount refuses more, which puts the stream in a failed state and
        // ends the loop. The inner block then closes the file.
        while (filler.write(block.data(), block.size()))
            ;
    }
    // 512 KiB, far more than the little room that may be left, yet it fits easily in 4 MiB once
    // the filler is gone.
    const std::string big(512 * 1024, 'b');
    EXPECT_FALSE(store->SetString("direct", big).ok());
    EXPECT_EQ(store->SavingProblem(), "the disk is full");
    // Queued without an error, because the disk is only touched by the commit. The flush then
    // gives the same cause as the direct write did.
    ASSERT_TRUE(store->SetStringDeferred("Game_Key_Info", big).ok());
    EXPECT_FALSE(store->Flush().ok());
    EXPECT_EQ(store->SavingProblem(), "the disk is full");

    fs::remove(mountDir_ / "filler");
    const Status direct = store->SetString("direct", "fits");
    EXPECT_TRUE(direct.ok()) << direct.error().message;
    // A retry made while the disk was still full may be reported first.
    Status flushed = store->Flush();
    if (!flushed.ok())
        flushed = store->Flush();
    EXPECT_TRUE(flushed.ok()) << flushed.error().message;
    // The large deferred value was kept through the failures and has now been committed, without
    // being set again.
    EXPECT_EQ(OnDisk(path_, "Game_Key_Info"), big);
    EXPECT_EQ(store->SavingProblem(), "");
}

// Values stored together reach the disk together: a process killed at any
// moment leaves the pair from one call, never one newer than the other.
TEST_F(StoreDirTest, ValuesDeferredTogetherSurviveACrashTogether) {
    for (int round = 0; round < 8; ++round) {
        const pid_t child = fork();
        if (child == 0) {
            auto opened = KeyValueStore::Open(path_);
            if (!opened.ok())
                _exit(3);
            KeyValueStore* store = opened.value().release();
            // The run lasts 150 ms in the first round and 430 ms in the eighth (150 + 40 * 7), so
            // the child ends at different points of the writer's work.
            const auto until =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(150 + 40 * round);
            for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
                // Both keys get the same text, for example "3:120" for round 3 and step 120, so a
                // difference between them exposes a pair that was split.
                const std::string v = std::to_string(round) + ":" + std::to_string(i);
                const KeyValueStore::KeyText pair[] = {{"record", v}, {"meter", v}};
                // One call for the two values is what makes them a unit; two separate deferred
                // writes could be committed apart.
                if (!store->SetStringsDeferred(pair).ok())
                    _exit(4);
            }
            // Ends the process with the writer possibly in the middle of a commit and without the
            // flush that a normal exit would bring.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        auto store = OpenOk();
        ASSERT_NE(store, nullptr);
        // Two missing values would also compare equal, so at least one pair must have reached the
        // disk.
        EXPECT_FALSE(store->GetString("record").empty());
        EXPECT_EQ(store->GetString("record"), store->GetString("meter"));
    }
}

}  // namespace
}  // namespace engine
