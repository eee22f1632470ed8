/*
 * Tests the static Blowfish front, which holds one shared cipher that Init sets and Reset drops.
 * Since that state outlives a single test, the fixture resets it before and after each one, and it
 * gathers the log lines so that a test can search them for secrets.
 */
#include "services/core/Blowfish.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

constexpr const char* kPhrase = "Kx7-test-pp";

class BlowfishTest : public ::testing::Test {
protected:
    void SetUp() override {
        Blowfish::Reset();
        // The sink captures this, so TearDown has to remove it before the fixture object is gone.
        sink_ = engine::Log::AddSink(
            [this](engine::LogLevel, std::string_view line) { lines_.emplace_back(line); });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink_);
        Blowfish::Reset();
    }
    std::vector<std::string> lines_;

private:
    int sink_ = 0;
};

}  // namespace

TEST_F(BlowfishTest, RefusesWorkUntilGivenAPassPhrase) {
    EXPECT_FALSE(Blowfish::IsReady());
    EXPECT_FALSE(Blowfish::Encrypt("x").ok());
    EXPECT_FALSE(Blowfish::Decrypt("AAECAwQFBgfOjt3ZNWld0w==").ok());
    // An empty phrase is refused and leaves the front as unready as before.
    EXPECT_FALSE(Blowfish::Init(""));
    EXPECT_FALSE(Blowfish::IsReady());
}

TEST_F(BlowfishTest, SharedCipherReadsWhatItWritesAndKeepsSecretsOutOfTheLog) {
    ASSERT_TRUE(Blowfish::Init(kPhrase));
    EXPECT_EQ(Blowfish::Decrypt("8OHSw7SllocK7vxLcLB9z2KgvO8EYQym").value(), "{\"ad\":1}");
    const std::string sealed = Blowfish::Encrypt("secret config").value();
    EXPECT_EQ(Blowfish::Decrypt(sealed).value(), "secret config");
    EXPECT_FALSE(Blowfish::Decrypt("garbage").ok());

    // A new phrase replaces the old cipher.
    ASSERT_TRUE(Blowfish::Init("another-one"));
    // The text was sealed under the first phrase, so it must no longer open.
    EXPECT_FALSE(Blowfish::Decrypt(sealed).ok());

    for (const std::string& line : lines_) {
        EXPECT_EQ(line.find(kPhrase), std::string::npos) << line;
        EXPECT_EQ(line.find("secret config"), std::string::npos) << line;
    }
}
