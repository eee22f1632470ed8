/*
 * Runs LogFile against a real file in a temporary directory that each test creates and removes.
 * The tests never write to the LogFile directly: they log through Log's static calls and read the
 * file back, so a LogFile collects lines from the moment Open returns it until it is destroyed.
 * They cover which levels are kept, appending, rotation, concurrent writers and failed opens.
 */
#include "engine/core/LogFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class LogFileTest : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/logfile-test-XXXXXX";
        // mkdtemp replaces the X's in place, so the template has to be a writable array and not a
        // string literal.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        path_ = (dir_ / "coinpusher.log").string();
        // The tests still expect warnings in the file after this, so the switch must not govern
        // what reaches a LogFile.
        Log::SetEnabled(false);
    }
    void TearDown() override {
        Log::SetEnabled(true);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::string path_;
};

TEST_F(LogFileTest, OnlyWarningsAndErrorsAreWrittenAndTheyAppendAcrossRuns) {
    {
        auto file = LogFile::Open(path_);
        ASSERT_NE(file, nullptr);
        Log::Debug("debug line");
        Log::Info("info line");
        Log::Warning("first warning");
    }
    Log::Warning("after closing");
    {
        auto file = LogFile::Open(path_);
        ASSERT_NE(file, nullptr);
        Log::Error("an error");
    }
    const std::string text = ReadAll(path_);
    // Both the debug and the info message contain "line" and the other messages do not, so one
    // search covers both levels.
    EXPECT_EQ(text.find("line"), std::string::npos) << text;
    EXPECT_EQ(text.find("after closing"), std::string::npos) << text;
    const size_t warning = text.find("[warning] first warning\n");
    const size_t error = text.find("[error] an error\n");
    ASSERT_NE(warning, std::string::npos) << text;
    ASSERT_NE(error, std::string::npos) << text;
    EXPECT_LT(warning, error);
}

// Whatever is logged, the file and its one older copy stay within bounds.
TEST_F(LogFileTest, TheFileIsRotatedAtItsBoundKeepingOneOlderCopy) {
    auto file = LogFile::Open(path_);
    ASSERT_NE(file, nullptr);
    const std::string chunk(1000, 'x');
    for (int i = 0; i < 700; ++i)
        Log::Warning("line " + std::to_string(i) + " " + chunk);
    // A single message of twice the bound has to be cut to fit, since neither file may exceed
    // kMaxBytes. The short line after it then moves the y's into the ".1" copy.
    Log::Warning(std::string(LogFile::kMaxBytes * 2, 'y'));
    Log::Warning("the last line");

    EXPECT_LE(int64_t(fs::file_size(path_)), LogFile::kMaxBytes);
    EXPECT_LE(int64_t(fs::file_size(path_ + ".1")), LogFile::kMaxBytes);
    EXPECT_FALSE(fs::exists(path_ + ".2"));
    EXPECT_NE(ReadAll(path_).find("the last line"), std::string::npos);
    EXPECT_NE(ReadAll(path_ + ".1").find("yyyy"), std::string::npos);
}

TEST_F(LogFileTest, LinesFromSeveralThreadsStayWhole) {
    auto file = LogFile::Open(path_);
    ASSERT_NE(file, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes it while earlier threads
        // are running.
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                Log::Warning("thread " + std::to_string(t) + " line " + std::string(40, 'a' + t));
        });
    }
    for (auto& th : threads)
        th.join();
    // The LogFile is still open here, so its lines must be readable without waiting for it to
    // close.
    std::istringstream lines(ReadAll(path_));
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        ASSERT_NE(line.find("[warning] thread "), std::string::npos) << line;
        // Each thread ends its lines with 40 copies of its own letter, 'a' to 'd', so a mixed tail
        // reveals two lines that were interleaved.
        const char mark = line.back();
        EXPECT_EQ(line.substr(line.size() - 40), std::string(40, mark)) << line;
    }
    EXPECT_EQ(count, 800);
}

TEST_F(LogFileTest, AFileThatCannotBeOpenedGivesNothing) {
    // Open does not create the missing parent directory.
    EXPECT_EQ(LogFile::Open((dir_ / "missing" / "coinpusher.log").string()), nullptr);
    fs::create_directories(dir_ / "a-folder");
    EXPECT_EQ(LogFile::Open((dir_ / "a-folder").string()), nullptr);
}

}  // namespace
}  // namespace engine
