#include "app/SavingNotice.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"
#include "framework/TipsPanel.h"
#include "framework/ViewMgr.h"
#include "screens/hud/Vo_MainUIPanel.h"

std::string SavingNotice::Text(const std::string& problem) {
    return "Progress cannot be saved: " + problem + ".";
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
    Vo_MainUIPanel* hud = Vo_MainUIPanel::Instance.Get();
    if (hud == nullptr || !hud->gameObject()->activeInHierarchy())
        return;
    shown_ = true;
    Zorl::ViewMgr::ShowViewPage<Zorl::TipsPanel>()->OpenTips(logged_);
}
