#include "screens/minigames/SpinWheelPanel.h"
#include "screens/popups/OddsPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/scene/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "framework/MusicUtil.h"
#include "framework/ViewMgr.h"
#include "framework/WireButton.h"
#include "game/state/GameSession.h"
#include "localisation/LanguageManager.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/HudFrame.h"
#include "screens/hud/HudPanel.h"
#include "screens/hud/Theme.h"
#include "screens/minigames/BonusOwed.h"
#include "screens/minigames/MiniGameLook.h"
#include "screens/shop/ShopPanel.h"
#include "services/core/ServicesFacade.h"

namespace {

constexpr const char* kTick = "wheel_tick";
// Degrees of pointer swing at a peg, and how fast it falls back (per second).
constexpr float kKickDegrees = 22.f;
constexpr float kKickFade = 9.f;

void Sound(const char* clip) {
    arcade::MusicUtil::Instance()->PlayEffectMusic(clip, false, false);
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get())
        g->SetActive(on);
}

template <typename T>
void SetActive(const engine::Ref<T>& c, bool on) {
    if (T* x = c.Get())
        x->gameObject()->SetActive(on);
}

float ZOf(const engine::Ref<engine::ui::UIRect>& r) {
    return r ? r->transform()->localEulerAngles().z : 0.f;
}

// The peg the pointer rests against at `angle`: pegs sit between the cells.
int PegIndex(float angle) {
    return static_cast<int>(
        std::floor((angle - SpinWheelPanel::kCellDegrees / 2.f) / SpinWheelPanel::kCellDegrees));
}

}  // namespace

void SpinWheelPanel::PoolAwake() {
    ViewPage::PoolAwake();
    ticketsChanged_ = GameEvents::Main().ticketsChanged.Subscribe([this] { RefreshTicketUI(); });
    balances.Bind(CoinAmountTxt, CashText);
    engine::Ref<SpinWheelPanel> self(this);
    arcade::WireButton(btn_Spin, this, &SpinWheelPanel::IsSpin);
    arcade::WireButton(btn_FreeSpin, this, &SpinWheelPanel::IsSpin);
    arcade::WireButton(btn_CollectCoin, this, &SpinWheelPanel::OnCollect);
    arcade::WireButton(btn_Video, this, &SpinWheelPanel::OnVideo);
    arcade::WireButton(btn_MultiCoin, this, &SpinWheelPanel::OnMulti);
    arcade::WireButton(btn_CoinStore, this, &SpinWheelPanel::GoToStroe);
    arcade::WireButton(btn_CashStore, this, &SpinWheelPanel::GoToStroe);
    if (engine::ui::Button* b = btn_Close.Get())
        b->onClick.AddListener([self] {
            Sound("button_click");
            if (self)
                self->OnBack();
        });
    _cashRan.clear();
    _coinRan.clear();
    for (int i = 0; i < 12; ++i) {
        (i % 2 == 0 ? _cashRan : _coinRan).push_back(i);
        if (engine::ui::Text* t = pos[static_cast<size_t>(i)].Get())
            t->SetText(std::to_string(_target[static_cast<size_t>(i)]));
        if (engine::ui::Text* t = posImg[static_cast<size_t>(i)].Get())
            t->SetText(common[i % 2 == 0 ? 0 : 1]);
    }
    SetActive(Reward_root, false);
    SetActive(ef_wheelreward, false);
}

void SpinWheelPanel::Show() {
    ViewPage::Show();
    isShowInt = true;
    SetSpinBtn();
    RefreshTicketUI();
    balances.Refresh();
    SetClose();
}

bool SpinWheelPanel::OnBack() {
    if (spinning_)
        return true;
    // Closing collects what the panel offers: the double once its video is
    // watched.
    if (RewardPending() && btn_MultiCoin && btn_MultiCoin->interactable())
        OnMulti();
    else if (RewardPending())
        OnCollect();
    Hide();
    return true;
}

