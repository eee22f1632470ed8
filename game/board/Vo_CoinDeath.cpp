#include "game/board/Vo_CoinDeath.h"

#include "engine/scene/GameObject.h"
#include "framework/MusicUtil.h"
#include "game/board/BoardLayout.h"
#include "game/board/BoardStats.h"
#include "game/board/Vo_Coin.h"
#include "game/state/Vo_GameMgr.h"

void Vo_CoinDeath::OnTriggerEnter(engine::GameObject& other) {
    if (!other.CompareTag("CoinTrigger"))
        return;
    // The tagged collider sits on the piece's own object or a child of it.
    if (Vo_Coin* coin = other.GetComponentInParent<Vo_Coin>()) {
        // A piece already returned this step must not be handled twice.
        if (!coin->gameObject()->activeInHierarchy())
            return;
        const std::string pool = coin->GetPoolStr();
        if (Wins())
            BoardStats::Won(pool);
        else {
            BoardStats::Lost(pool);
            const glm::vec3 at = coin->transform()->position();
            BoardStats::LostAt(BoardLayout::kFrontZ - at.z);
            if (PlayerMeter* meter = Vo_GameMgr::ExistingMeter())
                meter->Lost(1);
        }
        TriggerCoin(coin);
    }
}

void Vo_CoinDeath::TriggerCoin(Vo_Coin* coin) {
    coin->EnqueueSelf();
    Zorl::MusicUtil::Instance()->PlayEffectMusic("coin_waste", false, false);
}
