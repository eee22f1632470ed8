#include "screens/daily/CalendarPanel.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"

#include "engine/ui/CanvasGroup.h"
#include "framework/DoTweenTimerTool.h"
#include "framework/MusicUtil.h"
#include "framework/WireButton.h"
#include "game/state/GameSession.h"
#include "localisation/LanguageManager.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/HudFrame.h"
#include "screens/hud/HudPanel.h"
#include "screens/hud/Theme.h"

namespace {

constexpr const char* kCoin = "\U0001FA99";
constexpr const char* kCash = "\U0001F4B5";
constexpr const char* kHammer = "\U0001F528";
constexpr const char* kBomb = "\U0001F4A3";
constexpr const char* kShake = "\U0001FAE8";

// Half the distance between the two rewards of a two-reward slot's pop-up.
constexpr float kPairOffset = 190.f;

enum class Kind { Coin, Cash, Shake, Hammer, Bomb, CoinAndCash };

// What slot i (from 0) pays.
Kind KindOf(int i) {
    switch (i) {
        case 1:
        case 8:
            return Kind::Cash;
        case 2:
            return Kind::Shake;
        case 4:
            return Kind::Hammer;
        case 6:
        case 13:
            return Kind::CoinAndCash;
        case 7:
            return Kind::Bomb;
        default:
            return Kind::Coin;
    }
}

const char* IconOf(Kind k) {
    switch (k) {
        case Kind::Cash:
            return kCash;
        case Kind::Shake:
            return kShake;
        case Kind::Hammer:
            return kHammer;
        case Kind::Bomb:
            return kBomb;
        default:
            return kCoin;
    }
}

// The first amount a slot shows, and the second (cash) for the two-reward
// slots.
int FirstAmount(Kind k, const CalendarReward& r) {
    switch (k) {
        case Kind::Cash:
            return r.cash;
        case Kind::Shake:
            return r.prop3_Shake;
        case Kind::Hammer:
            return r.prop1_Hammer;
        case Kind::Bomb:
            return r.prop2_Bomb;
        default:
            return r.coin;
    }
}

void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
    if (engine::ui::Text* text = t.Get())
        text->SetText(s);
}

engine::ui::Text* ChildText(engine::ui::Button* b, const char* name) {
    engine::Transform* t = b ? b->transform()->Find(name) : nullptr;
    return t ? t->gameObject()->GetComponent<engine::ui::Text>() : nullptr;
}

}  // namespace

void CalendarPanel::PoolAwake() {
    if (!rewardTable)
        rewardTable = CalendarRewards::Shipped();
    DailyPanel::PoolAwake();
    engine::Ref<CalendarPanel> self(this);
    engine::Scheduler::Main().ScheduleRepeating(
        1.f, 1.f,
        [self] {
            if (CalendarPanel* p = self.Get(); p && p->IsOnScreen())
                p->RefreshNextSign();
        },
        engine::TimeBase::Real, this, "NextSign");
}

std::string CalendarPanel::FormatWait(engine::DateTime::TimeSpan left) {
    using engine::DateTime;
    const int64_t seconds = std::max<int64_t>(
        0, (left.Ticks() + DateTime::kTicksPerSecond - 1) / DateTime::kTicksPerSecond);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buf;
}

void CalendarPanel::RefreshNextSign() {
    const engine::DateTime now = engine::DateTime::Now();
    if (SignableSlot() < 0 && now >= _infoDaily->NextSignAt())
        InitDaily();
    const bool waiting = SignableSlot() < 0;
    if (engine::ui::Button* claim = ClaimBtn.Get()) {
        claim->gameObject()->SetActive(!waiting);
        // Signable but held back (a reward still to be paid first) it is
        // dimmed, never a live-looking button that does nothing.
        Theme::SetButtonEnabled(claim, claim->IsInteractable());
    }
    if (engine::GameObject* next = NextSign.Get())
        next->SetActive(waiting);
    if (engine::ui::Text* t = NextSignText.Get(); t && waiting)
        t->SetText(LanguageManager::Instance()->Format(
            "daily_next_in", {FormatWait(_infoDaily->NextSignAt() - now)}));
    if (HudPanel* hud = HudPanel::Instance.Get())
        hud->RefreshDailyBadge();
}

