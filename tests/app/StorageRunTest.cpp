/*
 * Plays the built game on data folders that have been damaged, replaced by a file or made
 * read-only, and checks what survives and what the player is told. Play runs the game to its end
 * and returns its code and output, and Stats parses that output. Two of the tests play once to
 * create a save, disturb the folder and play again on it. The mounted flag tells TearDown how to
 * make the folder removable.
 */
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    // Stays -1 when the pipe cannot be opened, and is also -1 when the game does not exit
    // normally.
    int code = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The search moves on by one character, so overlapping matches count: "aa" occurs twice in "aaa".
// The tests use it to prove that a message appears exactly once, or not at all.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The real game, run headless on `data`.
class StorageRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("coinpusher-storage-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Not created here, so that a test can put a plain file in its place.
        data = dir / "data";
    }
    void TearDown() override {
        // A mount point cannot be removed while something is mounted on it, so the mount has to go
        // before remove_all.
        if (mounted) {
            ::mount(nullptr, data.c_str(), nullptr, MS_REMOUNT, nullptr);
            ::umount2(data.c_str(), MNT_DETACH);
        } else if (fs::is_directory(data)) {
            // Entries cannot be deleted from a folder without write permission, so an ordinary
            // user needs the rights back first. The folder check skips the test where data is a
            // plain file.
            fs::permissions(data, fs::perms::owner_all);
        }
        fs::remove_all(dir);
    }

    RunResult Play(const std::string& args) {
        // Kept beside the data folder, not in it, so it can be written when that folder is
        // read-only and does not show up in Files().
        const fs::path errFile = dir / "stderr.txt";
        const std::string cmd = std::string(COIN_BINARY_DIR) +
                                "/bin/coinpusher --headless --fixed-dt 0.0166667 --stats " + args +
                                " --data-dir " + data.string() + " 2>" + errFile.string();
        RunResult run;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p)
            return run;
        std::array<char, 4096> buf{};
        size_t n;
        // Reads until the game closes its end of the pipe. pclose then waits for the exit, so
        // stderr is complete when it is read.
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
            run.out.append(buf.data(), n);
        const int status = pclose(p);
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.err = ReadAll(errFile);
        return run;
    }

    static nlohmann::json Stats(const RunResult& run) {
        return nlohmann::json::parse(run.out, nullptr, false);
    }

    // Two results are equal only if the same names hold the same bytes, so an added, removed or
    // altered file shows up.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(data))
            out[e.path().filename().string()] = ReadAll(e.path());
        return out;
    }

    fs::path dir;
    fs::path data;
    bool mounted = false;
};

// A played game keeps its record in the store's log; emptying the database
// file beside it must not cost the player anything.
TEST_F(StorageRunTest, AnEmptiedDatabaseBesideItsLogKeepsThePlayersProgress) {
    const RunResult first = Play("--seconds 30 --seed 7 --autoplay");
    ASSERT_EQ(first.code, 0) << first.err;
    const nlohmann::json played = Stats(first);
    ASSERT_TRUE(played.is_object()) << first.out;
    // The log must hold something, or emptying the database would leave nothing to recover from.
    ASSERT_GT(fs::file_size(data / "prefs.sqlite-wal"), 0u);
    fs::resize_file(data / "prefs.sqlite", 0);

    // Played without --autoplay, so that no coins are dropped and the totals can be compared for
    // equality.
    const RunResult again = Play("--seconds 3 --seed 7");
    ASSERT_EQ(again.code, 0) << again.err;
    const nlohmann::json resumed = Stats(again);
    ASSERT_TRUE(resumed.is_object()) << again.out;
    EXPECT_EQ(resumed["level"], played["level"]);
    EXPECT_EQ(resumed["coins"], played["coins"]);
    EXPECT_EQ(resumed["cash"], played["cash"]);
    // Guards the next check, which would prove nothing if both runs had dropped 0.
    EXPECT_GT(played["meter"]["dropped"].get<int>(), 0);
    EXPECT_EQ(resumed["meter"]["dropped"], played["meter"]["dropped"])
        << "the meter is carried over";
    EXPECT_GT(resumed["pieces_on_tray"].get<int>(), 0);

    int asideLogs = 0;
    for (const auto& e : fs::directory_iterator(data)) {
        const std::string name = e.path().filename().string();
        // Matches names that begin with the damaged prefix and end in -wal: the old log has to be
        // set aside with its contents, exactly once.
        if (name.find("prefs.sqlite.damaged-") == 0 && name.ends_with("-wal")) {
            ++asideLogs;
            EXPECT_GT(fs::file_size(e.path()), 0u);
        }
    }
    EXPECT_EQ(asideLogs, 1);
    const std::string said =
        "\"Game_Key_Info\", \"Player_Meter\" and \"Lox-MusicInfo\" carried over";
    EXPECT_EQ(Count(again.err, said), 1u) << again.err;
    EXPECT_EQ(Count(ReadAll(data / "coinpusher.log"), said), 1u);
}

