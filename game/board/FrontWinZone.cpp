#include "game/board/FrontWinZone.h"

#include "framework/PoolMgr.h"
#include "game/board/TrayPiece.h"
#include "game/state/GameSession.h"

void FrontWinZone::TriggerCoin(TrayPiece* coin) {
    const glm::vec3 at = coin->transform()->position();
    // The piece leaves the tray, what it won is owed, and its experience is
    // counted in one save.
    GameSave::SaveHold hold(GameSession::ExistingInfo());
    SideLossZone::TriggerCoin(coin);
    coin->CoinCatcher();
    GameSession::Instance()->AddXP(1.f);
    // Effects stay off the tray: the board is the spawner's pieces alone.
    if (arcade::PoolBase* effect =
            arcade::PoolMgr::GetPoolPre("Vo_ef_common_reward", nullptr, true))
        effect->transform()->SetPosition(at);
}
