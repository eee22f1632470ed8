#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "framework/PoolBase.h"

// A decorative effect that returns itself to its pool a fixed time after it is
// handed out initialised.
class TimedEffect : public arcade::PoolBase {
public:
    // Seconds the effect stays out; the concrete effect fixes it.
    explicit TimedEffect(float lifetime) : _lifetime(lifetime) { IsSole = false; }

    // Schedules the return (a handout while one is pending restarts it).
    void Initialize() override;

    float Lifetime() const { return _lifetime; }

    // The pooled effect `poolName`, initialised, at the world position `at`
    // among the on-screen effects; null when the pool name is not registered.
    static arcade::PoolBase* ShowOnHud(const std::string& poolName, const glm::vec3& at);

private:
    float _lifetime;
};
