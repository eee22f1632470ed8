#include "game/board/Vo_CoinCatcher.h"

#include "framework/PoolMgr.h"
#include "game/board/Vo_Coin.h"
#include "game/state/Vo_GameMgr.h"

void Vo_CoinCatcher::TriggerCoin(Vo_Coin* coin) {
    const glm::vec3 at = coin->transform()->position();
    // The piece leaves the tray, what it won is owed, and its experience is
    // counted in one save.
    Vo_SaveInfo::SaveHold hold(Vo_GameMgr::ExistingInfo());
    Vo_CoinDeath::TriggerCoin(coin);
    coin->CoinCatcher();
    Vo_GameMgr::Instance()->AddXP(1.f);
    // Effects stay off the tray: the board is the spawner's pieces alone.
    if (Zorl::PoolBase* effect = Zorl::PoolMgr::GetPoolPre("Vo_ef_common_reward", nullptr, true))
        effect->transform()->SetPosition(at);
}
