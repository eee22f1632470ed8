/*
 * Gives audio tests a common start: a reset main world, an empty clip library and a new headless
 * backend installed as the current one. These three are process-wide, so teardown clears them as
 * well.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioLoop.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/scene/SceneLoop.h"
#include "engine/scene/World.h"
#include "support/EngineFixture.h"

// A scene on a manual 0.1 s clock with a fresh headless backend driven by the
// loop, and an empty clip library.
class AudioFixture : public testsupport::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        engine::World::Main().Reset();
        engine::AudioClipLibrary::Clear();
        backend = std::make_shared<engine::HeadlessAudioBackend>();
        engine::Audio::Install(backend);
        engine::InstallAudioPhases(*loop);
        engine::InstallScenePhases(*loop);
    }
    void TearDown() override {
        // The world is reset while the backend is still installed and before the base class is
        // torn down.
        engine::World::Main().Reset();
        engine::AudioClipLibrary::Clear();
        engine::Audio::Reset();
        CoreFixture::TearDown();
    }
    static engine::AudioClipPtr Clip(std::string name, float seconds) {
        return engine::AudioClip::Silent(std::move(name), seconds).value();
    }

    // Held here as well as by Audio, so a test can still read it after installing another backend.
    std::shared_ptr<engine::HeadlessAudioBackend> backend;
};
