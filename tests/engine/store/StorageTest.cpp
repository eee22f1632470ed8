#include "engine/store/Storage.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/DataDirectory.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

fs::path StandInOf(pid_t pid) {
    return fs::temp_directory_path() / ("coinpusher-data-" + std::to_string(pid));
}

class StorageTest : public testing::Test {
protected:
    void SetUp() override { Storage::Reset(); }
    void TearDown() override {
        Storage::Reset();
        fs::remove_all(installed_);
    }
    fs::path installed_ =
        fs::temp_directory_path() / ("storage-test-" + std::to_string(::getpid()));
};

// Every test process that reaches the stand-in made a folder in /tmp and left it there.
TEST_F(StorageTest, TheStandInFolderGoesWhenItIsReplaced) {
    for (bool byInstall : {false, true}) {
        SCOPED_TRACE(byInstall ? "installed over" : "reset");
        const fs::path root = Storage::Data().Root();
        EXPECT_EQ(root, StandInOf(::getpid()));
        ASSERT_TRUE(Storage::Data().WriteText("cache.txt", "x").ok());
        ASSERT_TRUE(fs::exists(root / "cache.txt"));
        if (byInstall)
            Storage::InstallData(std::make_unique<DataDirectory>(installed_.string()));
        else
            Storage::Reset();
        EXPECT_FALSE(fs::exists(root));
        Storage::Reset();
    }
}

TEST_F(StorageTest, AnInstalledFolderIsNeverRemoved) {
    Storage::InstallData(std::make_unique<DataDirectory>(installed_.string()));
    ASSERT_TRUE(Storage::Data().WriteText("save.txt", "progress").ok());
    Storage::Reset();
    Storage::InstallData(std::make_unique<DataDirectory>(installed_.string()));
    Storage::InstallData(std::make_unique<DataDirectory>(installed_.string()));
    EXPECT_TRUE(fs::exists(installed_ / "save.txt"));
}

// A process that exits with the stand-in in use removes it; a forked child that
// inherits the parent's stand-in leaves the parent's folder alone.
TEST_F(StorageTest, TheStandInFolderGoesAtExitAndOnlyWithItsOwnProcess) {
    const fs::path parents = Storage::Data().Root();
    ASSERT_TRUE(fs::exists(parents));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Storage::Reset();
        const bool wrote = Storage::Data().WriteText("cache.txt", "x").ok() &&
                           fs::exists(StandInOf(::getpid()) / "cache.txt");
        std::exit(wrote ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(StandInOf(child)));
    EXPECT_TRUE(fs::exists(parents));
    fs::remove_all(StandInOf(child));
}

}  // namespace
}  // namespace engine
