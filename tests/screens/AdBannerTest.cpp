#include "screens/popups/AdBanner.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/UiLocator.h"
#include "engine/sdk/ad/AdPresenter.h"
#include "screens/ScreenFixture.h"
#include "screens/daily/CalendarPanel.h"
#include "screens/minigames/SpinWheelPanel.h"
#include "screens/popups/AdShowPanel.h"
#include "screens/popups/OddsPanel.h"
#include "screens/popups/ReceiveCoinPanel.h"

namespace {

using engine::ui::Rect;
using engine::ui::UIRect;

class AdBannerTest : public ScreenFixture {
protected:
    void SetUp() override {
        AdBanner::Reset();
        ScreenFixture::SetUp();
    }
    void TearDown() override {
        ScreenFixture::TearDown();
        AdBanner::Reset();
    }
    // Every visible control on screen but the banner's own.
    static std::vector<const UIRect*> Controls() {
        std::vector<const UIRect*> out;
        for (const UIRect* r : UiLocator::VisibleElements())
            if (UiLocator::Interactable(r) &&
                UiLocator::PathOf(r).find("AdBanner") == std::string::npos)
                out.push_back(r);
        return out;
    }
    static std::vector<std::string> UnderStrip(const Rect& strip) {
        std::vector<std::string> under;
        for (const UIRect* r : Controls())
            if (r->ScreenRect().Overlaps(strip))
                under.push_back(UiLocator::PathOf(r));
        return under;
    }
    static const Rect kStrip;
};

// The bottom edge of the 1080 x 1920 screen, a 320 x 50 banner's height.
const Rect AdBannerTest::kStrip{0.f, 1920.f - AdBanner::kHeight, 1080.f, AdBanner::kHeight};

TEST_F(AdBannerTest, WhileTheBannerShowsNoHudOrPageControlLiesUnderIt) {
    BootAndStart();
    arcade::ViewMgr::ShowViewPage<ReceiveCoinPanel>();
    Seconds(0.6);
    const Rect menuBefore = Hud()->btn_MenuBtn->rectTransform()->ScreenRect();
    const Rect collectBefore =
        arcade::ViewMgr::GetViewPage<ReceiveCoinPanel>()->btn_Double->rectTransform()->ScreenRect();
    AdBanner* banner = AdBanner::Instance.Get();
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(UiLocator::Visible(banner->Strip.Get()));
    // Without a banner the HUD's bottom row reaches into the strip, so the
    // check below has something to catch.
    EXPECT_FALSE(UnderStrip(kStrip).empty());

    // The ad network's banner reaches the game through its presenter.
    auto presenter = AdShowPanel::MakePresenter();
    engine::AdInfo info;
    info.adId = "banner-1";
    presenter->ShowBanner(info, {});
    Frames(1);
    ASSERT_TRUE(UiLocator::Visible(banner->Strip.Get()));
    EXPECT_EQ(banner->Strip->ScreenRect(), kStrip);
    EXPECT_FALSE(banner->Line->text().empty());
    const std::vector<std::string> under = UnderStrip(kStrip);
    EXPECT_TRUE(under.empty()) << under.front();
    // Everything moved up by the banner's height, nothing else changed.
    const Rect menu = Hud()->btn_MenuBtn->rectTransform()->ScreenRect();
    EXPECT_NEAR(menu.y, menuBefore.y - AdBanner::kHeight, 0.01f);
    EXPECT_EQ(menu.size(), menuBefore.size());
    // A tap on the banner drops no coin: it is on the masked interface.
    arcade::ViewMgr::HideViewPage<ReceiveCoinPanel>();
    Hud()->FirstEnterTip->SetActive(false);
    mgr->Info->CoinAmount = 10;
    Seconds(0.6);
    Press(kStrip.center());
    EXPECT_EQ(mgr->Info->CoinAmount, 10);
    Press(TrayPoint());
    EXPECT_EQ(mgr->Info->CoinAmount, 9) << "a tap on the tray above it does";

    presenter->HideBanner();
    Frames(1);
    EXPECT_FALSE(UiLocator::Visible(banner->Strip.Get()));
    EXPECT_EQ(Hud()->btn_MenuBtn->rectTransform()->ScreenRect(), menuBefore);
    EXPECT_EQ(
        arcade::ViewMgr::GetViewPage<ReceiveCoinPanel>()->btn_Double->rectTransform()->ScreenRect(),
        collectBefore);
    EXPECT_EQ(arcade::ViewMgr::BottomInset(), 0.f);
}

// PLAY does what the banner offers: it opens the promoted game or page, and
// the network hears of the click. The flip cards, which need a chip won on
// the tray, are never the promotion shown.
TEST_F(AdBannerTest, PlayOpensWhatTheBannerPromotesAndReportsTheClick) {
    BootAndStart();
    Hud()->FirstEnterTip->SetActive(false);
    mgr->Info->SpinWheelCount = 1;
    struct Opens {
        const char* line;
        std::function<arcade::ViewPage*()> page;
    };
    const std::vector<Opens> opens = {
        {"banner_slot", [] { return arcade::ViewMgr::GetViewPage<OddsPanel>(); }},
        {"banner_wheel", [] { return arcade::ViewMgr::GetViewPage<SpinWheelPanel>(); }},
        {"banner_daily", [] { return arcade::ViewMgr::GetViewPage<CalendarPanel>(); }},
    };
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        int clicks = 0;
        AdBanner::ShowBanner("banner-" + std::to_string(i), [&clicks] { ++clicks; });
        Frames(1);
        const std::string line = AdBanner::PromoLine();
        ASSERT_NE(line, "banner_cards") << "a promotion PLAY cannot open";
        auto it = std::find_if(opens.begin(), opens.end(),
                               [&](const Opens& o) { return line == o.line; });
        ASSERT_NE(it, opens.end()) << line;
        seen.insert(line);
        AdBanner* banner = AdBanner::Instance.Get();
        ASSERT_TRUE(banner && banner->btn_Play);
        PressButton(banner->btn_Play);
        Seconds(0.6);
        EXPECT_EQ(clicks, 1) << line;
        arcade::ViewPage* page = it->page();
        ASSERT_NE(page, nullptr) << line;
        EXPECT_TRUE(page->IsOnScreen()) << line << " opened nothing";
        page->Hide();
        Seconds(0.6);
    }
    EXPECT_EQ(seen.size(), opens.size());
}

TEST_F(AdBannerTest, ABannerThatLoadsBeforeTheInterfaceIsBuiltShowsWhenItIs) {
    AdBanner::ShowBanner("early");
    BootAndStart();
    AdBanner* banner = AdBanner::Instance.Get();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(UiLocator::Visible(banner->Strip.Get()));
    EXPECT_EQ(arcade::ViewMgr::BottomInset(), AdBanner::kHeight);
    const std::vector<std::string> under = UnderStrip(kStrip);
    EXPECT_TRUE(under.empty()) << under.front();
}

}  // namespace
