/*
 * Checks the configuration tool's encrypt, decrypt, check and embed commands, first inside the
 * test process and finally as a built program run by the shell. Each test gets a temporary folder
 * with a settings file that holds the test pass phrase; documents sealed with that phrase are
 * written there and passed to the tool by path. Results are judged by exit code and text: 0 for
 * success, 1 for a document that is rejected or cannot be deciphered, 2 for a command that cannot
 * be carried out as given.
 */
#include "tools/ConfigTool.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/core/BlowfishSimple.h"
#include "services/core/GameSettings.h"

namespace {

// Run searches all output for this phrase, so it should stay distinctive enough not to turn up
// there by chance. It is also pasted into JSON unescaped and must hold no quotes or backslashes.
constexpr const char* kPhrase = "Tq4-tool-p9";

class ConfigToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "coin-config-tool-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // pattern holds the real path only after the call. A fatal failure here makes the
        // framework skip the test body.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        settings =
            Write("settings.json", std::string(R"({"cipher_pass_phrase": ")") + kPhrase + "\"}");
    }
    void TearDown() override {
        // With an error code passed in, a failed removal does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned. An existing file is replaced, which lets the loops below
        // reuse one name. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Seal(const std::string& plain) {
        // Uses the same phrase as the settings file, so a command given --settings can open the
        // result.
        BlowfishSimple cipher(kPhrase);
        return cipher.Encrypt(plain).value();
    }
    struct Outcome {
        // Differs from the codes 0, 1 and 2 that the tests expect, so an unset result cannot pass
        // for a real one.
        int code = -1;
        std::string out, err;
    };
    Outcome Run(std::vector<std::string> args, const std::string& input = "") {
        std::istringstream in(input);
        std::ostringstream out, err;
        Outcome o;
        o.code = ConfigTool::Run(args, in, out, err);
        o.out = out.str();
        o.err = err.str();
        // Every in-process run, failed ones included, also proves that the tool does not print the
        // test phrase. EXPECT is used because ASSERT cannot return from a function that yields a
        // value.
        EXPECT_EQ(o.out.find(kPhrase), std::string::npos);
        EXPECT_EQ(o.err.find(kPhrase), std::string::npos);
        return o;
    }

    std::string dir;
    std::string settings;
};

TEST_F(ConfigToolTest, EncryptThenDecryptGivesTheTextBack) {
    // The accented letters take more than one byte each, so the round trip also covers text beyond
    // ASCII.
    const std::string plain = "[{\"name\": \"Événement\", \"token\": \"t\"}]";
    const Outcome sealed = Run({"encrypt", "--settings", settings}, plain);
    ASSERT_EQ(sealed.code, 0) << sealed.err;
    // Deciphering with the class itself shows that the command's output is in the class's format,
    // not merely something the decrypt command can undo.
    EXPECT_EQ(BlowfishSimple(kPhrase).Decrypt(sealed.out).value(), plain);
    const Outcome opened = Run({"decrypt", "--settings", settings}, sealed.out);
    ASSERT_EQ(opened.code, 0) << opened.err;
    EXPECT_EQ(opened.out, plain);

    // Without --settings the shipped default pass phrase is used.
    const Outcome byDefault = Run({"encrypt"}, plain);
    ASSERT_EQ(byDefault.code, 0);
    BlowfishSimple shipped(GameSettings::Defaults().String("cipher_pass_phrase"));
    EXPECT_EQ(shipped.Decrypt(byDefault.out).value(), plain);
    // The text was sealed with the shipped phrase and is opened with the test one, so it must be
    // refused with a message instead of yielding garbage.
    const Outcome wrongPhrase = Run({"decrypt", "--settings", settings}, byDefault.out);
    EXPECT_EQ(wrongPhrase.code, 1);
    EXPECT_NE(wrongPhrase.err.find("does not decipher"), std::string::npos);
}

