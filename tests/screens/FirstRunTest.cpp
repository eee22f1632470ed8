/*
 * Plays the opening of a new game by pressing screen points, then checks the HUD as pixels. The
 * first test follows one chain, in which each step needs the one before: the preload bar fills and
 * starts the game, the welcome tip gives way to a gift of 100 coins, and the collected gift pays
 * for the first drop. The second sets known amounts, renders the draw list to an image and samples
 * its colours. Environment variables can have both tests save what they drew as PNG files.
 */
#include <cstdlib>

#include "engine/ui/Slider.h"
#include "screens/ScreenFixture.h"
#include "screens/hud/Theme.h"
#include "screens/popups/Vo_PreloadPanel.h"
#include "screens/popups/Vo_ReceiveCoinPanel.h"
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

// Null when no such page is found, since dynamic_cast passes a null pointer through.
Vo_ReceiveCoinPanel* ReceivePage() {
    return dynamic_cast<Vo_ReceiveCoinPanel*>(
        Zorl::ViewMgr::Find(engine::ClassNameOf<Vo_ReceiveCoinPanel>()));
}

}  // namespace

// A player's first minute, driven only by presses at screen points.
TEST_F(ScreenFixture, FirstRunGoesFromPreloadToAPaidDrop) {
    Boot();
    auto* preload =
        dynamic_cast<Vo_PreloadPanel*>(Zorl::ViewMgr::Find(engine::ClassNameOf<Vo_PreloadPanel>()));
    ASSERT_NE(preload, nullptr);
    EXPECT_TRUE(preload->gameObject()->activeInHierarchy());
    Frames(1);
    EXPECT_EQ(preload->versionTxt->text(), std::string("v ") + COIN_VERSION);
    EXPECT_EQ(Vo_CreateGold::Instance.Get(), nullptr) << "the game waits for the bar";

    Seconds(1.0);
    Snapshot("preload");
    // One second in, the bar is past half but not full, so the game must not have started; another
    // 0.7 s fills it.
    EXPECT_GT(preload->GameSlider->value(), 0.5f);
    EXPECT_LT(preload->GameSlider->value(), 1.f);
    EXPECT_EQ(Vo_CreateGold::Instance.Get(), nullptr);

    Seconds(0.7);
    // The instance exists only once the bar is full, so the fixture's spawner is set here and not
    // after Boot().
    spawner = Vo_CreateGold::Instance.Get();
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
    Vo_ReceiveCoinPanel* receive = ReceivePage();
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
    // Pressed again while the page is still closing, when a second payment would be possible if
    // the page did not remember the first.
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
    // Goes through the welcome and the gift first, since the welcome tip would otherwise take the
    // tap on the tray below.
    PressButton(Hud()->btn_goButton);
    PressButton(ReceivePage()->btn_Double);
    Seconds(1.6);
    mgr->Info->CashAmount = 12.5f;
    mgr->Info->CoinAmount = 28;
    mgr->Info->Level = 7;
    mgr->Info->Xp = 40.f;
    // The amounts above were written straight into the save, so the HUD is told to read them
    // again.
    mgr->RefreshAllCoinUI();
    mgr->RefreshAllCashUI();
    Hud()->RefreshLevelUI();
    Hud()->SetPropProgress(0.6f);
    Hud()->SetMenuCountText(3);
    Press(TrayPoint());
    Seconds(0.5);
    EXPECT_EQ(Hud()->CashText->text(), "12.50");

    engine::ui::UIDrawList& list = engine::ui::UIDrawList::Main();
    list.Update();
    // A background of known colour stands for the board: 0.16 and 0.11 of 255 give 41 and 28, the
    // values looked for in the middle of the screen.
    const glm::vec4 board(0.16f, 0.11f, 0.16f, 1.f);
    const engine::text::Image image = screentest::RenderDrawList(list, 1080, 1920, board);
    if (const char* path = std::getenv("COIN_HUD_PREVIEW")) {
        EXPECT_TRUE(screentest::WritePng(image, path));
    }

    // Screen points serve as pixel positions because the image has the screen's 1080 by 1920 size,
    // with y growing downwards.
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
            // Adds 1 for a gold pixel. The bare board is too dark to count, and white has too much
            // blue.
            gold += c.r > 200 && c.g > 170 && c.b < 120;
        }
    EXPECT_GT(gold, 200);
    // The top and bottom bars are navy panels.
    const auto topBar = at({540.f, 20.f});
    // The board colour has equal red and blue, so this fails if the bar is not drawn.
    EXPECT_GT(topBar.b, topBar.r);
    const auto bottomBar = at({540.f, 1910.f});
    EXPECT_GT(bottomBar.b, bottomBar.r);
}
