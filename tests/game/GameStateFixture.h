#pragma once

#include "engine/physics/scene/PhysicsScene.h"
#include "framework/PoolMgr.h"
#include "game/board/BoardStats.h"
#include "game/board/EscapeZone.h"
#include "game/state/GameMgr.h"
#include "game/state/GameScreens.h"
#include "services/core/ServicesFacade.h"
#include "support/GameFixture.h"

// GameFixture's clean engine, and the game's process-wide state cleared
// around each test: the pools, the physics scene, the first-run flag, the
// services manager, the board's counters, and no screens installed.
class GameStateFixture : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::PhysicsScene::Main().Reset();
        arcade::PoolMgr::Reset();
        arcade::GameMgrBase::IsFirst = false;
        ServicesFacade::ResetInstance();
        BoardStats::Reset();
        EscapeZone::ResetCount();
        GameScreens::Install(nullptr);
    }
    void TearDown() override {
        arcade::PoolMgr::Reset();
        ServicesFacade::ResetInstance();
        GameScreens::Install(nullptr);
        GameFixture::TearDown();
    }
};
