/*
 * Gives each scene test an empty world, resource registry and scene list, cleared before and after
 * the test, and installs the scene phases on the loop once the core fixture is set up.
 */
#pragma once

#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoop.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "support/EngineFixture.h"

class SceneFixture : public testsupport::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        engine::World::Main().Reset();
        engine::Resources::Clear();
        engine::SceneManager::Clear();
        engine::InstallScenePhases(*loop);
    }
    void TearDown() override {
        engine::World::Main().Reset();
        engine::Resources::Clear();
        engine::SceneManager::Clear();
        CoreFixture::TearDown();
    }
};
