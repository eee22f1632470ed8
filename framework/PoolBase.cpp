#include "framework/PoolBase.h"

#include "engine/core/ClassName.h"
#include "engine/scene/GameObject.h"
#include "framework/PoolMgr.h"

namespace arcade {

void PoolBase::CreationStep() {
    if (!IsSole || IsCreate)
        return;
    IsCreate = true;
    PoolAwake();
    poolStr = engine::ClassName(typeid(*this));
    PoolMgr::SetPoolPre(poolStr, this);
}

void PoolBase::EnqueueSelf() {
    PoolMgr::EnqueuePoolPre(poolStr, this);
}

void PoolBase::Des() {
    if (gameObject())
        gameObject()->SetActive(false);
}

void PoolBase::InitPool(bool b, const std::string& name) {
    if (b == IsCreate)
        return;
    IsCreate = b;
    PoolAwake();
    poolStr = name;
}

}  // namespace arcade
