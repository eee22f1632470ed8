#include "screens/progression/DailyQuestPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"
#include "framework/MusicUtil.h"
#include "framework/ViewMgr.h"
#include "framework/WireButton.h"
#include "game/board/BoardVisuals.h"
#include "game/state/GameSession.h"
#include "localisation/LanguageManager.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/HudFrame.h"
#include "screens/hud/Theme.h"
#include "screens/progression/EmojiPicture.h"
#include "screens/progression/QuestPanel.h"

namespace {

using engine::DateTime;
using engine::Ref;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;

constexpr int kIconSize = 220;

DailyQuest* Quest() {
    GameSession* mgr = GameSession::Existing();
    return mgr ? &mgr->dailyQuest : nullptr;
}

}  // namespace

std::string DailyQuestPanel::KindName(int kind) {
    static constexpr std::array<const char*, kKinds> kKeys = {
        "daily_kind_bonus",      "daily_kind_exp",        "daily_kind_cash",
        "daily_kind_wall",       "daily_kind_jackpot",    "daily_kind_coin_bag",
        "daily_kind_prize",      "daily_kind_push",       "daily_kind_power_up",
        "daily_kind_flip_cards", "daily_kind_scratch",    "daily_kind_spin_wheel",
        "daily_kind_big_coin",   "daily_kind_mega_dozer", "daily_kind_video"};
    if (kind < 0 || kind >= kKinds)
        return {};
    return LanguageManager::Instance()->GetTextByKey(kKeys[static_cast<size_t>(kind)]);
}

void DailyQuestPanel::PoolAwake() {
    ViewPage::PoolAwake();
    if (Button* b = btn_cashR.Get())
        if (engine::Transform* label = b->transform()->Find("Label"))
            if (auto* t = label->gameObject()->GetComponent<Text>())
                t->SetText(LanguageManager::Instance()->Format("daily_redraw_cash", {"1"}));
    // The pictures of the kinds are the icons of the chips they count.
    for (int k = 0; k < kKinds - 1; ++k)
        ItemSpr[static_cast<size_t>(k)] =
            std::string(BoardVisuals::ChipEmoji(DailyQuest::kPieces[static_cast<size_t>(k)]));
    ItemSpr[kVideoKind] = "\U0001F3AC";
    engine::Ref<DailyQuestPanel> self(this);
    questChanged_ = GameEvents::Main().questChanged.Subscribe([self] {
        if (DailyQuestPanel* page = self.Get())
            page->RefreshUI();
    });
    arcade::WireButton(btn_adR, this, &DailyQuestPanel::RedrawForVideo);
    arcade::WireButton(btn_cashR, this, &DailyQuestPanel::RedrawForCash);
    arcade::WireButton(btn_collectQuest, this, &DailyQuestPanel::Claim);
    if (btn_CloseDetail)
        btn_CloseDetail->onClick.AddListener([] {
            arcade::ViewPage::PlayClick();
            arcade::ViewMgr::HideViewPage<DailyQuestPanel>();
        });
}

void DailyQuestPanel::Init() {
    if (DailyQuest* quest = Quest())
        quest->TakeUp();
    RefreshUI();
}

int DailyQuestPanel::Index() const {
    const DailyQuest* quest = Quest();
    return quest ? quest->Index() : 0;
}

int DailyQuestPanel::Target() const {
    const DailyQuest* quest = Quest();
    return quest ? quest->Target() : DailyQuest::kChipTarget;
}

int DailyQuestPanel::Progress() const {
    const DailyQuest* quest = Quest();
    return quest ? quest->Progress() : 0;
}

bool DailyQuestPanel::Complete() const {
    return Progress() >= Target();
}

void DailyQuestPanel::RefreshUI() {
    const int index = std::clamp(Index(), 0, kKinds - 1);
    const int target = Target();
    if (Image* icon = Icon.Get()) {
        icon->SetSprite(EmojiPicture::Get(ItemSpr[static_cast<size_t>(index)], kIconSize));
        icon->SetNativeSize();
    }
    if (Text* t = QuestText.Get())
        t->SetText(LanguageManager::Instance()->Format(
            "daily_quest_text",
            {std::to_string(Progress()), std::to_string(target), KindName(index)}));
    const bool done = Complete();
    if (engine::ui::Slider* bar = ProgressBar.Get()) {
        bar->gameObject()->SetActive(!done);
        bar->SetValue(target > 0 ? static_cast<float>(Progress()) / static_cast<float>(target)
                                 : 0.f);
    }
    if (btn_collectQuest)
        btn_collectQuest->gameObject()->SetActive(done);
    if (engine::GameObject* mark = Questpoint.Get())
        mark->SetActive(done);
    if (auto* quests =
            dynamic_cast<QuestPanel*>(arcade::ViewMgr::Find(engine::ClassNameOf<QuestPanel>())))
        quests->RefreshDaily();
}

