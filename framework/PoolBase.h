#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace arcade {

// Base of every pooled component. A pool name is the component's
// namespace-qualified class name ("Vo_Coin", "Zorl.TipsPanel").
class PoolBase : public engine::Component {
public:
    // One single instance (board, machines, pages) rather than a queue of many.
    bool IsSole = true;

    // Runs the creation step; subclasses overriding Awake call this first.
    void Awake() override { CreationStep(); }

    // One-time set-up of an instance.
    virtual void PoolAwake() {}
    // Reset for a new use; runs each time the instance is handed out with
    // initialisation requested.
    virtual void Initialize() {}
    // Returns this instance to its pool.
    virtual void EnqueueSelf();
    // Deactivates the object; it stays in the scene, hidden and inert.
    virtual void Des();

    // If `b` differs from IsCreate: IsCreate = b, PoolAwake, poolStr = name.
    void InitPool(bool b, const std::string& name);
    bool GetIsCreate() const { return IsCreate; }
    void SetPoolStr(std::string name) { poolStr = std::move(name); }
    const std::string& GetPoolStr() const { return poolStr; }

protected:
    // A single instance that is not set up yet takes its registry entry.
    virtual void CreationStep();

    bool IsCreate = false;

private:
    friend class PoolMgr;
    std::string poolStr;
    // The queue holding this instance, so returning it twice is a constant-time check.
    const void* queuedIn_ = nullptr;
};

}  // namespace arcade
