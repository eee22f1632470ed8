/*
 * Creates the callback object, then compares the new component with the shared instance; this
 * relies on Awake having run by the time AddComponent returns.
 */
#include "services/core/DravNativeSdk.h"

#include "engine/scene/GameObject.h"
#include "services/core/DravNativeSdkCallbacks.h"
#include "services/core/VrennLog.h"

void DravNativeSdk::init() {
    engine::GameObject* go = engine::GameObject::Create(DravNativeSdkCallbacks::OBJECT_NAME);
    DravNativeSdkCallbacks* created = go->AddComponent<DravNativeSdkCallbacks>();
    if (DravNativeSdkCallbacks::Instance() != created) {
        VrennLog::Instance().LogWarning(
            std::string(DravNativeSdkCallbacks::TAG) +
            "a second DravNativeSdkCallbacks stands in the scene; remove it");
    }
}
