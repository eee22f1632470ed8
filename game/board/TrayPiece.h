#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"
#include "framework/PoolBase.h"

namespace engine {
class Rigidbody;
class Collider;
}  // namespace engine

// Base of every piece on the tray. A piece is a pooled physics body whose own
// collider carries the tag "CoinTrigger"; what winning it does is CoinCatcher.
class TrayPiece : public arcade::PoolBase {
public:
    TrayPiece() { IsSole = false; }

    // Clip played on the first contact after the landing sound is armed.
    std::string PlayEffectMusic = "chip_fall";
    // Piece number; for quest items the item number.
    int Index = 0;

    void PoolAwake() override;
    // Falls straight down at 5 units a second, unrotated.
    void Initialize() override;
    // A possible decorative burst, then back to the "Vo_Coin" pool.
    void EnqueueSelf() override;
    // Puts the piece away loose: no lock, its own friction material.
    void Des() override;
    // What winning this piece does: the plain coin flies one coin to the counter.
    virtual void CoinCatcher();

    void OnCollisionEnter(const engine::Collision& collision) override;

    // Arms the landing sound.
    void SetEffectMusic() { _isEffectMusic = false; }
    bool IsLandingSoundArmed() const { return !_isEffectMusic; }
    void SetPos(const glm::vec3& position);

    // With chance 1 in 3, a decorative burst on the HUD.
    void CoinDesUI();
    void CoinDesAnimUI();

    engine::Rigidbody* rb() const { return _rb.Get(); }
    // Whether the piece carries the coin-rotation lock (kept by the lock).
    bool IsLocked() const { return locks_ > 0; }
    void AddLock(int delta) { locks_ += delta; }
    // The piece's physical collider (its material is saved with the board).
    engine::Collider* collider() const;

protected:
    engine::Ref<engine::Rigidbody> _rb;
    mutable engine::Ref<engine::Collider> collider_;
    int locks_ = 0;
    bool _isEffectMusic = true;
    // The collider's material as the template made it.
    std::string ownMaterial_;
};