void CalendarPanel::Show() {
    // Read before the day rule, which may start a new cycle.
    const int owed = _infoDaily->OwedDay();
    DailyPanel::Show();
    if (engine::GameObject* lucky = LuckyYouPanel.Get())
        lucky->SetActive(false);
    if (owed > 0) {
        // One pop-up at a time: today's sign waits for the next opening.
        for (size_t i = 0; i < DailyBtns.size(); ++i)
            SetClickable(static_cast<int>(i), false);
        if (engine::ui::Button* b = ClaimBtn.Get())
            b->SetInteractable(false);
        _dayIndex = owed;
        _finish.clear();
        TriggerEvent(owed - 1, true);
        OfferReward(owed - 1);
    }
    RefreshNextSign();
}

void CalendarPanel::AddListener() {
    DailyPanel::AddListener();
    engine::Ref<CalendarPanel> self(this);
    arcade::WireButton(btn_Support, this, &CalendarPanel::OnSupport);
    arcade::WireButton(btn_CloseBonus, this, &CalendarPanel::OnCloseBonus);
    arcade::WireButton(btn_Close, this, &CalendarPanel::OnClose);
}

engine::ui::StateAnimation* CalendarPanel::Anim(int i) const {
    if (i < 0 || i >= static_cast<int>(DailyBtns.size()))
        return nullptr;
    engine::ui::Button* b = DailyBtns[static_cast<size_t>(i)].Get();
    return b ? b->gameObject()->GetComponent<engine::ui::StateAnimation>() : nullptr;
}

void CalendarPanel::InitDailyBtns(int i, bool isDaily) {
    TriggerEvent(i, false);
    if (engine::ui::StateAnimation* a = Anim(i))
        a->Play(isDaily ? kOld : kNew);
    if (engine::ui::Button* b = DailyBtns[static_cast<size_t>(i)].Get()) {
        if (engine::Transform* done = b->transform()->Find("Done"))
            done->gameObject()->SetActive(isDaily);
        if (engine::Transform* today = b->transform()->Find("Today"))
            today->gameObject()->SetActive(false);
    }
}

void CalendarPanel::CanSign(int i) {
    DailyPanel::CanSign(i);
    if (engine::ui::StateAnimation* a = Anim(i))
        a->Play(kCan);
    if (engine::ui::Button* b = DailyBtns[static_cast<size_t>(i)].Get())
        if (engine::Transform* today = b->transform()->Find("Today"))
            today->gameObject()->SetActive(true);
}

void CalendarPanel::OnClickDaily(int i) {
    DailyPanel::OnClickDaily(i);
    if (engine::ui::StateAnimation* a = Anim(i))
        a->Play(kClaim);
    TriggerEvent(i, true);
    OfferReward(i);
    RefreshNextSign();
}

void CalendarPanel::TriggerEvent(int i, bool isTrigger) {
    const bool known = rewardTable && i >= 0 && i < static_cast<int>(rewardTable->rewards.size());
    if (!isTrigger) {
        if (i < 0 || i >= static_cast<int>(DailyBtns.size()))
            return;
        engine::ui::Button* b = DailyBtns[static_cast<size_t>(i)].Get();
        const Kind k = KindOf(i);
        const CalendarReward r =
            known ? rewardTable->rewards[static_cast<size_t>(i)] : CalendarReward{};
        if (engine::ui::Text* t = ChildText(b, "amount"))
            t->SetText(known ? std::to_string(FirstAmount(k, r)) : "");
        if (engine::ui::Text* t = ChildText(b, "amount2"))
            t->SetText(known && k == Kind::CoinAndCash ? std::to_string(r.cash) : "");
        return;
    }
    if (!known)
        return;
    const CalendarReward r = rewardTable->rewards[static_cast<size_t>(i)];
    const glm::vec3 from = Origin();
    auto coins = [from](int n) {
        return [from, n] { GameSession::Instance()->AddCoin(n, from, MeterSource::Calendar); };
    };
    auto cash = [from](int n) {
        return [from, n] {
            GameSession::Instance()->AddCash(static_cast<float>(n), from, "Vo_CashChipAnim", 1.f);
        };
    };
    auto props = [](int index, int n) {
        return [index, n] { GameSession::Instance()->AddPropCount(index, n); };
    };
    switch (KindOf(i)) {
        case Kind::Coin:
            _finish.push_back(coins(r.coin));
            break;
        case Kind::Cash:
            _finish.push_back(cash(r.cash));
            break;
        case Kind::Shake:
            _finish.push_back(props(2, r.prop3_Shake));
            break;
        case Kind::Hammer:
            _finish.push_back(props(1, r.prop1_Hammer));
            break;
        case Kind::Bomb:
            _finish.push_back(props(0, r.prop2_Bomb));
            break;
        case Kind::CoinAndCash:
            _finish.push_back(coins(r.coin));
            _finish.push_back(cash(r.cash));
            break;
    }
}

