#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "framework/LoadPanel.h"
#include "framework/PoolMgr.h"
#include "framework/Tips.h"
#include "framework/TipsPanel.h"
#include "framework/ViewMgr.h"
#include "support/GameFixture.h"

namespace {

class TipsTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        arcade::PoolMgr::Reset();
        arcade::ViewMgr::Reset();
        engine::Resources::Register("Prefabs/View/TipsPanel", [](engine::GameObject& root) {
            engine::ui::UIRect::Of(root)->Stretch();
            root.AddComponent<arcade::TipsPanel>();
        });
        engine::Resources::Register("Prefabs/View/Tips", [](engine::GameObject& root) {
            root.AddComponent<engine::ui::Image>();
            engine::ui::UIRect::Create("Text", root.transform())
                ->gameObject()
                ->AddComponent<engine::ui::Text>()
                ->SetAlpha(0.f);
            root.AddComponent<arcade::Tips>();
        });
        engine::Resources::Register("Prefabs/View/LoadPanel", [](engine::GameObject& root) {
            engine::ui::UIRect::Of(root)->Stretch();
            auto* page = root.AddComponent<arcade::LoadPanel>();
            page->Layout = 0;
            auto* spinner = engine::ui::UIRect::Create("Loading", root.transform());
            page->Loading = engine::Ref<engine::Transform>(spinner->transform());
            page->LoadText =
                engine::Ref<engine::ui::Text>(engine::ui::UIRect::Create("Text", root.transform())
                                                  ->gameObject()
                                                  ->AddComponent<engine::ui::Text>());
        });
        arcade::PoolMgr::ReadPoolPre();
    }
    void TearDown() override {
        arcade::ViewMgr::Reset();
        arcade::PoolMgr::Reset();
        GameFixture::TearDown();
    }
    static size_t Queued() { return arcade::PoolMgr::QueuedCount("Zorl.Tips"); }
};

TEST_F(TipsTest, AToastFadesInRisesAHundredUnitsAndReturnsToItsPoolAfterTwoSeconds) {
    arcade::TipsPanel* panel = arcade::ViewMgr::ShowViewPage<arcade::TipsPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->gameObject()->activeSelf()) << "the panel keeps its template's state";
    EXPECT_EQ(panel->canvasGroup(), nullptr) << "it never fades";
    arcade::Tips* tip = panel->OpenTips("Skip ads, lose rewards.");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->tipsText()->text(), "Skip ads, lose rewards.");
    EXPECT_EQ(tip->transform()->localPosition(), glm::vec3(0.f, -50.f, 0.f));
    EXPECT_FLOAT_EQ(tip->tipsUI()->alpha(), 0.f);
    const struct {
        double at;
        float backdrop;
        float text;
    } samples[] = {{0.5, 0.25f, 0.5f}, {1.0, 0.5f, 1.f}, {1.5, 0.5f, 1.f}, {1.75, 0.25f, 0.5f}};
    double t = 0.0;
    for (const auto& s : samples) {
        Seconds(s.at - t);
        t = s.at;
        EXPECT_NEAR(tip->tipsUI()->alpha(), s.backdrop, 0.06f) << s.at;
        EXPECT_NEAR(tip->tipsText()->alpha(), s.text, 0.11f) << s.at;
        EXPECT_TRUE(tip->gameObject()->activeSelf()) << s.at;
    }
    Seconds(0.35);
    EXPECT_FALSE(tip->gameObject()->activeSelf());
    EXPECT_NEAR(tip->transform()->localPosition().y, 50.f, 1e-3f);
    EXPECT_EQ(Queued(), 1u);
}

TEST_F(TipsTest, ThreeQuickToastsRiseTogetherAndAreAllBackTwoSecondsAfterTheLast) {
    arcade::TipsPanel* panel = arcade::ViewMgr::ShowViewPage<arcade::TipsPanel>();
    arcade::Tips* a = panel->OpenTips("one");
    Frames(1);
    arcade::Tips* b = panel->OpenTips("two");
    Frames(1);
    arcade::Tips* c = panel->OpenTips("three");
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(panel->transform()->childCount(), 3);
    Seconds(1.9);
    EXPECT_TRUE(c->gameObject()->activeSelf());
    Seconds(0.15);
    EXPECT_EQ(Queued(), 3u);
    for (auto* t : {a, b, c})
        EXPECT_FALSE(t->gameObject()->activeSelf());
    // A later toast reuses a returned item.
    arcade::Tips* again = panel->OpenTips("four");
    EXPECT_TRUE(again == a || again == b || again == c);
    EXPECT_EQ(Queued(), 2u);
}

TEST_F(TipsTest, TheLoadingSpinnerTurnsAHundredDegreesASecondWhileShown) {
    arcade::LoadPanel* load = arcade::ViewMgr::ShowViewPage<arcade::LoadPanel>();
    load->SetLoadText("Show Ad...");
    EXPECT_EQ(load->LoadText->text(), "Show Ad...");
    Seconds(1.0);
    EXPECT_NEAR(load->LoadingZ(), 100.f, 12.f);
    EXPECT_NEAR(load->Loading->localEulerAngles().z, load->LoadingZ(), 0.5f);
    arcade::ViewMgr::HideViewPage<arcade::LoadPanel>();
    Seconds(1.0);
    const float kept = load->LoadingZ();
    Seconds(1.0);
    EXPECT_FLOAT_EQ(load->LoadingZ(), kept) << "no turning while hidden";
}

}  // namespace