TEST_F(ConfigToolTest, CheckTellsTheKindAndWhatItHolds) {
    struct Case {
        std::string plain;
        const char* kind;
        const char* detail;
    };
    // The kind is told from the keys of the entries, such as MeTag and FixTL for count events; an
    // array without entries has no keys to go by and gets a kind of its own.
    const std::vector<Case> cases = {
        {R"([{"PlatformList": ["default"], "ADConfigBean": {"IsOk": true, "InterGap": 90}}])",
         "ad configuration", "networks [default] IsOk true InterGap 90 s"},
        {R"([{"name": "GameEnd", "token": "abc123"}])", "event-token table", "GameEnd -> abc123"},
        {R"([{"MeTag": "v_count_level_", "FixTL": [1, 5, 10]}])", "count events",
         "thresholds [1, 5, 10]"},
        {"[]", "empty document", "no entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        // The added newline shows that check accepts a sealed file that ends in a line break.
        const std::string file = Write("doc.txt", Seal(c.plain) + "\n");
        const Outcome o = Run({"check", file, "--settings", settings});
        EXPECT_EQ(o.code, 0) << o.out << o.err;
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // output begins with the file name and kind on a line of their own.
        EXPECT_EQ(o.out.rfind(file + ": " + c.kind + "\n", 0), 0u) << o.out;
        EXPECT_NE(o.out.find(c.detail), std::string::npos) << o.out;
    }
}

TEST_F(ConfigToolTest, CheckSaysWhyADocumentIsRejected) {
    const std::string sixteenZeroBytesIv = "AAAAAAAAAAAAAAAAAAAAAA==";  // 16 bytes, bad padding
    struct Case {
        std::string text;
        const char* verdict;
        const char* detail;
    };
    // The cases follow the stages a document passes: Base64, deciphering, JSON, then shape. "QUJD"
    // is valid Base64 but carries only three bytes, less than one eight-byte Blowfish block. Shape
    // errors give a path with indexes from zero, so /1/token is the token of the second entry.
    const std::vector<Case> cases = {
        {"", "not Base64", "no text"},
        {"this is not base64!", "not Base64", ""},
        {"QUJD", "does not decipher", ""},
        {sixteenZeroBytesIv, "does not decipher", ""},
        {BlowfishSimple("another-pass").Encrypt("[]").value(), "does not decipher", ""},
        {Seal("{not json"), "not JSON", "parse error"},
        {Seal(R"({"PlatformList": []})"), "wrong shape", "/: expected an array of entries"},
        {Seal(R"([{"ADConfigBean": {"InterGap": "soon"}}])"), "wrong shape",
         "as ad configuration: /0/ADConfigBean/InterGap: expected a 32-bit integer, found a "
         "string"},
        {Seal(R"([{"name": "a", "token": "b"}, {"name": "c"}])"), "wrong shape",
         "as event-token table: /1/token: missing"},
        {Seal(R"([{"colour": "red"}])"), "wrong shape", "none of the keys"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string file = Write("bad.txt", c.text);
        const Outcome o = Run({"check", file, "--settings", settings});
        EXPECT_EQ(o.code, 1) << o.out << o.err;
        EXPECT_EQ(o.out.rfind(file + ": rejected: " + c.verdict + "\n", 0), 0u) << o.out;
        EXPECT_NE(o.out.find(c.detail), std::string::npos) << o.out;
    }
}

TEST_F(ConfigToolTest, BadUsageExitsWithTwo) {
    const std::string broken = Write("broken.json", "{oops");
    const std::string empty = Write("empty.json", R"({"cipher_pass_phrase": ""})");
    // A settings or input file that cannot be used counts as bad usage here, just like an unknown
    // command, an unknown option or a wrong number of arguments.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"shred"},
        {"check"},
        {"check", "a", "b"},
        {"check", dir + "/absent.txt"},
        {"encrypt", "--settings"},
        {"encrypt", "--settings", dir + "/absent.json"},
        {"encrypt", "--settings", broken},
        {"encrypt", "--settings", empty},
        {"decrypt", "--verbose"},
        {"embed", "kX", "only-two"},
    };
    for (const auto& args : cases) {
        // The first argument may be read only when there is one; the first case has none.
        SCOPED_TRACE(args.empty() ? "(none)" : args[0] + " ...");
        const Outcome o = Run(args, "x");
        EXPECT_EQ(o.code, 2);
        EXPECT_FALSE(o.err.empty());
    }
    EXPECT_EQ(Run({"--help"}).code, 0);
}

TEST_F(ConfigToolTest, EmbedWritesAHeaderOnlyForAValidDocument) {
    BlowfishSimple cipher(kPhrase);
    auto header =
        ConfigTool::EmbedHeader("kThing", "thing.json", R"([{"name": "a", "token": "b"}])", cipher);
    ASSERT_TRUE(header.ok()) << header.error().message;
    const std::string& text = header.value();
    const std::string marker = "kThing[] = \"";
    const std::size_t start = text.find(marker);
    ASSERT_NE(start, std::string::npos);
    // Base64 has no quotation marks, so the next one closes the literal. The marker is 12
    // characters long: if it starts at 100 and the closing quote is at 136, the sealed text starts
    // at 112 and is 136 - 100 - 12 = 24 long.
    const std::size_t end = text.find('"', start + marker.size());
    EXPECT_EQ(
        cipher.Decrypt(text.substr(start + marker.size(), end - start - marker.size())).value(),
        R"([{"name": "a", "token": "b"}])");

    // One reason for refusal each: a name that starts with a digit and so is no C++ identifier,
    // text that is not JSON, and a number where a string belongs.
    EXPECT_FALSE(ConfigTool::EmbedHeader("1bad", "x.json", "[]", cipher).ok());
    EXPECT_FALSE(ConfigTool::EmbedHeader("kX", "x.json", "{not json", cipher).ok());
    EXPECT_FALSE(ConfigTool::EmbedHeader("kX", "x.json", R"([{"name": 1}])", cipher).ok());

    // The command leaves an existing header alone when the source is rejected.
    const std::string out = Write("out.h", "previous");
    const std::string bad = Write("bad.json", R"([{"ADConfigBean": 3}])");
    // Finding the old content afterwards shows that the source is checked before the output file
    // is opened for writing.
    EXPECT_EQ(Run({"embed", "kX", bad, out, "--settings", settings}).code, 1);
    std::ifstream in(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous");
}

// The built program, as an operator runs it: standard input and output, exit
// codes.
TEST_F(ConfigToolTest, BuiltProgramRoundTripsThroughPipes) {
    const std::string plain = Write("plain.json", R"([{"MeTag": "v_count_level_", "FixTL": [3]}])");
    const std::string sealed = dir + "/sealed.txt";
    const std::string tool = COIN_CONFIG_TOOL;
    auto run = [](const std::string& command) {
        // The shell is needed for the redirections. system returns a wait status, not an exit
        // code, and the code can be taken from it only after a normal exit; a run ended by a
        // signal becomes -1, which no check expects.
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Fatal on failure, since the later commands read the sealed file this one writes.
    ASSERT_EQ(run(tool + " encrypt --settings " + settings + " < " + plain + " > " + sealed), 0);
    EXPECT_EQ(run(tool + " check " + sealed + " --settings " + settings + " > /dev/null"), 0);
    EXPECT_EQ(run(tool + " check " + sealed + " > /dev/null"), 1);  // shipped phrase differs
    EXPECT_EQ(run(tool + " check 2> /dev/null"), 2);
    const std::string back = dir + "/back.json";
    ASSERT_EQ(run(tool + " decrypt --settings " + settings + " < " + sealed + " > " + back), 0);
    std::ifstream a(plain), b(back);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
              std::string(std::istreambuf_iterator<char>(b), {}));
}

}  // namespace
