/*
 * Checks that the SQLite-backed event log keeps every event through reopening, damaged files,
 * refused writes and a full disk. Record only queues a row; the tests show rows reaching the file
 * on the next frame, when the queue is full, or when the log is closed. A file that cannot be used
 * is moved aside, and when no file can be written the log goes on in memory and names the cause in
 * its recovery note. Each test works in its own temporary folder with a pinned clock and collects
 * the warnings.
 */
#include "engine/sdk/SdkEventLog.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so that comparing a file before and after a move is exact to the byte.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class SdkEventLogTest : public testsupport::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        std::string pattern = (fs::temp_directory_path() / "coin-sdklog-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name only
        // after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = (dir / "analytics.sqlite").string();
        // The fixed time has a part below one second, 250 ms, so a timestamp cut to whole seconds
        // would be noticed.
        engine::DateTime::SetNowOverride(
            [] { return engine::DateTime::FromLocal(2026, 12, 23, 10, 0, 0, 250); });
        sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Warning)
                warnings.emplace_back(text);
        });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        // The override is global, so it has to go before another test runs. The error_code
        // overloads below keep cleanup from throwing if something cannot be removed.
        engine::DateTime::SetNowOverride(nullptr);
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
        CoreFixture::TearDown();
    }

    // Other files in the folder than the database itself and its companions.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            // Files moved aside carry one of these marks in their name; the database and its -wal
            // and -shm companions have neither and are left out.
            if (name.find(".damaged-") != std::string::npos ||
                name.find(".foreign-") != std::string::npos)
                out.push_back(e.path());
        }
        return out;
    }

    fs::path dir;
    std::string path;
    int sink = 0;
    std::vector<std::string> warnings;
};

// Covers the values that are easy to lose in storage: quotes, a line break and non-ASCII text, an
// integer of 2^53 + 1 that a double cannot hold, a whole number that must stay a double, and a
// null.
engine::EventParams Mixed() {
    engine::EventParams p;
    p.Set("UUID", "0123abcd");
    p.Set("quote", "say \"hi\"\n\u00e9\u4e2d");
    p.Set("LoginDay", 3);
    p.Set("big", int64_t(9007199254740993));
    p.Set("AdsRevenue", 0.1);
    p.Set("whole", 2.0);
    p.Set("flag", true);
    p.Set("off", false);
    p.Set("nothing", engine::EventValue());
    return p;
}

TEST_F(SdkEventLogTest, KeepsEveryEventWithTypedParametersAndTimeAcrossReopen) {
    // One tick is 100 ns, so 10,000 ticks make one millisecond.
    const int64_t expectedMs =
        engine::DateTime::FromLocal(2026, 12, 23, 10, 0, 0, 250).ToUnixTimeTicks() / 10'000;
    {
        auto log = engine::SdkEventLog::Open(path);
        ASSERT_TRUE(log->IsPersistent()) << log->RecoveryNote();
        // No frame runs inside this block, so the three rows reach the file only because closing
        // the log writes what is still queued.
        log->Record("analytics", "GameEnd", Mixed());
        log->Record("attribution", "gend01", engine::EventParams{{"levelId", "5"}});
        log->Record("analytics", "ads_rew_loading", {});
    }
    auto log = engine::SdkEventLog::Open(path);
    EXPECT_TRUE(log->RecoveryNote().empty());
    const auto all = log->Events();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].source, "analytics");
    EXPECT_EQ(all[0].name, "GameEnd");
    EXPECT_EQ(all[0].unixMs, expectedMs);
    EXPECT_EQ(all[0].params, Mixed());
    EXPECT_EQ(all[0].params.Find("whole")->type(), engine::EventValue::Type::Double);
    EXPECT_EQ(all[0].params.Find("big")->AsInt(), 9007199254740993);
    EXPECT_TRUE(all[2].params.empty());

    const auto attribution = log->Events("attribution");
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(attribution[0].name, "gend01");
    EXPECT_EQ(attribution[0].params.Find("levelId")->AsText(), "5");
}

