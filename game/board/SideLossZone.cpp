#include "game/board/SideLossZone.h"

#include "engine/scene/GameObject.h"
#include "framework/MusicUtil.h"
#include "game/board/BoardLayout.h"
#include "game/board/BoardStats.h"
#include "game/board/TrayPiece.h"
#include "game/state/GameSession.h"

void SideLossZone::OnTriggerEnter(engine::GameObject& other) {
    if (!other.CompareTag("CoinTrigger"))
        return;
    // The tagged collider sits on the piece's own object or a child of it.
    if (TrayPiece* coin = other.GetComponentInParent<TrayPiece>()) {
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
            if (PlayerMeter* meter = GameSession::ExistingMeter())
                meter->Lost(1);
        }
        TriggerCoin(coin);
    }
}

void SideLossZone::TriggerCoin(TrayPiece* coin) {
    coin->EnqueueSelf();
    arcade::MusicUtil::Instance()->PlayEffectMusic("coin_waste", false, false);
}
