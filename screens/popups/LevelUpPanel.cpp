#include "screens/popups/LevelUpPanel.h"

#include <algorithm>
#include <string>

#include "framework/DoTweenTimerTool.h"
#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/PusherPlate.h"
#include "game/state/GameSession.h"
#include "game/state/LevelCurve.h"
#include "localisation/LanguageManager.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"

namespace {

void Sound(const char* clip) {
    arcade::MusicUtil::Instance()->PlayEffectMusic(clip, false, false);
}

// U+25BA: the emoji face has no form of it (it has one of U+25B6, whatever
// the selector), so it is drawn flat in the label's gold.
constexpr const char* kPlayMark = "\u25BA";

PusherPlate* Pusher() {
    return arcade::PoolMgr::GetPoolPre<PusherPlate>(nullptr, false);
}

}  // namespace

void LevelUpPanel::PoolAwake() {
    ViewPage::PoolAwake();
    if (engine::ui::Toggle* video = Video.Get())
        if (engine::Transform* label = video->transform()->Find("Label"))
            if (auto* t = label->gameObject()->GetComponent<engine::ui::Text>())
                t->SetText(
                    LanguageManager::Instance()->Format("levelup_watch_double", {kPlayMark}));
    if (engine::ui::Button* b = btn_Collect.Get()) {
        engine::Ref<LevelUpPanel> self(this);
        b->onClick.AddListener([self] {
            if (LevelUpPanel* p = self.Get())
                p->OnCollect();
        });
    }
}

void LevelUpPanel::Show() {
    // A level gained while the page is up joins this showing.
    const bool showing = _open && IsOnScreen();
    _open = true;
    ViewPage::Show();
    _paid = false;
    GameSession* mgr = GameSession::Existing();
    _level = mgr && mgr->Info ? mgr->Info->Level : 1;
    if (!showing) {
        _firstLevel = _level;
        // A video is the player's choice for this showing, never carried over.
        if (engine::ui::Toggle* video = Video.Get())
            video->SetIsOnWithoutNotify(false);
    }
    _coin = mgr ? mgr->LevelUpCoinsOffered() : 0;
    if (engine::ui::Text* t = LevelText.Get())
        t->SetText(std::to_string(_level));
    if (engine::ui::Text* t = CoinText.Get())
        t->SetText(LanguageManager::Instance()->Format("levelup_coins", {std::to_string(_coin)}));
    Sound("levelup");
}

bool LevelUpPanel::OnBack() {
    Collect(false);
    return true;
}

bool LevelUpPanel::PushesAt(int level) {
    return level >= 21 || (level < 20 && level % 3 == 0);
}

bool LevelUpPanel::PushesBetween(int first, int last) {
    if (last >= 21)
        return first <= last;
    for (int level = std::max(first, 1); level <= last; ++level)
        if (PushesAt(level))
            return true;
    return false;
}

void LevelUpPanel::Pay(int times) {
    if (_paid)
        return;
    _paid = true;
    _open = false;
    // Pays what is owed now, with the levels gained since the page showed it.
    GameSession::Instance()->PayLevelUp(times, kCoinOrigin);
    Hide();
}

void LevelUpPanel::OnCollect() {
    const engine::ui::Toggle* video = Video.Get();
    Collect(video && video->isOn());
}

void LevelUpPanel::Collect(bool video) {
    if (video) {
        isShowInt = false;
        Sound("button_click");
        engine::Ref<LevelUpPanel> self(this);
        GameSession::Instance()->LookVideo("LevelUpPanel", "DoubleCoin", [self](bool ok) {
            if (LevelUpPanel* p = self.Get(); p && ok)
                p->Pay(2);
        });
    } else {
        isShowInt = true;
        Pay(1);
        Sound("button_click");
    }
    PushBoard();
}

void LevelUpPanel::PushBoard() {
    if (!PushesBetween(_firstLevel, _level))
        return;
    if (PusherPlate* pusher = Pusher())
        pusher->StartBoardWidePush();
    arcade::DoTweenTimerTool::DoTweenTimer(
        kSecondPushDelay,
        [] {
            PusherPlate::IsCoinMask = true;
            if (PusherPlate* pusher = Pusher())
                pusher->StartBoardWidePush();
        },
        0);
}

namespace {

using engine::Ref;
using engine::ui::Text;
using engine::ui::UIRect;

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kBottom{0.5f, 0.f};
constexpr const char* kStar = "\u2B50";

}  // namespace

void LevelUpPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<LevelUpPanel>(root, ViewTemplates::kLayerPopup);
    PopupFrame::Parts frame = PopupFrame::Build(root, "", {860.f, 1000.f});
    KeyedText::Key(frame.title, "levelup_title");
    UIRect* card = frame.card;
    Text* star = PopupFrame::RewardIcon(card, "Art", kCentre, {0.f, 240.f}, 320.f, kStar,
                                        glm::vec4(0.3f, 0.8f, 1.f, 0.5f));
    // The level stands on the star.
    UIRect* level = Theme::Node("LevelText", UIRect::Of(*star->gameObject()), kCentre, {0.f, -6.f},
                                {200.f, 120.f});
    page->LevelText = Ref<Text>(
        Theme::Number(level, "1", 84.f, Theme::kText, engine::ui::TextAnchor::MiddleCenter));
    page->CoinText = Ref<Text>(
        KeyedText::Patterned(PopupFrame::Amount(card, "CoinText", {0.f, 40.f}, ""), 56.f));
    page->CoinText->SetWrap(false);
    KeyedText::Key(PopupFrame::Body(card, "Note", {0.f, -60.f}, {740.f, 70.f}, ""), "levelup_note",
                   26.f);
    page->Video = Ref<engine::ui::Toggle>(PopupFrame::VideoToggle(card, "", kBottom, {0.f, 236.f}));
    if (engine::Transform* label = page->Video->transform()->Find("Label"))
        KeyedText::Patterned(label->gameObject()->GetComponent<Text>());
    page->btn_Collect =
        Ref<engine::ui::Button>(PopupFrame::PrimaryButton(card, "", kBottom, {0.f, 64.f}));
    KeyedText::Button(page->btn_Collect.Get(), "popup_collect");
}
