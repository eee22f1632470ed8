#include "services/core/NoNetworkView.h"

#include "engine/device/Reachability.h"
#include "engine/scene/GameObject.h"

void NoNetworkView::OnEnable() {
    // TODO(LanguageManager): the localised text of "no_network"; until the
    // text tables exist the key shows, as for any missing key.
    if (engine::ui::Text* text = con.Get())
        text->SetText("no_network");
    StartCoroutine(CheckLoop());
}

engine::Routine NoNetworkView::CheckLoop() {
    for (;;) {
        if (engine::Reachability::IsReachable()) {
            // Deactivating ends this routine; nothing may follow it.
            gameObject()->SetActive(false);
            co_return;
        }
        co_await engine::Wait(kCheckSeconds);
    }
}
