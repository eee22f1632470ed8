#include "game/board/BombBlastZone.h"

#include <glm/geometric.hpp>

#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/GameObject.h"

void BombBlastZone::OnTriggerEnter(engine::GameObject& other) {
    if (!other.CompareTag("CoinTrigger"))
        return;
    engine::Rigidbody* body = other.GetComponentInParent<engine::Rigidbody>();
    if (!body)
        return;
    glm::vec3 d = other.transform()->position() - transform()->position();
    const float length = glm::length(d);
    // Too close to tell a direction: only the upward part of the kick.
    d = length < 0.00001f ? glm::vec3(0.f) : d / length;
    body->AddVelocity(2.f * (d + glm::vec3(0.f, 1.f, 0.f)));
}