TEST_F(SdkEventLogTest, QueuedRowsReachTheFileOnTheNextFrame) {
    auto log = engine::SdkEventLog::Open(path);
    log->Record("analytics", "first", {});
    // A second log on the same path sees only what is in the file, not the first one's queue, so
    // it shows exactly when rows are written.
    auto reader = engine::SdkEventLog::Open(path);
    EXPECT_TRUE(reader->Events().empty());
    Frames(1);
    ASSERT_EQ(reader->Events().size(), 1u);
    EXPECT_EQ(reader->Events()[0].name, "first");
}

TEST_F(SdkEventLogTest, ManyQueuedRowsAreWrittenWithoutWaitingForAFrame) {
    auto log = engine::SdkEventLog::Open(path);
    // The last Record brings the queue to its limit and writes all of it. No frame runs, and the
    // writer is still open when the reader counts the rows.
    for (size_t i = 0; i < engine::SdkEventLog::kMaxQueued; ++i)
        log->Record("analytics", "e" + std::to_string(i), {});
    auto reader = engine::SdkEventLog::Open(path);
    EXPECT_EQ(reader->Events().size(), engine::SdkEventLog::kMaxQueued);
}

TEST_F(SdkEventLogTest, DamagedOrForeignFileIsMovedAsideNotDeleted) {
    // Longer than one 4096-byte block and without a valid database header, so it cannot pass for
    // an empty or new file.
    const std::string garbage = std::string(4096, 'x') + "not a database";
    auto makeGarbage = [&] { std::ofstream(path, std::ios::binary) << garbage; };
    // A valid SQLite database with somebody else's table: it opens without error, so the log has
    // to recognise it by its content.
    auto makeForeign = [&] {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('mine')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    };
    struct Case {
        const char* label;
        std::function<void()> make;
    };
    for (const Case& c : {Case{"damaged", makeGarbage}, Case{"foreign", makeForeign}}) {
        SCOPED_TRACE(c.label);
        // Empties the folder between cases, as the check below expects exactly one file moved
        // aside.
        for (const auto& e : fs::directory_iterator(dir))
            fs::remove(e.path());
        warnings.clear();
        c.make();
        const std::string before = ReadAll(path);
        auto log = engine::SdkEventLog::Open(path);
        EXPECT_TRUE(log->IsPersistent());
        EXPECT_NE(log->RecoveryNote().find("moved aside"), std::string::npos)
            << log->RecoveryNote();
        EXPECT_FALSE(warnings.empty());
        const auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(aside[0].filename().string().find(c.label), std::string::npos);
        // Equal bytes show that opening wrote nothing into the file before moving it.
        EXPECT_EQ(ReadAll(aside[0]), before);
        log->Record("analytics", "after", {});
        // The fresh database in its place starts empty and takes new events.
        EXPECT_EQ(log->Events().size(), 1u);
    }
}

TEST_F(SdkEventLogTest, UnusableLocationKeepsEventsInMemory) {
    // A plain file where the folder should be: nothing can be created below it.
    const fs::path blocker = dir / "blocker";
    std::ofstream(blocker) << "file";
    auto log = engine::SdkEventLog::Open((blocker / "analytics.sqlite").string());
    EXPECT_FALSE(log->IsPersistent());
    EXPECT_NE(log->RecoveryNote().find("kept in memory"), std::string::npos);
    EXPECT_FALSE(warnings.empty());
    // Events must survive the frames in which they would otherwise be written to the file.
    log->Record("analytics", "kept", engine::EventParams{{"n", 1}});
    Frames(2);
    const auto events = log->Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "kept");
    EXPECT_EQ(events[0].params.Find("n")->AsInt(), 1);
}

