#include "services/core/NativeAdLayer.h"

#include "engine/scene/GameObject.h"
#include "services/core/NativeAdCallbacks.h"
#include "services/core/ServicesLog.h"

void NativeAdLayer::init() {
    engine::GameObject* go = engine::GameObject::Create(NativeAdCallbacks::OBJECT_NAME);
    NativeAdCallbacks* created = go->AddComponent<NativeAdCallbacks>();
    if (NativeAdCallbacks::Instance() != created) {
        ServicesLog::Instance().LogWarning(
            std::string(NativeAdCallbacks::TAG) +
            "a second DravNativeSdkCallbacks stands in the scene; remove it");
    }
}
