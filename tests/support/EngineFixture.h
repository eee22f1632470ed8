#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/MainLoop.h"
#include "engine/core/ManualFrameClock.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace testsupport {

// Fresh clocks, scheduler and routines, and a loop on a manual clock. Scene
// tests add the scene phases themselves.
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Application::Reset();
        engine::Scheduler::Main().Clear();
        engine::RoutineRunner::Main().Clear();
        loop = std::make_unique<engine::MainLoop>(std::make_unique<engine::ManualFrameClock>(dt));
    }
    void TearDown() override {
        engine::RoutineRunner::Main().Clear();
        engine::Scheduler::Main().Clear();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            loop->RunFrame();
    }
    // Runs frames until `seconds` of game time have passed.
    void Seconds(double seconds) {
        const double end = engine::Time::GameTime() + seconds - 1e-9;
        while (engine::Time::GameTime() < end)
            loop->RunFrame();
    }

    float dt = 0.1f;
    std::unique_ptr<engine::MainLoop> loop;
};

}  // namespace testsupport
