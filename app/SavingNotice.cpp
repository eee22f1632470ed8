#include "app/SavingNotice.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"
#include "framework/TipsPanel.h"
#include "framework/ViewMgr.h"
#include "framework/ViewPage.h"
#include "game/board/TraySpawner.h"
#include "localisation/LanguageManager.h"
#include "screens/hud/HudPanel.h"

std::string SavingNotice::Text(const std::string& problem) {
    return "Progress cannot be saved: " + problem + ".";
}

std::string SavingNotice::ToastText(const std::string& problem) {
    struct Known {
        const char* phrase;
        const char* key;
    };
    // The phrases engine::KeyValueStore::SavingProblem gives for a refusal.
    static constexpr Known kKnown[] = {
        {"the disk is full", "saving_disk_full"},
        {"the data folder is read-only", "saving_read_only"},
        {"the data folder may not be written (permission refused)", "saving_permission"},
    };
    LanguageManager* texts = LanguageManager::Instance();
    // A problem that matches no phrase exactly keeps the store's wording, so rewording a phrase
    // there loses its translation here.
    std::string why = problem;
    for (const Known& k : kKnown)
        if (problem == k.phrase)
            why = texts->GetTextByKey(k.key);
    return texts->Format("saving_notice", {why});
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
    HudPanel* hud = HudPanel::Instance.Get();
    if (hud == nullptr || !hud->gameObject()->activeInHierarchy() || !TraySpawner::Instance.Get())
        return;
    if (boardSince_ < 0.0)
        boardSince_ = engine::Time::RealTime();
    if (engine::Time::RealTime() - boardSince_ < arcade::ViewPage::kFadeSeconds)
        return;
    shown_ = true;
    arcade::ViewMgr::ShowViewPage<arcade::TipsPanel>()->OpenTips(ToastText(problem));
}
