/*
 * Follows a link on its way out of the game: Check decides whether it may leave, Encoded rewrites
 * the characters a URI cannot hold, and Open applies both before handing the link to the desktop.
 * The first tests need only strings. The fixture then puts its own xdg-open script first on PATH,
 * so that Open runs for real and the test reads back from a file what the script received.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "DeviceTestEnv.h"
#include "engine/device/UrlOpener.h"

namespace {

using engine::UrlOpener;

TEST(UrlOpenerTest, OnlyWebAndMailLinksPass) {
    for (const char* ok : {
             "https://www.example.com/private_policy.html",
             "http://social.example.com/coinpusher",
             "HTTPS://EXAMPLE.COM",
             "mailto:support@example.com?subject=Coin Pusher",
             "https://example.com/?q=$(id);a=1&b=2",
         })
        EXPECT_TRUE(UrlOpener::Check(ok)) << ok;
    for (const char* refused : {
             "javascript:alert(document.cookie)",
             "JavaScript:alert(1)",
             "file:///etc/passwd",
             "data:text/html,<script>alert(1)</script>",
             "ftp://example.com/",
             "about:blank",
             "example.com",
             " https://example.com",
             "https://",
             "https:///etc/passwd",
             "http://?q=1",
             "mailto:",
             "",
             "https://example.com/\nrm -rf ~",
             "https://example.com/\x1b[2J",
         })
        EXPECT_FALSE(UrlOpener::Check(refused)) << refused;
    // Only harmless letters, 9020 characters in all, so it is the length that gets this one
    // refused.
    EXPECT_FALSE(UrlOpener::Check("https://example.com/" + std::string(9000, 'a')));
}

TEST(UrlOpenerTest, RefusedLinksAreNotOpened) {
    auto status = UrlOpener::Open("javascript:alert(1)");
    ASSERT_FALSE(status);
    EXPECT_NE(status.error().message.find("not an http, https or mailto"), std::string::npos);
}

TEST(UrlOpenerTest, CharactersAUriCannotHoldArePercentEncoded) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A '%' is left alone, so "%41" does not become "%2541". Each byte of a UTF-8 character gets
    // its own escape, which makes two for the last letter of the accented word. '$', '(', ';' and
    // the single quote are legal in a URI and stay.
    const Case cases[] = {
        {"https://example.com/a?b=c&d=e#f", "https://example.com/a?b=c&d=e#f"},
        {"mailto:s@example.com?subject=Coin Pusher", "mailto:s@example.com?subject=Coin%20Pusher"},
        {"https://x.test/`id`|cat", "https://x.test/%60id%60%7Ccat"},
        {"https://x.test/\"<b>\"", "https://x.test/%22%3Cb%3E%22"},
        {"https://x.test/%41", "https://x.test/%41"},
        {"https://x.test/caf\xc3\xa9", "https://x.test/caf%C3%A9"},
        {"https://x.test/$(touch%20x);'", "https://x.test/$(touch%20x);'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlOpener::Encoded(c.in), c.out) << c.in;
}

// SDL starts the desktop's opener, xdg-open, from PATH. A stand-in records the
// one argument it was given, so the test sees exactly what left the game and
// that nothing in it ran as a command.
class UrlOpenerSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        record = dir.Path("argument");
        const std::string script = dir.Path("xdg-open");
        {
            std::ofstream f(script);
            // The script writes to a .tmp name and renames it when done. Recorded waits only for
            // the final name to exist, so it cannot read a half-written record.
            f << "#!/bin/sh\n"
              << "printf '%s|%s' \"$#\" \"$1\" > '" << record << ".tmp'\n"
              << "mv '" << record << ".tmp' '" << record << "'\n";
        }
        // A newly written file is not executable, and the script could not be started by name
        // without this.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* oldPath = std::getenv("PATH");
        // The script's folder goes first to win over an installed xdg-open. The rest of PATH stays
        // because the script itself needs mv.
        path.Set((dir.Path() + ":" + (oldPath ? oldPath : "/usr/bin:/bin")).c_str());
    }
    // The recorded "count|argument", or "" if the opener never ran.
    std::string Recorded() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Does not rely on Open waiting for the script, which runs as a process of its own.
        while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream f(record);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    TempFolder dir;
    // Declared after dir, so PATH is restored before dir is destroyed.
    EnvGuard path{"PATH"};
    std::string record;
};

TEST_F(UrlOpenerSystemTest, ShellMetacharactersArriveAsOneInertArgument) {
    const std::string marker = dir.Path("pwned");
    // Three ways to make a shell run touch, followed by stray quotes. If a shell parsed any of
    // them, the marker file would appear.
    const std::string url = "https://example.com/?q=$(touch " + marker + ");`touch " + marker +
                            "`|touch " + marker + "&x='\"";
    ASSERT_TRUE(UrlOpener::Open(url));
    // Recorded also waits for the opener to run, so the marker is looked for only afterwards.
    EXPECT_EQ(Recorded(), "1|" + UrlOpener::Encoded(url));
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(UrlOpenerSystemTest, MailLinkKeepsItsSubject) {
    ASSERT_TRUE(UrlOpener::Open("mailto:support@example.com?subject=Coin Pusher"));
    EXPECT_EQ(Recorded(), "1|mailto:support@example.com?subject=Coin%20Pusher");
}

}  // namespace
