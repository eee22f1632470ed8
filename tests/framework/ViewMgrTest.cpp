#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "framework/PoolMgr.h"
#include "framework/ViewMgr.h"
#include "services/ads/VAdsBase.h"
#include "services/core/ServicesFacade.h"
#include "support/GameFixture.h"

namespace {

// Records every interstitial request.
class RecordingAds : public VAdsBase {
public:
    // The log is borrowed, not owned. It points at the fixture's own vector, and TearDown resets
    // the ad manager before that vector is destroyed.
    explicit RecordingAds(std::vector<std::string>* log) : log_(log) {}
    void ShowBanner(const std::string&, const std::string&) override {}
    void HideBanner(const std::string&, const std::string&) override {}
    void ShowMrec(const std::string&, const std::string&) override {}
    void HideMrec(const std::string&, const std::string&) override {}
    // The close callback runs inside the call, as if the ad had been shut immediately, so code
    // waiting for it continues without a frame passing.
    void ShowInters(const std::string& scenes, const std::string& position, Action close) override {
        log_->push_back(scenes + "/" + position);
        if (close)
            close();
    }
    bool RewardAdsIsReady() override { return false; }
    bool IntersAdsIsReady() override { return true; }
    // Answers with the failure callback, in line with RewardAdsIsReady returning false.
    void ShowRewardAd(const std::string&, const std::string&, Action, Action fail,
                      Action) override {
        if (fail)
            fail();
    }

private:
    std::vector<std::string>* log_;
};

class PopPage : public arcade::ViewPage {
public:
    void OfferInterstitial(bool on) { isShowInt = on; }
    int awakes = 0;
    // The base runs first so that the page is set up as usual; the counter then shows whether a
    // page was created more than once.
    void PoolAwake() override {
        ViewPage::PoolAwake();
        ++awakes;
    }
};
class SecondPage : public arcade::ViewPage {};
class NeverPage : public arcade::ViewPage {};

class ViewMgrTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        arcade::PoolMgr::Reset();
        arcade::ViewMgr::Reset();
        ServicesFacade::ResetInstance();
        ServicesFacade::Instance().SetAds(std::make_unique<RecordingAds>(&inters));
        RegisterPage<PopPage>("Prefabs/View/PopPage", 1);
        RegisterPage<SecondPage>("Prefabs/View/SecondPage", 1);
        RegisterPage<NeverPage>("Prefabs/View/NeverPage", 0);
        // The UI root: a canvas, the view manager and two layers.
        engine::GameObject* root = engine::GameObject::Create("UIRoot");
        root->AddComponent<engine::ui::Canvas>();
        engine::ui::UIRect* mgr = engine::ui::UIRect::Create("ViewMgr", root->transform());
        for (const char* layer : {"Main", "Popup"})
            engine::ui::UIRect::Create(layer, mgr)->Stretch();
        mgr->gameObject()->AddComponent<arcade::ViewMgr>();
        arcade::PoolMgr::ReadPoolPre();
    }
    void TearDown() override {
        arcade::ViewMgr::Reset();
        arcade::PoolMgr::Reset();
        ServicesFacade::ResetInstance();
        GameFixture::TearDown();
    }
    template <typename T>
    static void RegisterPage(const char* path, int layout) {
        engine::Resources::Register(path, [layout](engine::GameObject& root) {
            engine::ui::UIRect::Of(root)->Stretch();
            root.AddComponent<T>()->Layout = layout;
        });
    }
    static float Alpha(arcade::ViewPage* p) { return p->canvasGroup()->alpha(); }
    static bool Shown(arcade::ViewPage* p) { return p->gameObject()->activeSelf(); }

    std::vector<std::string> inters;
};

TEST_F(ViewMgrTest, PagesAreCreatedOnceInTheirLayerAndFadeInOverHalfASecond) {
    PopPage* page = arcade::ViewMgr::ShowViewPage<PopPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->transform()->parent(), arcade::ViewMgr::Container(1));
    EXPECT_EQ(page->awakes, 1);
    EXPECT_TRUE(Shown(page));
    EXPECT_FLOAT_EQ(Alpha(page), 0.f);
    Seconds(0.25);
    EXPECT_GT(Alpha(page), 0.2f);
    EXPECT_LT(Alpha(page), 0.8f);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(Alpha(page), 1.f);
    EXPECT_EQ(arcade::ViewMgr::ShowViewPage<PopPage>(), page);
    EXPECT_EQ(arcade::ViewMgr::GetViewPage<PopPage>(), page);
    EXPECT_EQ(page->awakes, 1);
}

