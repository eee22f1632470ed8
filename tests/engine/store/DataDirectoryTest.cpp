/*
 * Checks a directory class that reads and writes small files by plain name under one root, against
 * a real temporary folder. The fixture puts the root one level below its own folder, so a name
 * that escaped the root would leave a visible file. Tests write through the class and then look at
 * the disk directly for exact bytes, leftover temporary files and old content after a failed
 * write. The last test works on environment variables alone and restores them through EnvGuard.
 */
#include "engine/store/DataDirectory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

class DataDirectoryTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/datadir-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        base_ = tmpl;
        // The root is only named here; the DataDirectory under test has to create it.
        root_ = base_ / "data";
    }
    void TearDown() override { fs::remove_all(base_); }

    // Names in the root, sorted because directory iteration has no fixed order. Temporary files
    // would show up here as extra entries.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root_))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path base_;
    fs::path root_;
};

TEST_F(DataDirectoryTest, RefusesNamesThatAreNotPlainFileNames) {
    DataDirectory dir(root_.string());
    ASSERT_TRUE(dir.CreationStatus().ok());
    ASSERT_TRUE(dir.WriteText("inside.txt", "x").ok());
    // The name with a NUL byte is built with an explicit length of 3; from a plain literal it
    // would end at the NUL and become the acceptable name "a". Note that "x..y" is refused as
    // well, though it names no parent folder.
    const std::string bad[] = {
        "",      ".",    "..",        "../escape.txt",        "sub/file.txt", "/etc/passwd", "a\\b",
        "..\\x", "x..y", "trailing/", std::string("a\0b", 3), "a/../b",       "inside.txt/"};
    for (const std::string& name : bad) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(DataDirectory::CheckName(name).ok());
        EXPECT_FALSE(dir.WriteText(name, "evil").ok());
        const Result<std::string> read = dir.ReadText(name);
        ASSERT_FALSE(read.ok());
        EXPECT_FALSE(read.error().message.empty());
        EXPECT_FALSE(dir.Exists(name));
        EXPECT_FALSE(dir.Remove(name).ok());
        // A refused name gives an empty path, so a caller cannot open something outside the root
        // by way of PathOf.
        EXPECT_EQ(dir.PathOf(name), "");
    }
    EXPECT_FALSE(fs::exists(base_ / "escape.txt"));
    EXPECT_EQ(Listing(), std::vector<std::string>{"inside.txt"});
    EXPECT_EQ(dir.ReadText("inside.txt").value(), "x");

    // Dots are fine when single, even in front, and so are bytes outside ASCII.
    for (const char* good : {"a001.adConfig_v2.txt", ".hidden", "a.b.c", "\xE9\x87\x91.txt"}) {
        EXPECT_TRUE(DataDirectory::CheckName(good).ok()) << good;
    }
}

TEST_F(DataDirectoryTest, WritesReplaceWholeContentAndReadBack) {
    DataDirectory dir((root_ / "nested" / "deeper").string());
    ASSERT_TRUE(dir.CreationStatus().ok()) << dir.CreationStatus().error().message;
    EXPECT_TRUE(fs::is_directory(root_ / "nested" / "deeper"));
    const std::string name = "a001.adConfig_v2.txt";
    EXPECT_EQ(dir.PathOf(name), (root_ / "nested" / "deeper" / name).string());
    EXPECT_FALSE(dir.Exists(name));
    EXPECT_FALSE(dir.ReadText(name).ok());

    // The order matters: a short text after a long one shows whether the old tail is cut off. The
    // binary case has 10 bytes with a NUL in the middle, and the last is too large for a single
    // small buffer.
    const std::string contents[] = {"a much longer first version of the cached file", "short", "",
                                    std::string("bin\0ary\xE9\x87\x91", 10),
                                    std::string(300000, 'z')};
    for (const std::string& text : contents) {
        ASSERT_TRUE(dir.WriteText(name, text).ok());
        EXPECT_TRUE(dir.Exists(name));
        const Result<std::string> read = dir.ReadText(name);
        ASSERT_TRUE(read.ok()) << read.error().message;
        EXPECT_EQ(read.value(), text);
        // The size on disk is checked apart from ReadText, so a change that writing and reading
        // both made could not cancel out.
        EXPECT_EQ(fs::file_size(dir.PathOf(name)), text.size());
    }
    // No temporary file is left behind.
    const fs::path deeper = root_ / "nested" / "deeper";
    EXPECT_EQ(std::distance(fs::directory_iterator(deeper), fs::directory_iterator()), 1);

    ASSERT_TRUE(dir.Remove(name).ok());
    EXPECT_FALSE(dir.Exists(name));
    // Removing a file that is already gone counts as success.
    EXPECT_TRUE(dir.Remove(name).ok());
}

