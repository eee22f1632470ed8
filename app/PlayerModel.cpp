#include "app/PlayerModel.h"

#include "app/UiLocator.h"
#include "engine/core/DateTime.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIRect.h"
#include "framework/ViewMgr.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameSession.h"
#include "screens/hud/HudPanel.h"
#include "screens/minigames/FlipCardPanel.h"
#include "screens/shop/ShopPanel.h"

namespace {

int PiecesOnTray() {
    const TraySpawner* spawner = TraySpawner::Instance.Get();
    if (!spawner)
        return 0;
    int n = 0;
    for (auto* c : spawner->transform()->children())
        n += c->gameObject()->activeInHierarchy();
    return n;
}

bool FirstRunTipShowing() {
    const HudPanel* hud = HudPanel::Instance.Get();
    const engine::GameObject* tip = hud ? hud->FirstEnterTip.Get() : nullptr;
    return tip && tip->activeInHierarchy();
}

}  // namespace

PlayerModel::PlayerModel(uint64_t seed) : autoplay_(kTapInterval, seed) {
    Seed(seed);
}

void PlayerModel::Seed(uint64_t seed) {
    autoplay_.Seed(seed);
    // Apart from the autoplay's, so that its page answers stay as they are.
    rng_.seed(seed ^ 0xD1B54A32D192ED03ull);
    spellLeft_ = Uniform(kSpellMin, kSpellMax);
}

float PlayerModel::Uniform(float lo, float hi) {
    const double u = static_cast<double>(rng_() >> 11) * 0x1.0p-53;
    return lo + static_cast<float>(u) * (hi - lo);
}

void PlayerModel::Watch() {
    const GameSave* info = GameSession::ExistingInfo();
    if (!info)
        return;
    const bool broke = info->CoinAmount < 1;
    if (!broke)
        hadCoins_ = true;
    // A new player starts with none until the first-run tip pays; that is not
    // running out.
    if (broke && hadCoins_ && !ranOutAt_)
        ranOutAt_ = clock_;
    outOfCoins_ = broke;
    // A ticket spent is a game played, whichever way the page was reached.
    auto spent = [](int& last, int now, int& count) {
        if (last >= 0 && now < last)
            count += last - now;
        last = now;
    };
    spent(scratchTickets_, info->ScratchCardCount, bonusGames_["scratch_card"]);
    spent(spinTickets_, info->SpinWheelCount, bonusGames_["spin_wheel"]);
    arcade::ViewPage* top = Autoplay::TopPage();
    if (top != seenPage_ && dynamic_cast<FlipCardPanel*>(top))
        ++bonusGames_["flip_cards"];
    seenPage_ = top;
}

bool PlayerModel::Press(const engine::ui::Button* button) {
    const engine::ui::UIRect* rect = button ? button->rectTransform() : nullptr;
    if (!rect || !UiLocator::Visible(rect) || !UiLocator::Interactable(rect) ||
        !UiLocator::PressPoint(rect))
        return false;
    press_.Begin(rect->ScreenRect().center());
    return true;
}

bool PlayerModel::TakeInitiative() {
    glance_ -= engine::Time::DeltaTime();
    if (glance_ > 0.f)
        return false;
    glance_ = kGlanceEvery;
    GameSession* mgr = GameSession::Existing();
    HudPanel* hud = HudPanel::Instance.Get();
    if (!mgr || !mgr->Info || !hud || FirstRunTipShowing())
        return false;
    // A prop knocks pieces over the front edge; on a thin tray it is wasted.
    if (mgr->IsReadyProp() && mgr->PropIndex() >= 0 && PiecesOnTray() >= kUsefulPieces &&
        Press(hud->btn_Skill.Get())) {
        ++propsFired_;
        return true;
    }
    if (clock_ < kSettleSeconds)
        return false;
    const engine::DateTime today = engine::DateTime::Now();
    const int day = today.Year() * 1000 + today.DayOfYear();
    if (day != calendarDay_ && Press(hud->btn_Daily.Get())) {
        calendarDay_ = day;
        return true;
    }
    // The shop's free gift is taken when it is due (the page's collect does it).
    auto* shop = dynamic_cast<ShopPanel*>(arcade::ViewMgr::Find("Vo_ShopPanel"));
    return shop && shop->IsReady() && Press(hud->btn_ShopBtn.Get());
}

bool PlayerModel::WantsToTap() {
    // The first-run tip is answered even with no coins yet.
    if (FirstRunTipShowing())
        return true;
    if (outOfCoins_)
        return false;
    const float dt = engine::Time::DeltaTime();
    if (breakLeft_ > 0.f) {
        breakLeft_ -= dt;
        if (breakLeft_ <= 0.f)
            spellLeft_ = Uniform(kSpellMin, kSpellMax);
        return false;
    }
    spellLeft_ -= dt;
    if (spellLeft_ <= 0.f) {
        breakLeft_ = Uniform(kBreakMin, kBreakMax);
        return false;
    }
    return true;
}

void PlayerModel::Step(bool mayPress) {
    clock_ += engine::Time::DeltaTime();
    press_.Step();
    Watch();
    bool autoplayMay = mayPress && !press_.Active();
    // Pages over the board are the autoplay's to answer; the bare board is
    // the player's.
    if (autoplayMay && !Autoplay::TopPage() && !autoplay_.Pressing()) {
        if (TakeInitiative())
            autoplayMay = false;
        else if (!WantsToTap())
            autoplayMay = false;
    }
    autoplay_.Step(autoplayMay);
}
