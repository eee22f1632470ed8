#include "screens/PageScreens.h"

#include <utility>

#include "engine/ui/Text.h"
#include "framework/DoTweenTimerTool.h"
#include "framework/ViewMgr.h"
#include "screens/KeyedText.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/HudEffectLook.h"
#include "screens/hud/Vo_MainUIPanel.h"
#include "screens/hud/Vo_btn_Skill.h"
#include "screens/menu/Vo_Looper.h"
#include "screens/menu/Vo_MenuPanel.h"
#include "screens/minigames/BonusOwed.h"
#include "screens/minigames/Vo_CardPanel.h"
#include "screens/popups/Vo_BonusCoinPanel.h"
#include "screens/popups/Vo_CashBankruptPanel.h"
#include "screens/popups/Vo_LevelUpPanel.h"
#include "screens/popups/Vo_PreloadPanel.h"
#include "screens/popups/Vo_SlotAgainPanel.h"
#include "screens/progression/Vo_DetailQuestPanel.h"
#include "screens/progression/Vo_QuestPanel.h"

using Zorl::ViewMgr;

namespace {

Vo_MainUIPanel* Hud() {
    return ViewMgr::GetViewPage<Vo_MainUIPanel>();
}

}  // namespace

void PageScreens::RegisterTemplates() {
    ViewTemplates::RegisterAll();
}

void PageScreens::BootSplash() {
    Vo_PreloadPanel::CreateBootSplash();
}

void PageScreens::CreateSceneUI() {
    ViewTemplates::CreateSceneUI();
    Vo_Looper::CreateInScene();
}

void PageScreens::Loaded() {
    Hud()->RefreshUI();
    ViewMgr::GetViewPage<Vo_MenuPanel>()->RefreshUI();
    // After its 1.5 s bar the preload page hides itself and starts the game.
    ViewMgr::ShowViewPage<Vo_PreloadPanel>();
}

void PageScreens::Starting() {
    ViewMgr::GetViewPage<Vo_DetailQuestPanel>();
}

void PageScreens::BoardLaid() {
    ViewMgr::ShowViewPage<Vo_MainUIPanel>()->ShowGuide();
}

void PageScreens::SettleBonusGames() {
    BonusOwed::SettleWhenLaid();
}

void PageScreens::OfferOfflineCoins() {
    ViewMgr::ShowViewPage<Vo_BonusCoinPanel>();
}

void PageScreens::LevelUp() {
    ViewMgr::ShowViewPage<Vo_LevelUpPanel>();
}

void PageScreens::Bankrupt() {
    ViewMgr::ShowViewPage<Vo_CashBankruptPanel>();
}

void PageScreens::SlotAgain() {
    ViewMgr::ShowViewPage<Vo_SlotAgainPanel>();
}

void PageScreens::OpenFlipCards() {
    if (!Vo_CardPanel::isOpenCard)
        ViewMgr::ShowViewPage<Vo_CardPanel>();
}

void PageScreens::QuestItemWon(int collection, int piece) {
    if (Vo_QuestPanel* quests = ViewMgr::GetViewPage<Vo_QuestPanel>())
        quests->AddQuestCount(collection, piece);
}

void PageScreens::OutOfCoins() {
    if (engine::GameObject* tip = Hud()->OutOfCoinTip.Get())
        tip->SetActive(true);
}

void PageScreens::GuideTapped() {
    Vo_MainUIPanel* hud = Hud();
    if (engine::GameObject* tip = hud->TapHereTip.Get())
        tip->SetActive(false);
    if (engine::GameObject* tip = hud->CollectTip.Get())
        tip->SetActive(true);
}

void PageScreens::ShowRegenTime(bool shown) {
    Hud()->SetTimeText(shown);
}

void PageScreens::RegenTimeText(const std::string& text) {
    Hud()->RefreshTimeText(text);
}

void PageScreens::PropProgress(float value) {
    Hud()->SetPropProgress(value);
}

void PageScreens::PropChosen(int index) {
    Vo_btn_Skill::Page()->SetSkills(index);
}

void PageScreens::PropAdded(int index) {
    Hud()->AddPropCount();
    Zorl::DoTweenTimerTool::DoTweenTimer(
        1.f, [index] { Vo_btn_Skill::Page()->RefreshUI(index); }, 0);
}

engine::Transform* PageScreens::FlightParent() {
    return Hud()->FlightParent();
}

void PageScreens::Fly(const std::string& chip, const glm::vec3& origin,
                      std::function<void()> landed) {
    Vo_MainUIPanel* hud = Hud();
    hud->PlayPs(chip, origin, hud->FlightParent(), std::move(landed));
}

void PageScreens::DressEffect(engine::GameObject& root, const std::string& emoji,
                              const std::string& word, const std::string& key, glm::vec4 glow,
                              float size, float seconds, bool keepClear) {
    HudEffectLook::Dress(root, emoji, word, glow, size, seconds, keepClear);
    if (engine::Transform* w = root.transform()->Find("Word"))
        if (auto* text = w->gameObject()->GetComponent<engine::ui::Text>()) {
            // A longer translation shrinks rather than wrapping out of its box.
            text->SetWrap(false);
            KeyedText::Key(text, key, text->fontSize() * 0.5f);
        }
}

void PageScreens::Install() {
    static PageScreens pages;
    GameScreens::Install(&pages);
}

void PageScreens::Uninstall() {
    GameScreens::Install(nullptr);
}
