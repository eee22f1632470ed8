// The store's writer where there are no threads (the browser page): deferred
// values are committed by the call that writes them, run here natively.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/detail/StorePlatform.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The committed text of `key` as another connection reads it.
std::string Committed(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    std::string out = "<none>";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &s, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW)
                out.assign(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                           static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

class InlineWriterTest : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kvstore-inline-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        path_ = (dir_ / "prefs.sqlite").string();
        detail::SetInlineCommitsForTesting(true);
        Log::SetEnabled(false);
    }
    void TearDown() override {
        Log::SetEnabled(true);
        detail::SetInlineCommitsForTesting(std::nullopt);
        fs::remove_all(dir_);
    }
    std::unique_ptr<KeyValueStore> Open() {
        auto r = KeyValueStore::Open(path_);
        EXPECT_TRUE(r.ok()) << r.error().message;
        return r.ok() ? std::move(r).value() : nullptr;
    }
    // Holds the store's write lock from another connection until released.
    void Lock() {
        ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &other_, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void Unlock() {
        sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other_);
        other_ = nullptr;
    }

    fs::path dir_;
    std::string path_;
    sqlite3* other_ = nullptr;
};

TEST_F(InlineWriterTest, DeferredValuesAreCommittedBeforeTheCallReturns) {
    auto store = Open();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetStringDeferred("Game_Key_Info", "{\"Level\":2}").ok());
    EXPECT_EQ(Committed(path_, "Game_Key_Info"), "{\"Level\":2}");
    const KeyValueStore::KeyText both[] = {{"a", "1"}, {"b", "2"}};
    ASSERT_TRUE(store->SetStringsDeferred(both).ok());
    EXPECT_EQ(Committed(path_, "a"), "1");
    EXPECT_EQ(Committed(path_, "b"), "2");
    EXPECT_TRUE(store->Flush().ok());
}

// The failed commit is reported once, by the next call; the value stays
// readable and pending; a deferred write within the retry delay does not
// try again (each try may wait on the lock), Flush does, and so does closing.
TEST_F(InlineWriterTest, AFailedCommitIsReportedByTheNextCallAndRetried) {
    auto store = Open();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetString("k", "old").ok());
    Lock();
    EXPECT_TRUE(store->SetStringDeferred("k", "new").ok());
    const Status failed = store->Flush();
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.error().message.find("cannot store key \"k\""), std::string::npos)
        << failed.error().message;
    EXPECT_EQ(store->GetString("k"), "new");
    EXPECT_EQ(Committed(path_, "k"), "old");
    EXPECT_FALSE(store->SavingProblem().empty());

    EXPECT_TRUE(store->SetStringDeferred("k", "newer").ok());
    Unlock();
    EXPECT_EQ(Committed(path_, "k"), "old");
    ASSERT_TRUE(store->Flush().ok());
    EXPECT_EQ(Committed(path_, "k"), "newer");
    EXPECT_TRUE(store->SavingProblem().empty());

    Lock();
    EXPECT_TRUE(store->SetStringDeferred("k", "at close").ok());
    Unlock();
    store.reset();
    EXPECT_EQ(Committed(path_, "k"), "at close");
}

// The page copies the save folder whole after commits, so the log is
// checkpointed far sooner than the writer thread does it.
TEST_F(InlineWriterTest, TheLogStaysShortUnderFrequentSaves) {
    auto store = Open();
    ASSERT_NE(store, nullptr);
    const std::string value(8000, 'x');
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(store->SetStringDeferred("Game_Key_Info", value + std::to_string(i)).ok());
    EXPECT_EQ(Committed(path_, "Game_Key_Info"), value + "399");
    std::error_code ec;
    const auto wal = fs::file_size(path_ + "-wal", ec);
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_LT(wal, 1u << 20);
}

}  // namespace
}  // namespace engine