TEST_F(StorageRunTest, ADataFolderThatIsAFileIsNamedOnceAndTheGameStillPlays) {
    std::ofstream(data) << "not a folder";
    const RunResult run = Play("--seconds 3");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(Count(run.err, data.string() + " is a file, not a folder"), 1u) << run.err;
    EXPECT_EQ(Count(run.err, "Progress cannot be saved"), 1u) << run.err;
    // The settings cannot be stored either, but that must not add a second complaint to the one
    // above.
    EXPECT_EQ(Count(run.err, "settings are kept in memory"), 0u) << run.err;
    EXPECT_EQ(ReadAll(data), "not a folder");
}

// A folder that refuses writes even to the superuser (a read-only mount),
// or by its mode bits for an ordinary user.
TEST_F(StorageRunTest, AReadOnlyDataFolderLoadsTheSaveSaysSoOnceAndChangesNothing) {
    fs::create_directories(data);
    // Mode bits do not stop the superuser from writing, so root needs a real read-only mount. It
    // is mounted before the first game because a mount hides whatever the folder held before.
    if (geteuid() == 0) {
        if (::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=64m") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        mounted = true;
    }
    const RunResult first = Play("--seconds 20 --seed 3 --autoplay");
    ASSERT_EQ(first.code, 0) << first.err;
    const nlohmann::json played = Stats(first);
    ASSERT_TRUE(played.is_object()) << first.out;
    // Taken after the first game has ended and before the folder is locked, so any difference
    // later comes from the second run.
    const auto before = Files();
    if (mounted) {
        // A remount changes only the flags, so the save written by the first run stays in place.
        ASSERT_EQ(::mount(nullptr, data.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
            << std::strerror(errno);
    } else {
        // Read and execute still let the game list the folder and open its files, but not create
        // or delete any.
        fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    }

    const RunResult again = Play("--seconds 10 --seed 3 --autoplay");
    ASSERT_EQ(again.code, 0) << again.err;
    const nlohmann::json resumed = Stats(again);
    ASSERT_TRUE(resumed.is_object()) << again.out;
    // Autoplay goes on from the loaded save, so the level may rise but must not fall back.
    EXPECT_GE(resumed["level"].get<int>(), played["level"].get<int>());
    EXPECT_GT(resumed["coins_dropped"].get<int>(), 0);
    const std::string notice = mounted ? "Progress cannot be saved: the data folder is read-only."
                                       : "Progress cannot be saved: the data folder may not be "
                                         "written (permission refused).";
    EXPECT_EQ(Count(again.err, notice), 1u) << again.err;
    EXPECT_EQ(Count(again.err, "could not save"), 0u) << again.err;
    // The names are compared too, so even a leftover log or lock file from opening the store would
    // fail here.
    EXPECT_TRUE(Files() == before);
}

}  // namespace
