#include "game/board/QuestItemPiece.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "framework/MusicUtil.h"
#include "framework/ViewMgr.h"
#include "game/state/GameScreens.h"

void QuestItemPiece::CoinCatcher() {
    GameScreens::Get().QuestItemWon(Index / 3, Index % 3);
    arcade::MusicUtil::Instance()->PlayEffectMusic("additionchip", false, false);
}

void QuestItemPiece::EnqueueSelf() {
    gameObject()->SetActive(false);
    engine::World::Main().Destroy(gameObject());
}
