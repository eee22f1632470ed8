#include "services/analytics/StoreUpdateCheck.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/sdk/Sdks.h"
#include "services/core/ServicesLog.h"

void StoreUpdateCheck::Awake() {
    gameObject()->DontDestroyOnLoad();
}

void StoreUpdateCheck::Start() {
    CheckForUpdate();
    engine::GameServicesSdk& services = engine::Sdks::GameServices();
    services.Activate();
    engine::Ref<StoreUpdateCheck> self(this);
    services.Authenticate([self](engine::SignInStatus status) {
        if (StoreUpdateCheck* check = self.Get())
            check->ProcessAuthentication(status);
    });
}

void StoreUpdateCheck::CheckForUpdate() {
    auto request = engine::Sdks::AppUpdate().RequestUpdateInfo();
    if (!request->done || !request->succeeded)
        return;
    engine::AppUpdateOptions options;
    options.type = engine::AppUpdateType::Immediate;
    if (engine::Status s = StartUpdate(request->info, options); !s)
        ServicesLog::Instance().L("VrennCheckUpdate " + s.error().message);
}

engine::Status StoreUpdateCheck::StartUpdate(const engine::AppUpdateInfo& info,
                                             const engine::AppUpdateOptions& options) {
    return engine::Sdks::AppUpdate().StartUpdate(info, options);
}

engine::Status StoreUpdateCheck::StartFlexibleUpdate(const engine::AppUpdateInfo& info,
                                                     const engine::AppUpdateOptions& options) {
    return engine::Sdks::AppUpdate().StartUpdate(info, options);
}

void StoreUpdateCheck::ProcessAuthentication(engine::SignInStatus status) {
    ServicesLog::Instance().L(status == engine::SignInStatus::Success ? "登录成功" : "登录失败");
}
