/*
 * Sets the localised notice text on each enable, then polls until the connection is back and
 * deactivates its own object. That ends the loop, and the next activation starts a fresh one.
 */
#include "services/core/NoNetworkView.h"

#include "engine/device/Reachability.h"
#include "engine/scene/GameObject.h"
#include "localisation/LanguageManager.h"

void NoNetworkView::OnEnable() {
    if (engine::ui::Text* text = con.Get())
        text->SetText(LanguageManager::Instance()->GetTextByKey("no_network"));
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
