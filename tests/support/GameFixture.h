#pragma once

#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoop.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"
#include "engine/tween/TweenManager.h"
#include "support/EngineFixture.h"

namespace testsupport {

// A clean process state for game-level tests: an empty in-memory store, no
// scene objects or templates, a manual clock, a fixed wall clock that advances
// with game time, and every log line captured.
class GameFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        engine::World::Main().Reset();
        engine::Resources::Clear();
        engine::SceneManager::Clear();
        engine::Tweens().Clear();
        engine::Storage::Reset();
        // Every test draws the same random numbers whatever ran before it.
        engine::Random::Seed(20261223);
        wallStart = engine::DateTime::FromLocal(2026, 12, 23, 10, 0, 0);
        engine::DateTime::SetNowOverride(
            [this] { return wallStart.AddSeconds(engine::Time::GameTime() + wallOffsetSeconds); });
        sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            logs.push_back({level, std::string(text)});
        });
        engine::InstallScenePhases(*loop);
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        engine::DateTime::SetNowOverride(nullptr);
        engine::World::Main().Reset();
        engine::Tweens().Clear();
        engine::Resources::Clear();
        engine::SceneManager::Clear();
        CoreFixture::TearDown();
    }
    engine::KeyValueStore& Store() { return engine::Storage::Prefs(); }
    bool Logged(const std::string& needle, engine::LogLevel level) const {
        for (const auto& [l, text] : logs)
            if (l == level && text.find(needle) != std::string::npos)
                return true;
        return false;
    }

    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    std::vector<Line> logs;
    int sink = 0;
    engine::DateTime wallStart;
    double wallOffsetSeconds = 0.0;
};

}  // namespace testsupport