TEST_F(DataDirectoryTest, LeadingByteOrderMarkIsDropped) {
    DataDirectory dir(root_.string());
    ASSERT_TRUE(dir.WriteText("bom.txt", "\xEF\xBB\xBF{\"a\":1}").ok());
    EXPECT_EQ(dir.ReadText("bom.txt").value(), "{\"a\":1}");
    // The same three bytes are kept when they are not at the very start.
    ASSERT_TRUE(dir.WriteText("mid.txt", "x\xEF\xBB\xBF").ok());
    EXPECT_EQ(dir.ReadText("mid.txt").value(), "x\xEF\xBB\xBF");
}

// A write that fails part way (here: the file size limit) leaves the old
// content whole and no temporary file.
TEST_F(DataDirectoryTest, FailedWriteKeepsTheOldFile) {
    DataDirectory dir(root_.string());
    ASSERT_TRUE(dir.WriteText("cfg.txt", "old content").ok());

    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the size limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call fails with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again. The 100000 bytes written
    // below run past 4096 part way through.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Status s = dir.WriteText("cfg.txt", std::string(100000, 'n'));
    // Limit and handler are restored before the first assertion, since a failing ASSERT leaves the
    // function and later tests would inherit both.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().message.find("cfg.txt"), std::string::npos) << s.error().message;
    EXPECT_EQ(dir.ReadText("cfg.txt").value(), "old content");
    EXPECT_EQ(Listing(), std::vector<std::string>{"cfg.txt"});
}

TEST_F(DataDirectoryTest, RootThatCannotBeCreatedIsReported) {
    // The temporary stream closes at the end of the statement, so a regular file now stands where
    // a parent folder would be needed.
    std::ofstream(base_ / "file") << "i am a file";
    DataDirectory dir((base_ / "file" / "data").string());
    EXPECT_FALSE(dir.CreationStatus().ok());
    const Status s = dir.WriteText("x.txt", "y");
    ASSERT_FALSE(s.ok());
    EXPECT_FALSE(s.error().message.empty());
    EXPECT_FALSE(dir.Exists("x.txt"));
    EXPECT_FALSE(dir.ReadText("x.txt").ok());

    // A root removed after construction is made again on the next write.
    DataDirectory later(root_.string());
    // The constructor has created the root by now, so this takes it away beneath a live object.
    fs::remove_all(root_);
    EXPECT_TRUE(later.WriteText("x.txt", "y").ok());
    EXPECT_EQ(later.ReadText("x.txt").value(), "y");
}

// Remembers one environment variable and puts it back on scope exit, even when an assertion leaves
// the test early.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        // The text is copied because a later setenv or unsetenv may invalidate the pointer from
        // getenv.
        if (const char* v = std::getenv(name))
            saved_ = v;
    }
    ~EnvGuard() {
        // An empty optional means the variable was unset, which is restored as unset and not as an
        // empty value.
        if (saved_) {
            setenv(name_, saved_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the string literals used here
    // do.
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(DataDirectoryRootTest, DefaultRootFollowsXdgThenHome) {
    EnvGuard xdg("XDG_DATA_HOME");
    EnvGuard home("HOME");
    struct Case {
        const char* xdg;  // null: unset
        const char* home;
        const char* expected;
    };
    // An absolute XDG path wins and its trailing slash is not doubled, while a relative one is
    // ignored in favour of HOME.
    const Case cases[] = {
        {"/xdg/data", "/home/p", "/xdg/data/coinpusher"},
        {"/xdg/data/", "/home/p", "/xdg/data/coinpusher"},
        {"relative/path", "/home/p", "/home/p/.local/share/coinpusher"},
        {"", "/home/p", "/home/p/.local/share/coinpusher"},
        {nullptr, "/home/p", "/home/p/.local/share/coinpusher"},
    };
    for (const Case& c : cases) {
        if (c.xdg) {
            setenv("XDG_DATA_HOME", c.xdg, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        setenv("HOME", c.home, 1);
        EXPECT_EQ(DataDirectory::DefaultRoot("coinpusher"), c.expected)
            << (c.xdg ? c.xdg : "(unset)");
    }
    // With neither variable set, the result must still be an absolute path that ends in the usual
    // data folder.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    const std::string fromPasswd = DataDirectory::DefaultRoot("coinpusher");
    EXPECT_TRUE(fromPasswd.ends_with("/.local/share/coinpusher")) << fromPasswd;
    EXPECT_EQ(fromPasswd.front(), '/');
}

}  // namespace
}  // namespace engine
