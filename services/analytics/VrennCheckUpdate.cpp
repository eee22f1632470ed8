/*
 * Start asks the app store for an update, then signs in to the game services. The update question
 * is settled on the spot, while the sign-in result comes back through a callback and is only
 * logged. A failed update start is logged too and does not hold up the sign-in.
 */
#include "services/analytics/VrennCheckUpdate.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/sdk/Sdks.h"
#include "services/core/VrennLog.h"

void VrennCheckUpdate::Awake() {
    gameObject()->DontDestroyOnLoad();
}

void VrennCheckUpdate::Start() {
    CheckForUpdate();
    engine::GameServicesSdk& services = engine::Sdks::GameServices();
    services.Activate();
    // The callback carries a Ref instead of `this` and tests it before use, so an answer that
    // finds no component is dropped.
    engine::Ref<VrennCheckUpdate> self(this);
    services.Authenticate([self](engine::SignInStatus status) {
        if (VrennCheckUpdate* check = self.Get())
            check->ProcessAuthentication(status);
    });
}

void VrennCheckUpdate::CheckForUpdate() {
    auto request = engine::Sdks::AppUpdate().RequestUpdateInfo();
    // `info` is read only when both flags hold; a pending answer ends the check just as a failed
    // one does.
    if (!request->done || !request->succeeded)
        return;
    engine::AppUpdateOptions options;
    options.type = engine::AppUpdateType::Immediate;
    if (engine::Status s = StartUpdate(request->info, options); !s)
        VrennLog::Instance().L("VrennCheckUpdate " + s.error().message);
}

engine::Status VrennCheckUpdate::StartUpdate(const engine::AppUpdateInfo& info,
                                             const engine::AppUpdateOptions& options) {
    return engine::Sdks::AppUpdate().StartUpdate(info, options);
}

engine::Status VrennCheckUpdate::StartFlexibleUpdate(const engine::AppUpdateInfo& info,
                                                     const engine::AppUpdateOptions& options) {
    return engine::Sdks::AppUpdate().StartUpdate(info, options);
}

void VrennCheckUpdate::ProcessAuthentication(engine::SignInStatus status) {
    VrennLog::Instance().L(status == engine::SignInStatus::Success ? "登录成功" : "登录失败");
}