void CalendarPanel::OfferReward(int i) {
    const Kind k = KindOf(i);
    const bool known = rewardTable && i >= 0 && i < static_cast<int>(rewardTable->rewards.size());
    const CalendarReward r =
        known ? rewardTable->rewards[static_cast<size_t>(i)] : CalendarReward{};
    SetText(ReceiveIcon, IconOf(k));
    SetText(ReceiveAmount, known ? "x" + std::to_string(FirstAmount(k, r)) : "");
    const bool two = k == Kind::CoinAndCash;
    if (engine::ui::UIRect* box = Receive.Get()) {
        if (engine::Transform* first = box->transform()->Find("Item1"))
            if (auto* r1 = first->gameObject()->GetComponent<engine::ui::UIRect>())
                r1->SetAnchoredPosition({two ? -kPairOffset : 0.f, 0.f});
        if (engine::Transform* second = box->transform()->Find("Item2")) {
            second->gameObject()->SetActive(two);
            if (auto* r2 = second->gameObject()->GetComponent<engine::ui::UIRect>())
                r2->SetAnchoredPosition({kPairOffset, 0.f});
        }
    }
    SetText(ReceiveIcon2, kCash);
    SetText(ReceiveAmount2, known ? "x" + std::to_string(r.cash) : "");

    if (engine::GameObject* lucky = LuckyYouPanel.Get()) {
        lucky->SetActive(true);
        lucky->transform()->SetAsLastSibling();
    }
    if (engine::ui::Button* b = btn_CloseBonus.Get())
        b->gameObject()->SetActive(false);
    const int offer = ++_offer;
    engine::Ref<CalendarPanel> self(this);
    engine::ui::UIRect* receive = Receive.Get();
    auto* grow =
        receive ? receive->gameObject()->GetComponent<engine::ui::StateAnimation>() : nullptr;
    auto reveal = [self, offer](const std::string&) {
        arcade::DoTweenTimerTool::DoTweenTimer(
            kCloseBonusDelay,
            [self, offer] {
                if (CalendarPanel* p = self.Get(); p && p->_offer == offer)
                    p->ShowBtnCloseBonus();
            },
            0);
    };
    if (grow && grow->Play("grow")) {
        grow->onEnd = reveal;
    } else {
        reveal("");
    }
}

void CalendarPanel::ShowBtnCloseBonus() {
    if (engine::ui::Button* b = btn_CloseBonus.Get())
        b->gameObject()->SetActive(true);
}

glm::vec3 CalendarPanel::Origin() const {
    return HudFrame::WorldOf(gameObject()->GetComponent<engine::ui::UIRect>());
}

void CalendarPanel::Pay() {
    ++_offer;
    Hide();
    {
        // The rewards are owed in the record in one save as they take off.
        GameSave::SaveHold hold(GameSession::ExistingInfo());
        RunFinish();
    }
    // A table that could not be read pays nothing now; the slot stays owed
    // for a game that can read it.
    if (rewardTable) {
        // The slot is the calendar's own key, outside the record: it stops being
        // owed only once the record that owes its rewards is on disk. A game
        // ended between the two offers the slot again.
        if (auto s = engine::Storage::Prefs().Flush(); !s)
            engine::Log::Warning("calendar reward kept owed: the record owing it is not stored (" +
                                 s.error().message + ")");
        else
            _infoDaily->ClearOwed();
    }
    if (HudPanel* hud = HudPanel::Instance.Get())
        hud->RefreshDailyBadge();
}

