#include "screens/PageScreens.h"

#include <utility>

#include "engine/ui/Text.h"
#include "framework/DoTweenTimerTool.h"
#include "framework/ViewMgr.h"
#include "screens/KeyedText.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/HudEffectLook.h"
#include "screens/hud/HudPanel.h"
#include "screens/hud/PropButton.h"
#include "screens/menu/MenuPanel.h"
#include "screens/menu/OfferBubbleView.h"
#include "screens/minigames/BonusOwed.h"
#include "screens/minigames/FlipCardPanel.h"
#include "screens/popups/CashBankruptPanel.h"
#include "screens/popups/LevelUpPanel.h"
#include "screens/popups/OfflineBonusPanel.h"
#include "screens/popups/PreloadPanel.h"
#include "screens/popups/SlotAgainPanel.h"
#include "screens/progression/DailyQuestPanel.h"
#include "screens/progression/QuestPanel.h"

using arcade::ViewMgr;

namespace {

HudPanel* Hud() {
    return ViewMgr::GetViewPage<HudPanel>();
}

}  // namespace

void PageScreens::RegisterTemplates() {
    ViewTemplates::RegisterAll();
}

void PageScreens::BootSplash() {
    PreloadPanel::CreateBootSplash();
}

void PageScreens::CreateSceneUI() {
    ViewTemplates::CreateSceneUI();
    OfferBubbleView::CreateInScene();
}

void PageScreens::Loaded() {
    Hud()->RefreshUI();
    ViewMgr::GetViewPage<MenuPanel>()->RefreshUI();
    // After its 1.5 s bar the preload page hides itself and starts the game.
    ViewMgr::ShowViewPage<PreloadPanel>();
}

void PageScreens::Starting() {
    ViewMgr::GetViewPage<DailyQuestPanel>();
}

void PageScreens::BoardLaid() {
    ViewMgr::ShowViewPage<HudPanel>()->ShowGuide();
}

void PageScreens::SettleBonusGames() {
    BonusOwed::SettleWhenLaid();
}

void PageScreens::OfferOfflineCoins() {
    ViewMgr::ShowViewPage<OfflineBonusPanel>();
}

void PageScreens::LevelUp() {
    ViewMgr::ShowViewPage<LevelUpPanel>();
}

void PageScreens::Bankrupt() {
    ViewMgr::ShowViewPage<CashBankruptPanel>();
}

void PageScreens::SlotAgain() {
    ViewMgr::ShowViewPage<SlotAgainPanel>();
}

void PageScreens::OpenFlipCards() {
    if (!FlipCardPanel::isOpenCard)
        ViewMgr::ShowViewPage<FlipCardPanel>();
}

void PageScreens::QuestItemWon(int collection, int piece) {
    if (QuestPanel* quests = ViewMgr::GetViewPage<QuestPanel>())
        quests->AddQuestCount(collection, piece);
}

void PageScreens::OutOfCoins() {
    if (engine::GameObject* tip = Hud()->OutOfCoinTip.Get())
        tip->SetActive(true);
}

void PageScreens::GuideTapped() {
    HudPanel* hud = Hud();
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
    PropButton::Page()->SetSkills(index);
}

void PageScreens::PropAdded(int index) {
    Hud()->AddPropCount();
    arcade::DoTweenTimerTool::DoTweenTimer(
        1.f, [index] { PropButton::Page()->RefreshUI(index); }, 0);
}

engine::Transform* PageScreens::FlightParent() {
    return Hud()->FlightParent();
}

void PageScreens::Fly(const std::string& chip, const glm::vec3& origin,
                      std::function<void()> landed) {
    HudPanel* hud = Hud();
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
