#include <cstdlib>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Slider.h"
#include "game/state/GameEvents.h"
#include "game/state/GameScenes.h"
#include "screens/ScreenFixture.h"
#include "screens/hud/Theme.h"
#include "screens/popups/PreloadPanel.h"
#include "screens/popups/ReceiveCoinPanel.h"
#include "screens/support/DrawListImage.h"

namespace {

// With COIN_UI_SNAPSHOTS naming a folder, the screen as drawn now goes there
// as `name`.png.
void Snapshot(const char* name) {
    // Without the variable nothing is drawn or written, so an ordinary run skips the cost. With
    // it, a failed write fails the test.
    const char* dir = std::getenv("COIN_UI_SNAPSHOTS");
    if (!dir)
        return;
    // Brings the list up to date with the current screen before it is drawn; without this the
    // picture could show an earlier state.
    engine::ui::UIDrawList::Main().Update();
    const auto image = screentest::RenderDrawList(engine::ui::UIDrawList::Main(), 1080, 1920,
                                                  glm::vec4(0.16f, 0.11f, 0.16f, 1.f));
    EXPECT_TRUE(screentest::WritePng(image, std::string(dir) + "/" + name + ".png"));
}

ReceiveCoinPanel* ReceivePage() {
    return dynamic_cast<ReceiveCoinPanel*>(
        arcade::ViewMgr::Find(engine::ClassNameOf<ReceiveCoinPanel>()));
}

}  // namespace

// A player's first minute, driven only by presses at screen points.
TEST_F(ScreenFixture, FirstRunGoesFromPreloadToAPaidDrop) {
    Boot();
    auto* preload =
        dynamic_cast<PreloadPanel*>(arcade::ViewMgr::Find(engine::ClassNameOf<PreloadPanel>()));
    ASSERT_NE(preload, nullptr);
    EXPECT_TRUE(preload->gameObject()->activeInHierarchy());
    Frames(1);
    EXPECT_EQ(preload->versionTxt->text(), std::string("v ") + COIN_VERSION);
    EXPECT_EQ(TraySpawner::Instance.Get(), nullptr) << "the game waits for the bar";

    Seconds(1.0);
    Snapshot("preload");
    EXPECT_GT(preload->GameSlider->value(), 0.5f);
    EXPECT_LT(preload->GameSlider->value(), 1.f);
    EXPECT_EQ(TraySpawner::Instance.Get(), nullptr);

    Seconds(0.7);
    spawner = TraySpawner::Instance.Get();
    ASSERT_NE(spawner, nullptr) << "the full bar starts the game";
    EXPECT_FLOAT_EQ(preload->GameSlider->value(), 1.f);
    ASSERT_NE(Hud(), nullptr);
    EXPECT_TRUE(Hud()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Active(Hud()->FirstEnterTip));
    Seconds(0.6);
    EXPECT_FALSE(preload->gameObject()->activeInHierarchy()) << "faded out and hidden";
    Snapshot("welcome");

    // The welcome tip covers the tray: a tap there drops nothing.
    const int coins = mgr->Info->CoinAmount;
    Press(TrayPoint());
    EXPECT_EQ(mgr->Info->CoinAmount, coins);
    EXPECT_EQ(spawner->DroppedCount(), 0);

    PressButton(Hud()->btn_goButton);
    EXPECT_EQ(mgr->Info->GuideIndex, 1);
    EXPECT_FALSE(Active(Hud()->FirstEnterTip));
    EXPECT_TRUE(Active(Hud()->TapHereTip));
    ReceiveCoinPanel* receive = ReceivePage();
    ASSERT_NE(receive, nullptr);
    EXPECT_TRUE(receive->gameObject()->activeInHierarchy());
    EXPECT_EQ(receive->Count(), 100);
    EXPECT_EQ(receive->amount->text(), "You've received 100 coins ");
    EXPECT_TRUE(receive->IsShowInt());
    Seconds(0.6);
    Snapshot("received");

    PressButton(receive->btn_Double);
    EXPECT_EQ(mgr->Info->CoinAmount, coins + 100) << "credited at once";
    EXPECT_FALSE(receive->IsShowInt());
    PressButton(receive->btn_Double);
    EXPECT_EQ(mgr->Info->CoinAmount, coins + 100) << "one payment per showing";
    Seconds(1.6);
    EXPECT_FALSE(receive->gameObject()->activeInHierarchy());
    EXPECT_EQ(Hud()->CoinAmountTxt->text(), std::to_string(coins + 100));

    Press(TrayPoint());
    EXPECT_EQ(spawner->DroppedCount(), 1) << "the first paid tap drops a coin";
    EXPECT_EQ(mgr->Info->CoinAmount, coins + 99);
    EXPECT_EQ(mgr->Info->GuideIndex, 2);
    EXPECT_FALSE(Active(Hud()->TapHereTip));
    EXPECT_TRUE(Active(Hud()->CollectTip));
}

