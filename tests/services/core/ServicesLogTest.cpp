#include "services/core/ServicesLog.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

class ServicesLogTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEnabled(true);
        engine::Log::SetConsoleLevel(engine::LogLevel::Info);
        ServicesLog::SetDevelopment(false);
    }
    void TearDown() override { engine::Log::SetConsoleLevel(engine::LogLevel::Info); }
};

// The debug log silences the diagnostic lines, never the warnings and
// errors that tell a player progress is being lost.
TEST_F(ServicesLogTest, TheFirstLineSilencesDiagnosticsButNotWarningsOrErrors) {
    testing::internal::CaptureStderr();
    ServicesLog::Instance().L("a services diagnostic");
    engine::Log::Info("an info line");
    engine::Log::Debug("a debug line");
    engine::Log::Warning("a save failed");
    engine::Log::Error("a commit failed");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[warning] a save failed\n[error] a commit failed\n");
}

}  // namespace