void SpinWheelPanel::PayStored() {
    GameSave* info = GameSession::ExistingInfo();
    if (!info || (info->SpinWheelCoin == 0 && info->SpinWheelCash == 0))
        return;
    // No more than a doubled spin pays: cash cells are the even ones.
    int mostCoins = 0;
    int mostCash = 0;
    for (size_t i = 0; i < _target.size(); ++i) {
        int& most = i % 2 == 0 ? mostCash : mostCoins;
        most = std::max(most, 2 * _target[i]);
    }
    const int coins = std::clamp(info->SpinWheelCoin, 0, mostCoins);
    const int cash = std::clamp(info->SpinWheelCash, 0, mostCash);
    info->SpinWheelCoin = info->SpinWheelCash = 0;
    if (coins > 0 || cash > 0)
        BonusOwed::PayAtHud(coins, cash);
    else
        info->Save();
}

void SpinWheelPanel::Owe(int multiple) {
    GameSave* info = GameSession::ExistingInfo();
    if (!info)
        return;
    const int value = multiple * _target[static_cast<size_t>(numIndex_)];
    info->SpinWheelCoin = cash_ ? 0 : value;
    info->SpinWheelCash = cash_ ? value : 0;
}

void SpinWheelPanel::SetSpinBtn() {
    GameSave* info = GameSession::ExistingInfo();
    const bool tickets = info && info->SpinWheelCount > 0;
    SetActive(Spin, tickets);
    SetActive(SpinAd, !tickets);
}

void SpinWheelPanel::RefreshTicketUI() {
    GameSave* info = GameSession::ExistingInfo();
    if (engine::ui::Text* t = SpinText.Get())
        t->SetText(LanguageManager::Instance()->Format(
            "wheel_tickets", {std::to_string(info ? std::max(0, info->SpinWheelCount) : 0)}));
}

void SpinWheelPanel::IsSpin() {
    // One spin at a time: the video-spin button stays up during a spin, and a
    // second spin would throw away the first one's reward.
    if (spinning_ || RewardPending() || videoAsked_)
        return;
    GameSession* mgr = GameSession::Existing();
    if (!mgr)
        return;
    if (mgr->Info && mgr->Info->SpinWheelCount > 0) {
        // The reward is drawn first, so the ticket's spend commits it too.
        StartSpin();
        mgr->AddSpinWheelCount(-1, glm::vec3(0.f), false);
        SetSpinBtn();
        return;
    }
    // Refused: the count stays (or is brought back to) none.
    mgr->AddSpinWheelCount(-1, glm::vec3(0.f), false);
    videoAsked_ = true;
    engine::Ref<SpinWheelPanel> self(this);
    mgr->LookVideo("Vo_SpinWheelPanel", "btn_Video", [self](bool ok) {
        SpinWheelPanel* p = self.Get();
        if (!p)
            return;
        p->videoAsked_ = false;
        if (ok && !p->spinning_ && !p->RewardPending()) {
            p->StartSpin();
            if (GameSave* info = GameSession::ExistingInfo())
                info->Save();
        }
    });
}

void SpinWheelPanel::StartSpin() {
    const SpinWheelGame::Draws d = SpinWheelGame::Draw();
    StartSpin(d.cash, d.r, d.inner);
}

