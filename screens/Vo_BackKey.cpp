/*
 * Polls the back key each frame and turns a press into closing a page or opening the settings.
 */
#include "screens/Vo_BackKey.h"

#include "engine/core/Input.h"
#include "framework/ViewMgr.h"
#include "screens/settings/Vo_RevuVararSettingPanel.h"

void Vo_BackKey::Update() {
    if (engine::Input::GetBackDown())
        Press();
}

void Vo_BackKey::Press() {
    if (!Zorl::ViewMgr::Back())
        Zorl::ViewMgr::ShowViewPage<Vo_RevuVararSettingPanel>();
}
