#include "engine/store/FolderLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

class FolderLockTest : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/folderlock-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        base_ = tmpl;
        lockFile_ = (base_ / "game.lock").string();
    }
    void TearDown() override {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        if (mounted_)
            ::umount2(mount_.c_str(), MNT_DETACH);
        if (fs::exists(mount_))
            fs::permissions(mount_, fs::perms::owner_all);
        fs::remove_all(base_);
    }

    // A child that takes the lock and then waits to be killed; returns once
    // it holds the lock (or has failed to).
    bool StartHolder() {
        int ready[2];
        if (::pipe(ready) != 0)
            return false;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            auto lock = FolderLock::Take(lockFile_);
            const char held = lock && lock.value().Held() ? 'y' : 'n';
            (void)!::write(ready[1], &held, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char held = 0;
        const bool ok = ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
        return ok;
    }

    // A folder that refuses every write, even the superuser's.
    bool MakeReadOnly(const fs::path& folder) {
        if (geteuid() != 0) {
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
            return true;
        }
        return ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    bool MountScratch() {
        mount_ = base_ / "ro";
        fs::create_directories(mount_);
        if (geteuid() != 0)
            return true;
        mounted_ = ::mount("tmpfs", mount_.c_str(), "tmpfs", 0, "size=1m") == 0;
        return mounted_;
    }

    fs::path base_;
    fs::path mount_;
    std::string lockFile_;
    pid_t child_ = -1;
    bool mounted_ = false;
};

TEST_F(FolderLockTest, OneHolderAtATimeAndTheLockGoesWithItsObject) {
    auto first = FolderLock::Take(lockFile_);
    ASSERT_TRUE(first) << first.error().message;
    ASSERT_TRUE(first.value().Held()) << first.value().Unheld();
    EXPECT_TRUE(first.value().Unheld().empty());

    auto second = FolderLock::Take(lockFile_);
    ASSERT_FALSE(second);
    EXPECT_NE(second.error().message.find("game.lock is locked by another process"),
              std::string::npos)
        << second.error().message;

    // A moved lock still holds; the file is free once its holder gives it up.
    FolderLock moved = std::move(first).value();
    EXPECT_TRUE(moved.Held());
    EXPECT_FALSE(FolderLock::Take(lockFile_));
    auto other = FolderLock::Take((base_ / "other.lock").string());
    ASSERT_TRUE(other && other.value().Held());
    moved = std::move(other).value();
    EXPECT_TRUE(moved.Held());
    auto third = FolderLock::Take(lockFile_);
    ASSERT_TRUE(third);
    EXPECT_TRUE(third.value().Held());
}

TEST_F(FolderLockTest, AKilledHolderFreesTheFolder) {
    ASSERT_TRUE(StartHolder());
    EXPECT_FALSE(FolderLock::Take(lockFile_));
    ASSERT_EQ(::kill(child_, SIGKILL), 0);
    ASSERT_EQ(::waitpid(child_, nullptr, 0), child_);
    child_ = -1;
    auto lock = FolderLock::Take(lockFile_);
    ASSERT_TRUE(lock) << lock.error().message;
    EXPECT_TRUE(lock.value().Held());
}

// A program the holder starts (a browser opened from the settings, say) may
// outlive it; it must not keep the folder.
TEST_F(FolderLockTest, AProgramTheHolderStartsDoesNotKeepTheLock) {
    {
        auto lock = FolderLock::Take(lockFile_);
        ASSERT_TRUE(lock && lock.value().Held());
        // The pipe closes in the child when exec succeeds, so the read below
        // returns once the program runs.
        int execd[2];
        ASSERT_EQ(::pipe2(execd, O_CLOEXEC), 0);
        child_ = ::fork();
        if (child_ == 0) {
            ::execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(child_, 0);
        ::close(execd[1]);
        char c;
        EXPECT_EQ(::read(execd[0], &c, 1), 0);
        ::close(execd[0]);
    }
    auto again = FolderLock::Take(lockFile_);
    ASSERT_TRUE(again) << again.error().message;
    EXPECT_TRUE(again.value().Held());
}

TEST_F(FolderLockTest, AReadOnlyFolderLocksThroughALeftLockFileAndOtherwiseGoesUnheld) {
    if (!MountScratch())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    const std::string left = (mount_ / "left.lock").string();
    std::ofstream(left).close();
    ASSERT_TRUE(MakeReadOnly(mount_)) << std::strerror(errno);

    auto viaLeft = FolderLock::Take(left);
    ASSERT_TRUE(viaLeft) << viaLeft.error().message;
    EXPECT_TRUE(viaLeft.value().Held()) << viaLeft.value().Unheld();
    EXPECT_FALSE(FolderLock::Take(left)) << "a read-only lock file still keeps a second holder off";

    auto none = FolderLock::Take((mount_ / "absent.lock").string());
    ASSERT_TRUE(none);
    EXPECT_FALSE(none.value().Held());
    EXPECT_TRUE(none.value().ReadOnly());
    EXPECT_NE(none.value().Unheld().find("absent.lock"), std::string::npos);
    EXPECT_FALSE(fs::exists(mount_ / "absent.lock"));

    auto missing = FolderLock::Take((base_ / "no-such-folder" / "game.lock").string());
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing.value().Held());
    EXPECT_FALSE(missing.value().ReadOnly());
    EXPECT_NE(missing.value().Unheld().find("No such file"), std::string::npos)
        << missing.value().Unheld();
}

}  // namespace
}  // namespace engine