void SpinWheelPanel::StartSpin(bool cash, int r, int inner) {
    // "Good luck" takes the buttons' place while the wheel turns.
    SetActive(btn_Spin, false);
    SetActive(btn_FreeSpin, false);
    Theme::SetButtonEnabled(btn_Video.Get(), true);
    Theme::SetButtonEnabled(btn_CollectCoin.Get(), true);
    Theme::SetButtonEnabled(btn_MultiCoin.Get(), false);
    cash_ = cash;
    numIndex_ = SpinWheelGame::CellFor(cash, r);
    ++spin_;
    for (auto& img : RewardImg)
        if (engine::ui::Text* t = img.Get())
            t->SetText(common[cash ? 0 : 1]);
    const int value = _target[static_cast<size_t>(numIndex_)];
    engine::Ref<SpinWheelPanel> self(this);
    _finish = [self, cash, value](int multiple) {
        SpinWheelPanel* p = self.Get();
        GameSession* mgr = GameSession::Existing();
        if (!p || !mgr)
            return;
        const glm::vec3 from = HudFrame::WorldOf(p->Reward_root.Get());
        if (cash) {
            mgr->AddCashUI(multiple * value, from, HudFrame::WorldOf(p->cashPos.Get()),
                           p->transform(), nullptr);
            HudPanel::DressChips(p->transform(), "Vo_CashChipAnimUI");
        } else {
            mgr->AddCoinUI(multiple * value, from, HudFrame::WorldOf(p->coinPos.Get()),
                           p->transform(), nullptr, MeterSource::BonusGames);
            HudPanel::DressChips(p->transform(), "Vo_CoinChipAnimUI");
        }
        SetActive(p->btn_Spin, true);
        SetActive(p->btn_FreeSpin, true);
        SetActive(p->ef_wheelreward, false);
        SetActive(p->Reward_root, false);
    };
    Owe(1);
    if (RewardText[0])
        RewardText[0]->SetText("x" + std::to_string(value));
    if (RewardText[1])
        RewardText[1]->SetText("x" + std::to_string(2 * value));

    spinning_ = true;
    SetClose();
    engine::ui::UIRect* outer = wheel_outside.Get();
    engine::ui::UIRect* innerWheel = wheel_inside.Get();
    if (outer && innerWheel) {
        engine::Transform* o = outer->transform();
        engine::Transform* in = innerWheel->transform();
        engine::TransformTweens::Kill(o);
        engine::TransformTweens::Kill(in);
        // Start from the resting angle within one turn, so every spin turns
        // at least the full three turns.
        o->SetLocalEulerAngles({0.f, 0.f, std::fmod(ZOf(wheel_outside), 360.f)});
        in->SetLocalEulerAngles({0.f, 0.f, std::fmod(ZOf(wheel_inside), 360.f)});
        lastAngle_ = ZOf(wheel_outside);
        engine::TransformTweens::LocalRotate(
            o, {0.f, 0.f, static_cast<float>(numIndex_) * kCellDegrees + kTurns}, kSpinSeconds)
            .SetEase(engine::Ease::OutQuad);
        engine::TransformTweens::LocalRotate(
            in, {0.f, 0.f, -static_cast<float>(inner) * kCellDegrees - kTurns}, kSpinSeconds)
            .SetEase(engine::Ease::OutQuad)
            .OnComplete([self] {
                if (self)
                    self->Stopped();
            });
    }
    Sound("casino_spinwheel_new");
}

void SpinWheelPanel::Stopped() {
    spinning_ = false;
    ServicesFacade::Instance().HideBanner("", "");
    ServicesFacade::Instance().HideMrec("", "");
    SetActive(ef_wheelreward, true);
    if (engine::ui::UIRect* r = Reward_root.Get()) {
        r->gameObject()->SetActive(true);
        engine::TransformTweens::Kill(r->transform());
        r->SetAnchoredPosition({r->anchoredPosition().x, kRewardFrom});
        engine::TransformTweens::LocalMoveY(r->transform(), kRewardTo, kRewardRise)
            .SetEase(engine::Ease::OutBack);
    }
    Sound("casino_jackpot_collect");
    SetClose();
}

void SpinWheelPanel::Finish(int multiple) {
    if (!_finish)
        return;
    // Taken out first: a reward is paid once, whatever presses follow.
    std::function<void(int)> finish = std::move(_finish);
    _finish = nullptr;
    // Paid off in the credit's own save.
    if (GameSave* info = GameSession::ExistingInfo())
        info->SpinWheelCoin = info->SpinWheelCash = 0;
    finish(multiple);
    SetClose();
}

void SpinWheelPanel::OnCollect() {
    if (!RewardPending() || spinning_)
        return;
    Finish(1);
    Sound("button_click");
    ServicesFacade::Instance().ShowInters("Vo_SpinWheelPanel", "btn_CollectCoin", nullptr);
    ServicesFacade::Instance().ShowBanner("", "");
}

void SpinWheelPanel::OnVideo() {
    Sound("button_click");
    if (!RewardPending() || spinning_)
        return;
    engine::Ref<SpinWheelPanel> self(this);
    const int spin = spin_;
    GameSession::Instance()->LookVideo("Vo_SpinWheelPanel", "btn_Video", [self, spin](bool ok) {
        SpinWheelPanel* p = self.Get();
        if (!ok || !p || p->spin_ != spin || !p->RewardPending())
            return;
        Theme::SetButtonEnabled(p->btn_Video.Get(), false);
        Theme::SetButtonEnabled(p->btn_CollectCoin.Get(), false);
        Theme::SetButtonEnabled(p->btn_MultiCoin.Get(), true);
        // The watched video has earned the double, whatever happens next.
        p->Owe(2);
        if (GameSave* info = GameSession::ExistingInfo())
            info->Save();
    });
}

