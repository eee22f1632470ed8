#pragma once

#include "engine/physics/scene/PhysicsScene.h"
#include "framework/PoolMgr.h"
#include "game/board/BoardStats.h"
#include "game/board/Vo_EscapeZone.h"
#include "game/state/GameMgr.h"
#include "game/state/GameScreens.h"
#include "services/core/VrennManager.h"
#include "support/GameFixture.h"

// GameFixture's clean engine, and the game's process-wide state cleared
// around each test: the pools, the physics scene, the first-run flag, the
// services manager, the board's counters, and no screens installed.
class GameStateFixture : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::PhysicsScene::Main().Reset();
        Zorl::PoolMgr::Reset();
        Zorl::GameMgrBase::IsFirst = false;
        VrennManager::ResetInstance();
        BoardStats::Reset();
        Vo_EscapeZone::ResetCount();
        GameScreens::Install(nullptr);
    }
    void TearDown() override {
        Zorl::PoolMgr::Reset();
        VrennManager::ResetInstance();
        GameScreens::Install(nullptr);
        GameFixture::TearDown();
    }
};
