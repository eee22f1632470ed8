/*
 * Checks the identity the executable states, the rule that picks the data folder, the creation of
 * that folder, and a screen state that follows a flag from one frame to the next. The rule is
 * first tested as a function of plain strings, then serves as the expected value when the folder
 * is really made. Environment variables, the working folder, SDL video and the identity belong to
 * the whole process, so the tests undo their changes through EnvGuard or closing calls.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "DeviceTestEnv.h"
#include "engine/core/Application.h"
#include "engine/core/MainLoop.h"
#include "engine/core/ManualFrameClock.h"
#include "engine/device/Device.h"
#include "engine/device/DeviceLoop.h"

namespace {

using engine::Device;

TEST(DeviceTest, IdentityIsWhatTheExecutableStated) {
    Device::SetIdentity("com.example.coinpusher", "1.2.3", "Coin Pusher");
    EXPECT_EQ(Device::PackageIdentifier(), "com.example.coinpusher");
    EXPECT_EQ(Device::Version(), "1.2.3");
    EXPECT_EQ(Device::ProductName(), "Coin Pusher");
    // The identity is static, so it is emptied for the tests that follow. This also shows that a
    // second call replaces the first.
    Device::SetIdentity("", "", "");
    EXPECT_EQ(Device::Version(), "");
}

TEST(DeviceTest, DataFolderRuleFollowsXdgThenHome) {
    struct Case {
        const char* org;
        const char* xdg;  // null: unset
        const char* home;
        const char* expected;
    };
    // Only an absolute XDG value counts: "/xdg/data/" loses its trailing slash, while
    // "relative/data", "" and null fall through to the home folder plus .local/share. Without an
    // absolute home the base is ".", so the last two rows agree. An empty org drops its folder
    // level.
    const Case cases[] = {
        {"Zorl", "/xdg/data", "/home/p", "/xdg/data/Zorl/coinpusher"},
        {"Zorl", "/xdg/data/", "/home/p", "/xdg/data/Zorl/coinpusher"},
        {"", "/xdg/data", "/home/p", "/xdg/data/coinpusher"},
        {"Zorl", "relative/data", "/home/p", "/home/p/.local/share/Zorl/coinpusher"},
        {"Zorl", "", "/home/p/", "/home/p/.local/share/Zorl/coinpusher"},
        {"Zorl", nullptr, "/home/p", "/home/p/.local/share/Zorl/coinpusher"},
        {"", nullptr, nullptr, "./.local/share/coinpusher"},
        {"", nullptr, "relative", "./.local/share/coinpusher"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Device::DataFolderRule(c.org, "coinpusher", c.xdg, c.home), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

TEST(DeviceTest, DataFolderIsCreatedWhereTheRuleSays) {
    TempFolder root;
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    home.Set(root.Path("home").c_str());
    // Neither a relative nor an empty XDG_DATA_HOME may put the folder under the
    // working folder or the file-system root.
    const std::string cwd = std::filesystem::current_path();
    // With the working folder inside root, a folder wrongly made from "not/absolute" would appear
    // as root/not, which is looked for after the loop.
    std::filesystem::current_path(root.Path());
    for (const std::string& x : {root.Path("xdg"), std::string("not/absolute"), std::string()}) {
        xdg.Set(x.c_str());
        auto folder = Device::DataFolder("Zorl", "coinpusher");
        ASSERT_TRUE(folder) << folder.error().message;
        EXPECT_EQ(folder.value(), Device::DataFolderRule("Zorl", "coinpusher", x.c_str(),
                                                         root.Path("home").c_str()));
        EXPECT_TRUE(std::filesystem::is_directory(folder.value())) << folder.value();
    }
    EXPECT_FALSE(std::filesystem::exists(root.Path("not")));
    EXPECT_FALSE(std::filesystem::exists("/Zorl"));
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(Device::DataFolder("Zorl", ""));
}

TEST(DeviceTest, DataFolderThatCannotBeMadeIsAnError) {
    TempFolder root;
    EnvGuard xdg("XDG_DATA_HOME");
    // A regular file stands where the base folder should be, so creating anything beneath it fails
    // even for a user with full rights.
    const std::string file = root.Path("plain-file");
    { std::ofstream(file) << "x"; }
    xdg.Set(file.c_str());
    EXPECT_FALSE(Device::DataFolder("", "coinpusher"));
}

TEST(DeviceTest, ScreenFollowsTheNeverSleepsFlagOnceVideoRuns) {
    // The headless checks below mean something only while nothing in this process has started SDL
    // video.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_FALSE(Device::SetScreenNeverSleeps(true));  // headless: nothing to keep awake
    EXPECT_TRUE(Device::ScreenMaySleep());

    EnvGuard driver("SDL_VIDEODRIVER");
    // Must be set before SDL starts video, which is when the driver is chosen. The dummy driver
    // needs no display.
    driver.Set("dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    engine::Application::Reset();
    engine::MainLoop loop(std::make_unique<engine::ManualFrameClock>(0.1f));
    engine::InstallDevicePhases(loop);
    // The installed phases carry the flag over to SDL during a frame, so each change of the flag
    // needs a frame before the state is read.
    loop.RunFrame();
    EXPECT_TRUE(Device::ScreenMaySleep());  // SDL keeps it awake on start; the flag says sleep
    engine::Application::SetScreenNeverSleeps(true);
    loop.RunFrame();
    EXPECT_FALSE(Device::ScreenMaySleep());
    engine::Application::SetScreenNeverSleeps(false);
    loop.RunFrame();
    EXPECT_TRUE(Device::ScreenMaySleep());
    // Stopping video again keeps the first assertion true when the test is repeated in one
    // process.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    engine::Application::Reset();
}

}  // namespace
