/*
 * Checks how GameSettings::FromFile reports files it cannot use, with real paths in a temporary
 * folder, and that the fuzzer's seed equals the shipped defaults byte for byte.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "services/core/GameSettings.h"

namespace {

namespace fs = std::filesystem;

// Each refusal names its real cause.
TEST(GameSettingsFileTest, AFileThatCannotBeUsedIsRefusedForItsRealCause) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/settings-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before it is loaded.
        std::ofstream(dir / "broken.json") << "{\"country_url\": ";
        std::ofstream(dir / "good.json") << "{}";
    }
    struct Case {
        fs::path path;
        const char* says;
    };
    const Case cases[] = {
        {dir, "is a folder, not a file"},
        {dir / "missing.json", "No such file or directory"},
        {dir / "broken.json", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        auto loaded = GameSettings::FromFile(c.path.string(), nullptr);
        ASSERT_FALSE(loaded.ok());
        EXPECT_NE(loaded.error().message.find(c.says), std::string::npos) << loaded.error().message;
        EXPECT_NE(loaded.error().message.find(c.path.string()), std::string::npos);
    }
    // An empty object loads, so absent settings are no reason for a refusal.
    EXPECT_TRUE(GameSettings::FromFile((dir / "good.json").string(), nullptr).ok());
    fs::remove_all(dir);
}

// The settings fuzzer starts from the shipped defaults; a seed that drifts
// from them spends its runs on values the game no longer has.
TEST(GameSettingsFileTest, TheFuzzSeedOfTheDefaultsIsTheShippedDefaultsFile) {
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const fs::path root = COIN_SOURCE_DIR;
    const std::string shipped = read(root / "data" / "settings.default.json");
    // A file that cannot be opened reads as an empty string; without this check two missing files
    // would count as equal.
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(read(root / "fuzz" / "seeds" / "fuzz_settings" / "defaults.json"), shipped);
}

}  // namespace
