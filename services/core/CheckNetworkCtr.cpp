/*
 * Switches the no-connection notice on and off from an endless coroutine, started whenever the
 * component is enabled.
 */
#include "services/core/CheckNetworkCtr.h"

#include "engine/device/Reachability.h"
#include "engine/scene/GameObject.h"

void CheckNetworkCtr::OnEnable() {
    StartCoroutine(CheckLoop());
}

void CheckNetworkCtr::Check() {
    NoNetworkView* view = NotNetworkView.Get();
    // Without a view this check is skipped and the loop carries on.
    if (!view)
        return;
    view->gameObject()->SetActive(!engine::Reachability::IsReachable());
}

engine::Routine CheckNetworkCtr::CheckLoop() {
    for (;;) {
        Check();
        co_await engine::Wait(kCheckSeconds);
    }
}