// A folder that refuses writes even to the superuser: a small tmpfs mount
// when the tests may mount (read-only or filled), else mode bits.
class SdkEventLogRefusedTest : public SdkEventLogTest {
protected:
    void SetUp() override {
        SdkEventLogTest::SetUp();
        mnt = dir / "mnt";
        fs::create_directories(mnt);
        // Root ignores mode bits, so only a mount can refuse it. Other users cannot be expected to
        // mount and rely on mode bits instead.
        if (::geteuid() == 0) {
            // Skipping here leaves mounted false, so TearDown does not try to unmount.
            if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=1m") != 0)
                GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
            mounted = true;
        }
    }
    void TearDown() override {
        // The unmount comes before the base removes the folder, since a mounted or read-only
        // directory cannot be deleted. MNT_DETACH lets it succeed even while a file inside is
        // still open.
        if (mounted)
            ::umount2(mnt.c_str(), MNT_DETACH);
        SdkEventLogTest::TearDown();
    }
    // Remounting changes the existing tmpfs and keeps its files. The mode bits leave read and
    // search allowed, so lookups work and only creating files fails.
    void MakeReadOnly() {
        if (mounted)
            ASSERT_EQ(::mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        else
            fs::permissions(mnt, fs::perms::owner_read | fs::perms::owner_exec);
    }
    // Writes blocks until one fails. Call it only with the small tmpfs mounted; elsewhere it would
    // fill the real disk.
    void Fill() {
        std::ofstream filler(mnt / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size()))
            ;
    }

    fs::path mnt;
    bool mounted = false;
};

TEST_F(SdkEventLogRefusedTest, AFolderThatRefusesWritesIsNamedAsTheCauseOnce) {
    MakeReadOnly();
    auto log = engine::SdkEventLog::Open((mnt / "analytics.sqlite").string());
    EXPECT_FALSE(log->IsPersistent());
    const std::string note = log->RecoveryNote();
    // The wording depends on how writing was refused. SQLite's general "unable to open" must not
    // appear, as it hides the cause.
    EXPECT_NE(note.find(mounted ? "read-only" : "permission refused"), std::string::npos) << note;
    EXPECT_EQ(note.find("unable to open"), std::string::npos) << note;
    EXPECT_EQ(warnings, std::vector<std::string>{note});
    log->Record("analytics", "kept", {});
    Frames(2);
    EXPECT_EQ(log->Events().size(), 1u);
    // Running on in memory adds no further warning for later events or frames.
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(SdkEventLogRefusedTest, AFullDiskIsNamedAsTheCauseOnce) {
    if (!mounted)
        GTEST_SKIP() << "needs a small mount to fill";
    // The disk is full either before the log opens or after it opened with success, so both the
    // opening and the later writing have to notice it.
    for (bool openFirst : {false, true}) {
        SCOPED_TRACE(openFirst ? "fills while open" : "full before open");
        // Frees the space and removes the database with its companions, so the second pass does
        // not start from the first one's state. That pass's log is already closed, because it is
        // local to the loop body.
        fs::remove_all(mnt / "filler");
        for (const char* f : {"analytics.sqlite", "analytics.sqlite-wal", "analytics.sqlite-shm"})
            fs::remove(mnt / f);
        warnings.clear();
        std::unique_ptr<engine::SdkEventLog> log;
        if (openFirst) {
            log = engine::SdkEventLog::Open((mnt / "analytics.sqlite").string());
            ASSERT_TRUE(log->IsPersistent()) << log->RecoveryNote();
        }
        Fill();
        if (!openFirst)
            log = engine::SdkEventLog::Open((mnt / "analytics.sqlite").string());
        const std::string big(64 * 1024, 'b');
        // 40 rows of 64 KiB come to 2.5 MiB, more than the whole 1 MiB mount, so they cannot fit
        // into space that happens to be left over.
        for (int i = 0; i < 40; ++i)
            log->Record("analytics", "big", engine::EventParams{{"pad", big}});
        Frames(2);
        EXPECT_FALSE(log->IsPersistent());
        const std::string note = log->RecoveryNote();
        EXPECT_NE(note.find("the disk is full"), std::string::npos) << note;
        EXPECT_EQ(note.find("disk I/O error"), std::string::npos) << note;
        EXPECT_EQ(warnings, std::vector<std::string>{note});
        // All 40 rows are still readable, so those queued or in the failed write were carried over
        // into memory.
        EXPECT_EQ(log->Events().size(), 40u);
    }
}

}  // namespace
