#include <string>
#include <vector>

#include "app/UiLocator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/PoolMgr.h"
#include "game/board/TimedEffect.h"
#include "game/state/GameEvents.h"
#include "screens/ScreenFixture.h"
#include "screens/hud/HudPop.h"
#include "screens/popups/AdBanner.h"

namespace {

using engine::ui::Rect;
using engine::ui::UIRect;

// Where the HUD's own pieces sit against each other.
class HudLayoutTest : public ScreenFixture {
protected:
    void SetUp() override {
        AdBanner::Reset();
        ScreenFixture::SetUp();
        BootAndStart();
        ASSERT_NE(Hud(), nullptr);
        Hud()->FirstEnterTip->SetActive(false);
    }
    void TearDown() override {
        ScreenFixture::TearDown();
        AdBanner::Reset();
    }
    // What the board shows when a piece falls at board x: the slot catcher's
    // "SPIN!" or a cash piece's "CASH!".
    arcade::PoolBase* Pop(const char* pool, float x) {
        return TimedEffect::ShowOnHud(pool, glm::vec3(x, -1.5f, -100.f));
    }
    static Rect ScreenOf(const engine::GameObject* go, const char* child) {
        return go->transform()->Find(child)->gameObject()->GetComponent<UIRect>()->ScreenRect();
    }
    std::vector<const UIRect*> BottomControls() {
        std::vector<const UIRect*> out;
        for (const auto* b : {&Hud()->btn_MenuBtn, &Hud()->btn_Daily, &Hud()->btn_Skill,
                              &Hud()->btn_Boost, &Hud()->btn_ShopBtn})
            out.push_back((*b)->rectTransform());
        return out;
    }
    // The screen box of a pop's word as drawn: its letters, centred in its rect.
    static Rect Letters(const engine::GameObject* go) {
        const auto* word = go->transform()->Find("Word")->gameObject();
        const Rect r = word->GetComponent<UIRect>()->ScreenRect();
        const auto* text = word->GetComponent<engine::ui::Text>();
        const float scale = r.height / word->GetComponent<UIRect>()->rect().height;
        const float w = (text->PreferredSize().x + 2.f * text->outlineWidth()) * scale;
        return {r.center().x - w * 0.5f, r.y, w, r.height};
    }
    static bool Seen(const engine::GameObject* go) {
        const auto* g = go->GetComponent<engine::ui::CanvasGroup>();
        return go->activeInHierarchy() && (!g || g->alpha() > 0.05f);
    }
};

TEST_F(HudLayoutTest, TheBoardsPopsStayClearOfTheBottomRowAndOfEachOther) {
    for (bool banner : {false, true}) {
        if (banner)
            AdBanner::ShowBanner("b");
        Frames(1);
        // Pieces falling at once near the middle and at both sides.
        std::vector<arcade::PoolBase*> pops = {Pop("PushAttack", -14.f), Pop("Cash", -13.8f),
                                               Pop("PushAttack", -16.9f), Pop("Cash", -11.1f)};
        for (float t = 0.f; t < 0.6f; t += dt) {
            Frames(1);
            std::vector<std::pair<std::string, Rect>> words;
            for (arcade::PoolBase* p : pops) {
                ASSERT_NE(p, nullptr);
                if (!Seen(p->gameObject()))
                    continue;
                const Rect w = Letters(p->gameObject());
                const Rect icon = ScreenOf(p->gameObject(), "Icon");
                for (const UIRect* c : BottomControls()) {
                    EXPECT_FALSE(w.Overlaps(c->ScreenRect()))
                        << "banner " << banner << ": a word covers " << c->gameObject()->name();
                }
                EXPECT_GE(icon.center().x, 0.f);
                EXPECT_LE(icon.center().x, 1080.f);
                EXPECT_GE(w.xMin(), 0.f) << "the word runs off the screen";
                EXPECT_LE(w.xMax(), 1080.f);
                for (const auto& [other, r] : words)
                    EXPECT_FALSE(r.Overlaps(w))
                        << "banner " << banner << ": " << other << " and a pop overlap at t " << t;
                words.push_back({UiLocator::PathOf(p->gameObject()->GetComponent<UIRect>()), w});
            }
            EXPECT_GE(words.size(), 2u) << "different words both stay on screen";
        }
        Seconds(2.0);
    }
}

TEST_F(HudLayoutTest, ASecondPopOfTheSameWordBesideTheFirstReplacesIt) {
    arcade::PoolBase* first = Pop("PushAttack", -14.f);
    Frames(3);
    arcade::PoolBase* second = Pop("PushAttack", -13.9f);
    Seconds(0.3);
    EXPECT_TRUE(Seen(second->gameObject()));
    EXPECT_FALSE(Seen(first->gameObject())) << "SPIN! under SPIN! reads as SPSPIN!!";
    // Far apart, both stay.
    arcade::PoolBase* far = Pop("PushAttack", -16.5f);
    Seconds(0.3);
    EXPECT_TRUE(Seen(second->gameObject()));
    EXPECT_TRUE(Seen(far->gameObject()));
}

TEST_F(HudLayoutTest, TheCoinCounterAndTheOutOfCoinsTipCoverNothing) {
    mgr->Info->CoinAmount = 0;
    GameEvents::Main().coinsChanged.Publish();
    const UIRect* pill = Hud()->btn_CoinOpen->rectTransform();
    const Rect icon = ScreenOf(pill->gameObject(), "Icon/Icon");
    const Rect digits = Hud()->CoinAmountTxt->rectTransform()->ScreenRect();
    // The emoji fills about 0.6 of its square.
    EXPECT_LE(icon.center().x + icon.width * 0.3f, digits.xMin()) << "the 0 is drawn on the coin";
    EXPECT_NEAR(Hud()->CoinPos->ScreenRect().center().x, icon.center().x, 6.f)
        << "coins land on the icon";

    Hud()->OutOfCoinTip->SetActive(true);
    const engine::GameObject* tip = Hud()->OutOfCoinTip.Get();
    for (float t = 0.f; t < 1.f; t += dt) {
        Frames(1);
        const Rect r = tip->GetComponent<UIRect>()->ScreenRect();
        for (const auto* b : {&Hud()->btn_Jackpot, &Hud()->btn_Tournament, &Hud()->btn_BigCoin,
                              &Hud()->btn_CoinOpen, &Hud()->btn_CashOpen})
            EXPECT_FALSE(r.Overlaps((*b)->rectTransform()->ScreenRect()))
                << "the tip covers " << (*b)->gameObject()->name() << " at t " << t;
        const Rect tipIcon = ScreenOf(tip, "Icon");
        const Rect title = ScreenOf(tip, "Title");
        EXPECT_LE(tipIcon.center().x + tipIcon.width * 0.38f, title.xMin())
            << "the icon overlaps the title";
    }
}

}  // namespace