void SpinWheelPanel::OnMulti() {
    if (!RewardPending() || spinning_ || !btn_MultiCoin || !btn_MultiCoin->interactable())
        return;
    Finish(2);
    Sound("button_click");
}

void SpinWheelPanel::GoToStroe() {
    arcade::ViewMgr::ShowViewPage<ShopPanel>();
    Sound("button_click");
}

void SpinWheelPanel::SetClose() {
    SetActive(btn_Close, !spinning_);
    SetActive(spinningLabel, spinning_);
}

void SpinWheelPanel::Update() {
    const float dt = engine::Time::UnscaledDeltaTime();
    // The pointer knocks against each peg the wheel carries past it.
    const float angle = ZOf(wheel_outside);
    if (spinning_) {
        const int before = PegIndex(lastAngle_);
        const int now = PegIndex(angle);
        if (now != before) {
            ticks_ += std::abs(now - before);
            const float speed =
                std::min(1.f, std::abs(angle - lastAngle_) / std::max(dt, 1e-4f) / 720.f);
            pointerKick_ = std::max(pointerKick_, 0.45f + 0.55f * speed);
            Sound(kTick);
        }
    }
    lastAngle_ = angle;
    pointerKick_ = std::max(0.f, pointerKick_ - kKickFade * dt * pointerKick_ - 0.2f * dt);
    if (engine::ui::UIRect* p = pointer.Get())
        p->transform()->SetLocalEulerAngles({0.f, 0.f, -kKickDegrees * pointerKick_});

    // Bulbs: a slow twinkle at rest, a fast chase while turning, all
    // flashing together on a result.
    lightClock_ += dt;
    const float step = spinning_ ? 0.07f : RewardPending() ? 0.25f : 0.5f;
    const int phase = static_cast<int>(lightClock_ / step);
    for (size_t i = 0; i < lights.size(); ++i) {
        engine::ui::Image* bulb = lights[i].Get();
        if (!bulb)
            continue;
        bool on;
        if (spinning_)
            on = (static_cast<int>(i) + phase) % 4 == 0;
        else if (RewardPending())
            on = phase % 2 == 0;
        else
            on = (static_cast<int>(i) + phase) % 2 == 0;
        bulb->SetColor(on ? glm::vec4(1.f, 0.95f, 0.6f, 1.f) : glm::vec4(0.55f, 0.3f, 0.12f, 1.f));
    }
}

namespace {

using engine::Ref;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec2 kBottom{0.5f, 0.f};
constexpr glm::vec2 kWheelAt{0.f, 70.f};
constexpr float kOuter = 860.f;
constexpr float kInner = 410.f;
constexpr int kBulbs = 24;
constexpr glm::vec4 kCashCell{0.13f, 0.55f, 0.32f, 1.f};
constexpr glm::vec4 kCoinCell{0.55f, 0.16f, 0.52f, 1.f};
constexpr glm::vec4 kCashInner{0.20f, 0.68f, 0.42f, 1.f};
constexpr glm::vec4 kCoinInner{0.86f, 0.52f, 0.10f, 1.f};

float Rad(float degrees) {
    return degrees * 3.14159265f / 180.f;
}

// The point at `radius` from the centre, `degrees` clockwise from the top.
glm::vec2 Clockwise(float radius, float degrees) {
    return {radius * std::sin(Rad(degrees)), radius * std::cos(Rad(degrees))};
}

// One twelfth of a disc of `diameter`, centred `degrees` clockwise from the top.
void Wedge(UIRect* wheel, const std::string& name, float diameter, float degrees, glm::vec4 color) {
    UIRect* n = Theme::Node(name, wheel, kCentre, {0.f, 0.f}, {diameter, diameter});
    Image* img = Theme::Paint(n, color, Theme::Circle());
    img->SetFillMethod(engine::ui::FillMethod::Radial360);
    img->SetFillAmount(1.f / 12.f);
    n->transform()->SetLocalEulerAngles({0.f, 0.f, 15.f - degrees});
}

Text* Bold(UIRect* node, const std::string& text, float size, glm::vec4 color) {
    Text* t = Theme::Label(node, text, Theme::kHeading, size, color);
    t->SetWrap(false);
    t->SetBestFit(true, size * 0.5f);
    t->SetOutline(Theme::kNumberOutline, 4.f);
    return t;
}

}  // namespace

void SpinWheelPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<SpinWheelPanel>(root, ViewTemplates::kLayerPopup);
    UIRect* r = UIRect::Of(root);
    KeyedText::Key(MiniGameLook::Backdrop(r, "", glm::vec4(1.f, 0.55f, 0.2f, 0.3f)), "wheel_title");
    const MiniGameLook::Balances bar =
        MiniGameLook::BalanceBar(r, "btn_CoinStore", "btn_CashStore");
    page->CoinAmountTxt = Ref<Text>(bar.coins);
    page->CashText = Ref<Text>(bar.cash);
    page->btn_CoinStore = Ref<Button>(bar.coinShop);
    page->btn_CashStore = Ref<Button>(bar.cashShop);
    page->coinPos = Ref<UIRect>(bar.coinIcon);
    page->cashPos = Ref<UIRect>(bar.cashIcon);
    page->btn_Close = Ref<Button>(MiniGameLook::CloseButton(r));
    page->btn_Odds =
        Ref<Button>(OddsPanel::OpenButton(r, {1.f, 0.f}, MiniGameLook::kOddsAt, "spin_wheel"));

    // The frame: a shadow, a deep red rim with its bulbs, a gold lip.
    UIRect* frame = Theme::Node("Wheel", r, kCentre, kWheelAt, {kOuter + 130.f, kOuter + 130.f});
    Theme::Paint(
        Theme::Node("Shadow", frame, kCentre, {0.f, -22.f}, {kOuter + 130.f, kOuter + 130.f}),
        Theme::kShadow, Theme::Circle());
    Theme::Paint(frame, glm::vec4(0.55f, 0.07f, 0.16f, 1.f), Theme::Circle());
    Theme::Paint(Theme::Node("Lip", frame, kCentre, {0.f, 0.f}, {kOuter + 130.f, kOuter + 130.f}),
                 Theme::kGold, Theme::Ring(10.f));
    for (int i = 0; i < kBulbs; ++i) {
        const float a = 360.f / kBulbs * (static_cast<float>(i) + 0.5f);
        UIRect* bulb = Theme::Node("Light" + std::to_string(i), frame, kCentre,
                                   Clockwise(kOuter / 2.f + 36.f, a), {30.f, 30.f});
        Theme::Paint(Theme::Node("Halo", bulb, kCentre, {0.f, 0.f}, {64.f, 64.f}),
                     glm::vec4(1.f, 0.8f, 0.4f, 0.35f), Theme::Glow());
        page->lights.emplace_back(
            Theme::Paint(bulb, glm::vec4(1.f, 0.95f, 0.6f, 1.f), Theme::Circle()));
    }

    UIRect* outer = Theme::Node("wheel_outside", frame, kCentre, {0.f, 0.f}, {kOuter, kOuter});
    Theme::Paint(outer, Theme::kGoldDeep, Theme::Circle());
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * kCellDegrees;
        Wedge(outer, "Cell" + std::to_string(i), kOuter - 16.f, a,
              i % 2 == 0 ? kCashCell : kCoinCell);
    }
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * kCellDegrees;
        UIRect* label = Theme::Node("pos" + std::to_string(i), outer, kCentre,
                                    Clockwise(kOuter * 0.40f, a), {150.f, 80.f});
        label->transform()->SetLocalEulerAngles({0.f, 0.f, -a});
        page->pos[static_cast<size_t>(i)] = Ref<Text>(Bold(label, "", 62.f, Theme::kText));
        UIRect* icon = Theme::Node("posImg" + std::to_string(i), outer, kCentre,
                                   Clockwise(kOuter * 0.30f, a), {80.f, 80.f});
        icon->transform()->SetLocalEulerAngles({0.f, 0.f, -a});
        page->posImg[static_cast<size_t>(i)] = Ref<Text>(Theme::Icon(icon, "", 54.f));
        UIRect* peg = Theme::Node("Peg" + std::to_string(i), outer, kCentre,
                                  Clockwise(kOuter / 2.f - 14.f, a + 15.f), {22.f, 22.f});
        Theme::Paint(peg, glm::vec4(1.f, 0.97f, 0.85f, 1.f), Theme::Circle());
    }
    Theme::Paint(Theme::Node("Rim", outer, kCentre, {0.f, 0.f}, {kOuter, kOuter}), Theme::kGold,
                 Theme::Ring(8.f));

    UIRect* inner = Theme::Node("wheel_inside", frame, kCentre, {0.f, 0.f}, {kInner, kInner});
    Theme::Paint(
        Theme::Node("Shadow", inner, kCentre, {0.f, -10.f}, {kInner + 20.f, kInner + 20.f}),
        Theme::kShadow, Theme::Circle());
    Theme::Paint(inner, Theme::kGold, Theme::Circle());
    for (int j = 0; j < 12; ++j) {
        // The inner wheel turns the other way: its cell j sits j x 30 degrees
        // anticlockwise from the top.
        const float a = -static_cast<float>(j) * kCellDegrees;
        Wedge(inner, "Cell" + std::to_string(j), kInner - 14.f, a,
              j % 2 == 0 ? kCashInner : kCoinInner);
        UIRect* icon = Theme::Node("Icon" + std::to_string(j), inner, kCentre,
                                   Clockwise(kInner * 0.36f, a), {64.f, 64.f});
        icon->transform()->SetLocalEulerAngles({0.f, 0.f, -a});
        Theme::Icon(icon, j % 2 == 0 ? page->common[0] : page->common[1], 44.f);
    }
    UIRect* hub = Theme::Node("Hub", frame, kCentre, {0.f, 0.f}, {170.f, 170.f});
    Theme::Paint(hub, Theme::kGoldDeep, Theme::Circle());
    Theme::Paint(Theme::Node("Face", hub, kCentre, {0.f, 0.f}, {140.f, 140.f}), Theme::kGold,
                 Theme::Circle());
    Theme::Paint(Theme::Node("Star", hub, kCentre, {0.f, 0.f}, {110.f, 110.f}), Theme::kGoldDeep,
                 Theme::Star());

    // The pointer hangs from its top, so a knock swings its tip.
    UIRect* pin = Theme::Node("Pointer", frame, kTop, {0.5f, 1.f}, {0.f, 40.f}, {120.f, 150.f});
    Theme::Paint(Theme::Node("Ball", pin, kTop, {0.f, -40.f}, {96.f, 96.f}), Theme::kGold,
                 Theme::Circle());
    // As tall as the body face's line box at 110 px, centred where the
    // pointer's tip hangs.
    Text* tip = Theme::Label(Theme::Node("Tip", pin, kBottom, {0.f, 15.f}, {120.f, 152.f}),
                             "\u25BC\uFE0E", Theme::kBody, 110.f, Theme::kAlert);
    tip->SetOutline(Theme::kGold, 6.f);
    page->pointer = Ref<UIRect>(pin);
    page->wheel_outside = Ref<UIRect>(outer);
    page->wheel_inside = Ref<UIRect>(inner);

    UIRect* spin = Theme::Node("Spin", r, kCentre, {0.f, -560.f}, {640.f, 260.f});
    page->btn_Spin = Ref<Button>(
        PopupFrame::PrimaryButton(spin, "", kTop, {0.f, -85.f}, {560.f, 170.f}, "btn_Spin"));
    KeyedText::Button(page->btn_Spin.Get(), "bonus_spin");
    // The button reaches the area's foot; its line goes just below.
    page->SpinText =
        Ref<Text>(Bold(Theme::Node("SpinText", spin, kBottom, {0.f, -60.f}, {560.f, 60.f}), "",
                       44.f, Theme::kText));
    KeyedText::Patterned(page->SpinText.Get());
    page->Spin = Ref<engine::GameObject>(spin->gameObject());
    UIRect* luck = Theme::Node("GoodLuck", r, kCentre, {0.f, -540.f}, {700.f, 140.f});
    Text* say =
        KeyedText::Key(Theme::Number(luck, "", 96.f, Theme::kGold, TextAnchor::MiddleCenter),
                       "wheel_good_luck", 48.f);
    say->SetWrap(false);
    page->spinningLabel = Ref<engine::GameObject>(luck->gameObject());
    luck->gameObject()->SetActive(false);
    UIRect* spinAd = Theme::Node("SpinAd", r, kCentre, {0.f, -560.f}, {640.f, 260.f});
    page->btn_FreeSpin = Ref<Button>(
        PopupFrame::VideoButton(spinAd, "", kTop, {0.f, -85.f}, {560.f, 170.f}, "btn_FreeSpin"));
    KeyedText::Button(page->btn_FreeSpin.Get(), "wheel_free_spin");
    KeyedText::Key(Bold(Theme::Node("Hint", spinAd, kBottom, {0.f, -60.f}, {600.f, 60.f}), "", 36.f,
                        Theme::kTextDim),
                   "wheel_no_tickets");
    page->SpinAd = Ref<engine::GameObject>(spinAd->gameObject());

    UIRect* reward = Theme::Node("Reward_root", r, kCentre, {0.f, kRewardTo}, {920.f, 660.f});
    UIRect* glow = Theme::Node("ef_wheelreward", reward, kCentre, {0.f, 120.f}, {1100.f, 1100.f});
    Theme::Paint(glow, glm::vec4(1.f, 0.8f, 0.3f, 0.45f), Theme::Glow());
    Theme::Paint(Theme::Node("Burst", glow, kCentre, {0.f, 0.f}, {760.f, 760.f}),
                 glm::vec4(1.f, 0.9f, 0.5f, 0.25f), engine::ui::Sprite::Star(760.f, 16, 0.45f));
    page->ef_wheelreward = Ref<engine::GameObject>(glow->gameObject());
    UIRect* body = Theme::Node("Panel", reward, kCentre, {0.f, 0.f}, {920.f, 660.f});
    Theme::Panel(body, glm::vec4(0.13f, 0.10f, 0.36f, 0.98f), Theme::kGold, Theme::Rounded(48.f),
                 true);
    UIRect* ribbon = Theme::Node("Ribbon", body, kTop, {0.f, 0.f}, {600.f, 116.f});
    Theme::Panel(ribbon, Theme::kGoldDeep, Theme::kGold, Theme::Rounded(40.f), false);
    KeyedText::Key(Bold(Theme::Fill("Title", ribbon), "", 66.f, Theme::kText), "wheel_you_won");
    page->RewardImg.emplace_back(Theme::GlowIcon(body, "RewardImg", kCentre, {-210.f, 140.f}, 190.f,
                                                 "", glm::vec4(1.f, 0.8f, 0.3f, 0.5f)));
    page->RewardText[0] = Ref<Text>(
        Theme::Number(Theme::Node("RewardText", body, kCentre, {110.f, 140.f}, {420.f, 150.f}), "",
                      120.f, Theme::kGold, TextAnchor::MiddleCenter));
    page->btn_CollectCoin =
        Ref<Button>(PopupFrame::PrimaryButton(body, "", kCentre, {-215.f, -60.f}, {400.f, 136.f}));
    KeyedText::Button(page->btn_CollectCoin.Get(), "popup_collect");
    page->btn_Video =
        Ref<Button>(PopupFrame::VideoButton(body, "", kCentre, {215.f, -60.f}, {400.f, 136.f}));
    KeyedText::Button(page->btn_Video.Get(), "bonus_double");
    page->btn_MultiCoin = Ref<Button>(
        PopupFrame::GoldButton(body, "", kCentre, {0.f, -220.f}, {640.f, 136.f}, "btn_MultiCoin"));
    UIRect* multi = page->btn_MultiCoin->rectTransform();
    KeyedText::Key(Bold(Theme::Node("Caption", multi, kCentre, {-90.f, 0.f}, {380.f, 90.f}), "",
                        58.f, Theme::kText),
                   "popup_collect");
    page->RewardText[1] =
        Ref<Text>(Bold(Theme::Node("RewardText2", multi, kCentre, {180.f, 0.f}, {200.f, 96.f}), "",
                       64.f, Theme::kGold));
    page->Reward_root = Ref<UIRect>(reward);
}
