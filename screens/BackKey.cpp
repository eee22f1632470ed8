#include "screens/BackKey.h"

#include "engine/core/Input.h"
#include "framework/ViewMgr.h"
#include "screens/settings/SettingsPanel.h"

void BackKey::Update() {
    if (engine::Input::GetBackDown())
        Press();
}

void BackKey::Press() {
    if (!arcade::ViewMgr::Back())
        arcade::ViewMgr::ShowViewPage<SettingsPanel>();
}
