#include "app/SavingNotice.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"
#include "framework/TipsPanel.h"
#include "framework/ViewMgr.h"
#include "framework/ViewPage.h"
#include "game/board/Vo_CreateGold.h"
#include "screens/hud/Vo_MainUIPanel.h"

std::string SavingNotice::Text(const std::string& problem) {
    return "Progress cannot be saved: " + problem + ".";
}

std::string SavingNotice::ToastText(const std::string& problem) {
    return "Progress cannot be saved:\n" + problem + ".";
}

void SavingNotice::Step() {
    if (shown_)
        return;
    const std::string problem = engine::Storage::Prefs().SavingProblem();
    if (problem.empty())
        return;
    if (logged_.empty()) {
        logged_ = Text(problem);
        engine::Log::Warning(logged_);
    }
    // The board is built once the preload page starts to fade; a toast is
    // seen once that fade is over.
    Vo_MainUIPanel* hud = Vo_MainUIPanel::Instance.Get();
    if (hud == nullptr || !hud->gameObject()->activeInHierarchy() || !Vo_CreateGold::Instance.Get())
        return;
    if (boardSince_ < 0.0)
        boardSince_ = engine::Time::RealTime();
    if (engine::Time::RealTime() - boardSince_ < Zorl::ViewPage::kFadeSeconds)
        return;
    shown_ = true;
    Zorl::ViewMgr::ShowViewPage<Zorl::TipsPanel>()->OpenTips(ToastText(problem));
}