TEST_F(ViewMgrTest, ShowingAShownPageRestartsItsFadeAndBringsItToTheFront) {
    PopPage* page = arcade::ViewMgr::ShowViewPage<PopPage>();
    SecondPage* other = arcade::ViewMgr::ShowViewPage<SecondPage>();
    Seconds(0.6);
    EXPECT_EQ(other->transform()->GetSiblingIndex(), 1);
    arcade::ViewMgr::ShowViewPage<PopPage>();
    EXPECT_FLOAT_EQ(Alpha(page), 0.f);
    EXPECT_EQ(page->transform()->GetSiblingIndex(), 1) << "drawn on top of its layer";
    Seconds(0.6);
    EXPECT_FLOAT_EQ(Alpha(page), 1.f);
}

TEST_F(ViewMgrTest, ShowingDuringAFadeOutCancelsIt) {
    PopPage* page = arcade::ViewMgr::ShowViewPage<PopPage>();
    Seconds(0.6);
    arcade::ViewMgr::HideViewPage<PopPage>();
    Seconds(0.2);
    EXPECT_TRUE(Shown(page));
    EXPECT_LT(Alpha(page), 1.f);
    arcade::ViewMgr::ShowViewPage<PopPage>();
    EXPECT_FLOAT_EQ(Alpha(page), 0.f);
    Seconds(1.0);
    EXPECT_TRUE(Shown(page)) << "the cancelled fade-out never deactivates it";
    EXPECT_FLOAT_EQ(Alpha(page), 1.f);
}

TEST_F(ViewMgrTest, HidingFadesOutThenDeactivatesAndOffersAnInterstitialOnlyWhenAsked) {
    PopPage* page = arcade::ViewMgr::ShowViewPage<PopPage>();
    Seconds(0.6);
    arcade::ViewMgr::HideViewPage<PopPage>();
    EXPECT_TRUE(inters.empty());
    Seconds(0.3);
    EXPECT_TRUE(Shown(page));
    Seconds(0.3);
    EXPECT_FALSE(Shown(page));

    page->OfferInterstitial(true);
    arcade::ViewMgr::ShowViewPage<PopPage>();
    arcade::ViewMgr::HideViewPage<PopPage>();
    EXPECT_EQ(inters, std::vector<std::string>{"ViewPage/ViewHide"})
        << "at once, not after the fade";
    Seconds(0.6);
    // Hidden already: an invisible fade, still inactive, and the offer again.
    arcade::ViewMgr::HideViewPage<PopPage>();
    Seconds(0.6);
    EXPECT_FALSE(Shown(page));
    EXPECT_EQ(inters.size(), 2u);
}

TEST_F(ViewMgrTest, HidingAPageNeverCreatedCreatesNothing) {
    arcade::ViewMgr::HideViewPage<NeverPage>();
    EXPECT_EQ(arcade::ViewMgr::Find(engine::ClassNameOf<NeverPage>()), nullptr);
    EXPECT_FALSE(arcade::PoolMgr::GetIsCreate(engine::ClassNameOf<NeverPage>()));
    EXPECT_EQ(arcade::ViewMgr::Container(0)->childCount(), 0);
}

TEST_F(ViewMgrTest, GetViewPageCreatesHiddenAndLeavesAShownPageShown) {
    PopPage* page = arcade::ViewMgr::GetViewPage<PopPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Shown(page));
    arcade::ViewMgr::ShowViewPage<PopPage>();
    Seconds(0.6);
    EXPECT_EQ(arcade::ViewMgr::GetViewPage<PopPage>(), page);
    EXPECT_TRUE(Shown(page));
    EXPECT_FLOAT_EQ(Alpha(page), 1.f);
}

TEST_F(ViewMgrTest, InitViewPageHidesAtOnceWithoutFadeOrInterstitial) {
    PopPage* page = arcade::ViewMgr::ShowViewPage<PopPage>();
    page->OfferInterstitial(true);
    Seconds(0.6);
    EXPECT_EQ(arcade::ViewMgr::InitViewPage<PopPage>(), page);
    EXPECT_FALSE(Shown(page));
    EXPECT_TRUE(inters.empty());
}

TEST_F(ViewMgrTest, WithoutAUIRootPagesStillWorkOutsideTheCanvas) {
    arcade::ViewMgr::Reset();
    PopPage* page = arcade::ViewMgr::ShowViewPage<PopPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->transform()->parent(), nullptr);
    EXPECT_TRUE(Logged("no layer 1", engine::LogLevel::Warning));
}

}  // namespace