// The HUD over the board as the renderer will draw it; COIN_HUD_PREVIEW names
// a PNG to write it to.
TEST_F(ScreenFixture, HudDrawsItsCountersAndLeavesTheBoardVisible) {
    BootAndStart();
    PressButton(Hud()->btn_goButton);
    PressButton(ReceivePage()->btn_Double);
    Seconds(1.6);
    mgr->Info->CashAmount = 12.5f;
    mgr->Info->CoinAmount = 28;
    mgr->Info->Level = 7;
    mgr->Info->Xp = 40.f;
    GameEvents::Main().coinsChanged.Publish();
    GameEvents::Main().cashChanged.Publish();
    Hud()->RefreshLevelUI();
    Hud()->SetPropProgress(0.6f);
    Hud()->SetMenuCountText(3);
    Press(TrayPoint());
    Seconds(0.5);
    EXPECT_EQ(Hud()->CashText->text(), "12.50");

    engine::ui::UIDrawList& list = engine::ui::UIDrawList::Main();
    list.Update();
    const glm::vec4 board(0.16f, 0.11f, 0.16f, 1.f);
    const engine::text::Image image = screentest::RenderDrawList(list, 1080, 1920, board);
    if (const char* path = std::getenv("COIN_HUD_PREVIEW")) {
        EXPECT_TRUE(screentest::WritePng(image, path));
    }

    auto at = [&](glm::vec2 p) { return image.At(static_cast<int>(p.x), static_cast<int>(p.y)); };
    // The middle of the screen shows the board.
    const auto middle = at({540.f, 1000.f});
    EXPECT_NEAR(middle.r, 41, 3);
    EXPECT_NEAR(middle.g, 28, 3);
    // The coin counter's digits are drawn in gold somewhere in their box.
    const engine::ui::Rect digits = Hud()->CoinAmountTxt->rectTransform()->ScreenRect();
    int gold = 0;
    for (int y = static_cast<int>(digits.y); y < static_cast<int>(digits.yMax()); ++y)
        for (int x = static_cast<int>(digits.x); x < static_cast<int>(digits.xMax()); ++x) {
            const auto c = image.At(x, y);
            gold += c.r > 200 && c.g > 170 && c.b < 120;
        }
    EXPECT_GT(gold, 200);
    // The top and bottom bars are navy panels.
    const auto topBar = at({540.f, 20.f});
    EXPECT_GT(topBar.b, topBar.r);
    const auto bottomBar = at({540.f, 1910.f});
    EXPECT_GT(bottomBar.b, bottomBar.r);
}

// From the first frame the process draws until the game starts, every frame
// shows the loading page whole: the boot scene's second of waiting and the
// switch to the game scene included.
TEST_F(ScreenFixture, TheLoadingPageShowsFromTheFirstFrame) {
    using engine::ui::UIDrawList;
    // Whether the frame as drawn now shows the loading page at full
    // strength: its backdrop over the whole screen, and its title.
    auto loadingShown = [] {
        UIDrawList& list = UIDrawList::Main();
        list.Update();
        auto onPage = [](const engine::GameObject* go) {
            for (const engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
                if (t->gameObject()->name().rfind("Vo_PreloadPanel", 0) == 0)
                    return true;
            return false;
        };
        bool backdrop = false, title = false;
        for (const engine::ui::UIDrawCommand& c : list.commands()) {
            if (!onPage(c.source) || c.color.a < 0.999f)
                continue;
            backdrop = backdrop || (c.kind == engine::ui::UIDrawKind::Quad && c.bounds.x <= 0.f &&
                                    c.bounds.y <= 0.f && c.bounds.xMax() >= 1080.f &&
                                    c.bounds.yMax() >= 1920.f);
            title = title || (c.kind == engine::ui::UIDrawKind::Glyphs && c.glyphCount > 0 &&
                              c.source->name() == "Title");
        }
        return backdrop && title;
    };
    int frames = 0, missing = 0;
    double firstMissing = -1.0;
    loop->AddStep(engine::FramePhase::Render, [&] {
        if (TraySpawner::Instance.Get())
            return;
        ++frames;
        if (!loadingShown() && missing++ == 0)
            firstMissing = engine::Time::GameTime();
    });
    GameScenes::RegisterAll();
    engine::SceneManager::LoadSceneNow(GameScenes::kBoot);
    while (!TraySpawner::Instance.Get() && engine::Time::GameTime() < 5.0)
        Frames(1);
    ASSERT_NE(TraySpawner::Instance.Get(), nullptr) << "the game started";
    EXPECT_GT(frames, 20) << "the boot scene's second and the bar's 1.5 s";
    EXPECT_EQ(missing, 0) << missing << " of " << frames
                          << " frames show no loading page, the first at " << firstMissing << " s";
}
