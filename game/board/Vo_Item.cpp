#include "game/board/Vo_Item.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "framework/MusicUtil.h"
#include "framework/ViewMgr.h"
#include "game/state/GameScreens.h"

void Vo_Item::CoinCatcher() {
    GameScreens::Get().QuestItemWon(Index / 3, Index % 3);
    Zorl::MusicUtil::Instance()->PlayEffectMusic("additionchip", false, false);
}

void Vo_Item::EnqueueSelf() {
    gameObject()->SetActive(false);
    engine::World::Main().Destroy(gameObject());
}