void CalendarPanel::OnCloseBonus() {
    isShowInt = true;
    Pay();
    arcade::ViewPage::PlayClick();
}

void CalendarPanel::OnSupport() {
    isShowInt = false;
    arcade::ViewPage::PlayClick();
    engine::Ref<CalendarPanel> self(this);
    GameSession::Instance()->LookVideo("DailyAttendancePanel", "btn_Support", [self](bool ok) {
        CalendarPanel* p = self.Get();
        if (!p || !ok)
            return;
        const glm::vec3 from = p->Origin();
        p->_finish.push_back(
            [from] { GameSession::Instance()->AddCoin(kVideoCoins, from, MeterSource::Calendar); });
        p->Pay();
    });
}

void CalendarPanel::OnClose() {
    isShowInt = true;
    Hide();
    arcade::ViewPage::PlayClick();
}

namespace {

using engine::Ref;
using engine::ui::StateAnimation;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;
using Property = StateAnimation::Property;

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec2 kBottom{0.5f, 0.f};
constexpr glm::vec2 kSlot{212.f, 235.f};
constexpr float kSlotGap = 20.f;
constexpr int kColumns = 4;
constexpr glm::vec4 kBigSlot{0.420f, 0.200f, 0.520f, 1.f};
constexpr glm::vec4 kDoneColor{0.220f, 0.780f, 0.420f, 1.f};

// "new" and "old" set the look at once (a signed slot's look is its "Done"
// mark, over the tile); "can" pulses until the slot is signed; "claim" pops
// the slot as its mark appears.
void AddSlotStates(StateAnimation* a) {
    a->AddState(CalendarPanel::kNew,
                {{{Property::Scale, glm::vec4(1.f), 0.f}, {Property::Alpha, glm::vec4(1.f), 0.f}}});
    a->AddState(CalendarPanel::kOld,
                {{{Property::Scale, glm::vec4(1.f), 0.f}, {Property::Alpha, glm::vec4(1.f), 0.f}}});
    StateAnimation::State can;
    can.tracks = {
        {Property::Alpha, glm::vec4(1.f), 0.f},
        {Property::Scale, glm::vec4(1.07f), 0.6f, engine::Ease::InOutSine, 0.f, glm::vec4(1.f)}};
    can.loops = -1;
    can.loopType = engine::LoopType::Yoyo;
    a->AddState(CalendarPanel::kCan, can);
    StateAnimation::State claim;
    claim.tracks = {{Property::Alpha, glm::vec4(1.f), 0.f},
                    {Property::Scale, glm::vec4(1.25f), 0.15f, engine::Ease::OutQuad},
                    {Property::Scale, glm::vec4(1.f), 0.25f, engine::Ease::OutBack, 0.15f}};
    a->AddState(CalendarPanel::kClaim, claim);
}

engine::ui::Button* BuildSlot(UIRect* grid, int i, glm::vec2 pos, glm::vec2 size) {
    const Kind k = KindOf(i);
    const bool big = k == Kind::CoinAndCash;
    UIRect* node =
        Theme::Node("Day" + std::to_string(i + 1), grid, {0.f, 1.f}, {0.f, 1.f}, pos, size);
    node->gameObject()->AddComponent<engine::ui::CanvasGroup>();
    // Today's slot glows in gold behind its tile.
    UIRect* today = Theme::Fill("Today", node);
    today->SetSizeDelta({22.f, 22.f});
    Theme::Paint(today, Theme::kGold, Theme::Rounded(34.f));
    today->gameObject()->SetActive(false);
    auto* b = Theme::MakeButton(node, big ? kBigSlot : Theme::kButton,
                                big ? Theme::kGold : Theme::kButtonRim, Theme::Rounded(28.f));
    Text* day = Theme::Label(Theme::Node("Day", node, kTop, {0.f, -28.f}, {size.x - 20.f, 40.f}),
                             "", Theme::kHeading, 32.f, Theme::kText);
    KeyedText::Key(day, "daily_day", {std::to_string(i + 1)})->SetWrap(false);
    day->SetBestFit(true, 20.f);
    day->SetOutline(Theme::kNumberOutline, 3.f);
    const float iconY = 2.f;
    auto amount = [&](const char* name, float x) {
        Text* t = Theme::Number(Theme::Node(name, node, kBottom, {x, 22.f}, {size.x * 0.5f, 52.f}),
                                "", 42.f, Theme::kGold, TextAnchor::MiddleCenter);
        t->SetWrap(false);
        t->SetBestFit(true, 24.f);
    };
    if (big) {
        const float dx = size.x * 0.25f;
        Theme::Icon(Theme::Node("Icon", node, kCentre, {-dx, iconY}, {90.f, 90.f}), kCoin, 72.f);
        Theme::Icon(Theme::Node("Icon2", node, kCentre, {dx, iconY}, {90.f, 90.f}), kCash, 72.f);
        amount("amount", -dx);
        amount("amount2", dx);
    } else {
        Theme::Icon(Theme::Node("Icon", node, kCentre, {0.f, iconY}, {90.f, 90.f}), IconOf(k),
                    74.f);
        amount("amount", 0.f);
    }
    // Signed: the tile darkened under a big green tick.
    UIRect* done = Theme::Fill("Done", node);
    Theme::Paint(done, glm::vec4(Theme::kNight.r, Theme::kNight.g, Theme::kNight.b, 0.55f),
                 Theme::Rounded(28.f));
    UIRect* disc = Theme::Node("Disc", done, kCentre, {0.f, 0.f}, {104.f, 104.f});
    Theme::Paint(disc, Theme::kText, Theme::Circle());
    UIRect* inner = Theme::Fill("Fill", disc);
    inner->SetSizeDelta({-10.f, -10.f});
    Theme::Paint(inner, kDoneColor, Theme::Circle());
    // U+2713 has no emoji form, so it is drawn in white.
    Text* tick =
        Theme::Label(Theme::Fill("Tick", inner), "\u2713", Theme::kBody, 70.f, Theme::kText);
    tick->SetBold(true);
    tick->SetOutline(glm::vec4(0.04f, 0.28f, 0.1f, 1.f), 3.f);
    done->gameObject()->SetActive(false);
    AddSlotStates(node->gameObject()->AddComponent<StateAnimation>());
    return b;
}

}  // namespace

void CalendarPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<CalendarPanel>(root, ViewTemplates::kLayerPopup);
    const glm::vec2 cardSize{1000.f, 1500.f};
    PopupFrame::Parts parts = PopupFrame::Build(root, "", cardSize, {0.f, 20.f});
    KeyedText::Key(parts.title, "daily_title");
    UIRect* card = parts.card;
    page->btn_Close = Ref<engine::ui::Button>(PopupFrame::CloseButton(card));
    KeyedText::Key(
        PopupFrame::Body(card, "Note", {0.f, cardSize.y * 0.5f - 175.f}, {880.f, 60.f}, ""),
        "daily_note")
        ->SetBestFit(true, 26.f);
    const float gridWidth = kColumns * kSlot.x + (kColumns - 1) * kSlotGap;
    UIRect* grid = Theme::Node("Slots", card, kTop, {0.f, -230.f}, {gridWidth, 1000.f});
    for (int i = 0; i < arcade::CalendarClock::kSlots; ++i) {
        const int row = i / kColumns;
        const int col = i % kColumns;
        glm::vec2 size = kSlot;
        // The last slot takes the rest of its row.
        if (i == arcade::CalendarClock::kSlots - 1)
            size.x = gridWidth - col * (kSlot.x + kSlotGap);
        const glm::vec2 pos{col * (kSlot.x + kSlotGap), -row * (kSlot.y + kSlotGap)};
        page->DailyBtns.push_back(Ref<engine::ui::Button>(BuildSlot(grid, i, pos, size)));
    }
    page->ClaimBtn =
        Ref<engine::ui::Button>(PopupFrame::PrimaryButton(card, "", kBottom, {0.f, 70.f}));
    KeyedText::Button(page->ClaimBtn.Get(), "daily_claim");
    // While no slot may be signed: a clock and the time to the next sign.
    UIRect* next = Theme::Node("NextSign", card, kBottom, {0.f, 70.f}, {760.f, 130.f});
    Theme::Panel(next, Theme::kWell, Theme::kPanelRim, Theme::Capsule(), false);
    Theme::Icon(Theme::Node("Icon", next, {0.f, 0.5f}, kCentre, {70.f, 0.f}, {90.f, 90.f}),
                "\u23F0", 64.f);
    Text* wait = Theme::Label(
        Theme::Node("Text", next, {0.f, 0.5f}, {0.f, 0.5f}, {126.f, 0.f}, {600.f, 90.f}), "",
        Theme::kHeading, 46.f, Theme::kGold, TextAnchor::MiddleCenter);
    KeyedText::Patterned(wait, 26.f)->SetWrap(false);
    wait->SetOutline(Theme::kNumberOutline, 3.f);
    page->NextSign = Ref<engine::GameObject>(next->gameObject());
    page->NextSignText = Ref<Text>(wait);
    next->gameObject()->SetActive(false);

    // The reward pop-up, over the calendar.
    engine::GameObject* lucky = engine::GameObject::Create("LuckyYouPanel", root.transform());
    UIRect::Of(*lucky)->Stretch();
    PopupFrame::Parts luckyParts = PopupFrame::Build(*lucky, "", {860.f, 900.f}, {0.f, 40.f});
    KeyedText::Key(luckyParts.title, "daily_lucky");
    UIRect* box = luckyParts.card;
    UIRect* receive = Theme::Node("Receive", box, kCentre, {0.f, 150.f}, {760.f, 360.f});
    page->Receive = Ref<UIRect>(receive);
    StateAnimation::State grow;
    grow.tracks = {{Property::Scale, glm::vec4(1.f), kGrowSeconds, engine::Ease::OutBack, 0.f,
                    glm::vec4(0.f)}};
    receive->gameObject()->AddComponent<StateAnimation>()->AddState("grow", grow);
    auto item = [&](const char* name) {
        UIRect* node = Theme::Node(name, receive, kCentre, {0.f, 0.f}, {360.f, 360.f});
        Text* icon = PopupFrame::RewardIcon(node, "Icon", kCentre, {0.f, 50.f}, 240.f, kCoin,
                                            glm::vec4(1.f, 0.8f, 0.3f, 0.45f));
        Text* n = Theme::Number(Theme::Node("Amount", node, kCentre, {0.f, -130.f}, {340.f, 100.f}),
                                "", 80.f, Theme::kGold, TextAnchor::MiddleCenter);
        n->SetWrap(false);
        return std::make_pair(icon, n);
    };
    auto [icon1, amount1] = item("Item1");
    page->ReceiveIcon = Ref<Text>(icon1);
    page->ReceiveAmount = Ref<Text>(amount1);
    auto [icon2, amount2] = item("Item2");
    page->ReceiveIcon2 = Ref<Text>(icon2);
    page->ReceiveAmount2 = Ref<Text>(amount2);
    page->btn_Support = Ref<engine::ui::Button>(
        PopupFrame::VideoButton(box, "", kBottom, {0.f, 230.f}, {560.f, 140.f}));
    // The video adds coins to the slot's reward, whatever that is: said so,
    // beside a cash or prop reward too.
    KeyedText::Button(page->btn_Support.Get(), "daily_video_bonus", {std::to_string(kVideoCoins)});
    page->btn_CloseBonus =
        Ref<engine::ui::Button>(PopupFrame::PrimaryButton(box, "", kBottom, {0.f, 70.f}));
    KeyedText::Button(page->btn_CloseBonus.Get(), "popup_collect");
    page->LuckyYouPanel = Ref<engine::GameObject>(lucky);
    lucky->SetActive(false);
}