void DailyQuestPanel::Show() {
    ViewPage::Show();
    if (DailyQuest* quest = Quest(); quest && !quest->Ready())
        quest->TakeUp();
    if (btn_CloseDetail)
        btn_CloseDetail->gameObject()->SetActive(true);
    RefreshUI();
    CountDown();
    tick_.Cancel();
    engine::Ref<DailyQuestPanel> self(this);
    tick_ = engine::Scheduler::Main().ScheduleRepeating(
        1.f, 1.f,
        [self] {
            if (DailyQuestPanel* page = self.Get())
                page->CountDown();
        },
        engine::TimeBase::Real, this, "CountDown");
    isShowInt = true;
}

void DailyQuestPanel::Hide() {
    ViewPage::Hide();
    tick_.Cancel();
}

void DailyQuestPanel::CountDown() {
    GameSave* info = GameSession::ExistingInfo();
    DailyQuest* quest = Quest();
    if (!info || !quest)
        return;
    quest->RenewIfEnded();
    const DateTime::TimeSpan span = info->QuestTime - DateTime::Now();
    const int64_t seconds = std::max<int64_t>(0, span.Ticks() / DateTime::kTicksPerSecond);
    if (Text* t = ClockTime.Get())
        t->SetText(std::to_string(seconds / 3600) + ":" + std::to_string(seconds / 60 % 60) + ":" +
                   std::to_string(seconds % 60));
}

void DailyQuestPanel::RedrawForVideo() {
    arcade::ViewPage::PlayClick();
    engine::Ref<DailyQuestPanel> self(this);
    GameSession::Instance()->LookVideo("DetailQuestPanel", "btn_adR", [self](bool ok) {
        DailyQuestPanel* page = self.Get();
        if (!ok || !page)
            return;
        if (DailyQuest* quest = Quest())
            quest->Redraw();
        page->CountDown();
    });
}

void DailyQuestPanel::RedrawForCash() {
    arcade::ViewPage::PlayClick();
    GameSession* mgr = GameSession::Existing();
    if (!mgr || !mgr->Info)
        return;
    if (!mgr->AddCash(-1.f, glm::vec3(0.f), "", 1.f))
        return;
    mgr->dailyQuest.Redraw();
    CountDown();
}

void DailyQuestPanel::Claim() {
    arcade::ViewPage::PlayClick();
    GameSession* mgr = GameSession::Existing();
    if (!mgr || !mgr->Info || !Complete())
        return;
    Hide();
    if (btn_CloseDetail)
        btn_CloseDetail->gameObject()->SetActive(false);
    const glm::vec3 from = HudFrame::WorldOf(UIRect::Of(*gameObject()));
    {
        // The reward is owed in the save that draws the next quest.
        GameSave::SaveHold hold(mgr->Info.get());
        mgr->AddCash(kRewardCash, from, "Vo_CashChipAnim", 1.f);
        mgr->AddCoin(kRewardCoins, from, MeterSource::Quests);
        mgr->dailyQuest.Redraw();
    }
    RefreshUI();
}

namespace {

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kLeft{0.f, 0.5f};
constexpr glm::vec2 kBottom{0.5f, 0.f};

// An emoji and a number side by side, as the reward row shows them.
void RewardChip(UIRect* parent, const char* name, glm::vec2 pos, const char* emoji,
                const std::string& amount, glm::vec4 color) {
    UIRect* chip = Theme::Node(name, parent, kCentre, pos, {230.f, 96.f});
    Theme::Panel(chip, Theme::kWell, Theme::kPanelRim, Theme::Capsule(), false);
    Theme::Icon(Theme::Node("Icon", chip, kLeft, kCentre, {52.f, 0.f}, {72.f, 72.f}), emoji, 56.f);
    Theme::Number(Theme::Node("Amount", chip, kLeft, kLeft, {100.f, 0.f}, {120.f, 80.f}), amount,
                  56.f, color);
}

}  // namespace

void DailyQuestPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<DailyQuestPanel>(root, ViewTemplates::kLayerPopup);
    PopupFrame::Parts frame = PopupFrame::Build(root, "", {880.f, 1180.f}, {0.f, 20.f});
    KeyedText::Key(frame.title, "daily_quest_title");
    UIRect* card = frame.card;
    page->btn_CloseDetail = Ref<Button>(PopupFrame::CloseButton(card));

    UIRect* art = Theme::Node("Art", card, kCentre, {0.f, 330.f}, {300.f, 300.f});
    Theme::Paint(Theme::Fill("Glow", art), glm::vec4(1.f, 0.8f, 0.3f, 0.45f), Theme::Glow());
    page->Icon = Ref<Image>(Theme::Paint(
        Theme::Node("Icon", art, kCentre, {0.f, 0.f}, {220.f, 220.f}), glm::vec4(1.f)));
    UIRect* mark = Theme::Node("Questpoint", art, {1.f, 1.f}, {-30.f, -30.f}, {110.f, 110.f});
    Theme::Paint(mark, Theme::kGo, Theme::Circle());
    Theme::Label(Theme::Fill("Check", mark), "\u2714", Theme::kHeading, 64.f, Theme::kText);
    page->Questpoint = Ref<engine::GameObject>(mark->gameObject());

    page->QuestText =
        Ref<Text>(PopupFrame::Body(card, "QuestText", {0.f, 110.f}, {780.f, 150.f}, ""));
    page->QuestText->SetFontSize(46.f);
    KeyedText::Patterned(page->QuestText.Get(), 30.f);

    UIRect* clock = Theme::Node("Clock", card, kCentre, {0.f, -20.f}, {400.f, 84.f});
    Theme::Panel(clock, Theme::kWell, Theme::kPanelRim, Theme::Capsule(), false);
    Theme::Icon(Theme::Node("Icon", clock, kLeft, kCentre, {52.f, 0.f}, {64.f, 64.f}),
                "\u23F1\uFE0F", 50.f);
    page->ClockTime = Ref<Text>(
        Theme::Number(Theme::Node("ClockTime", clock, kLeft, kLeft, {96.f, 0.f}, {290.f, 70.f}),
                      "24:0:0", 50.f, Theme::kText, TextAnchor::MiddleCenter));

    KeyedText::Key(
        Theme::Label(Theme::Node("RewardLabel", card, kCentre, {0.f, -115.f}, {600.f, 50.f}), "",
                     Theme::kHeading, 40.f, Theme::kTextDim),
        "daily_reward", 26.f);
    RewardChip(card, "RewardCash", {-130.f, -185.f}, "\U0001F4B5", "2", Theme::kCash);
    RewardChip(card, "RewardCoins", {130.f, -185.f}, "\U0001FA99", "10", Theme::kGold);

    // Until the quest is done its place shows how far it has come.
    UIRect* bar = Theme::Node("Progress", card, kCentre, {0.f, -315.f}, {560.f, 56.f});
    page->ProgressBar = Ref<engine::ui::Slider>(Theme::Bar(bar, Theme::kGo, 8.f));
    page->btn_collectQuest =
        Ref<Button>(PopupFrame::PrimaryButton(card, "", kCentre, {0.f, -315.f}, {480.f, 130.f}));
    KeyedText::Button(page->btn_collectQuest.Get(), "bonus_claim");

    KeyedText::Key(
        Theme::Label(Theme::Node("RedrawLabel", card, kBottom, {0.f, 170.f}, {780.f, 50.f}), "",
                     Theme::kBody, 36.f, Theme::kTextDim),
        "daily_redraw_question", 24.f);
    page->btn_adR =
        Ref<Button>(PopupFrame::VideoButton(card, "", kBottom, {-195.f, 50.f}, {360.f, 110.f}));
    KeyedText::Button(page->btn_adR.Get(), "daily_redraw");
    page->btn_cashR = Ref<Button>(
        PopupFrame::GoldButton(card, "", kBottom, {195.f, 50.f}, {360.f, 110.f}, "btn_cashR"));
    KeyedText::Button(page->btn_cashR.Get(), "");
}
