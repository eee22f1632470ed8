#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/ui/ScratchSurface.h"
#include "screens/PageFixture.h"
#include "screens/minigames/ScratchCardPanel.h"
#include "screens/popups/OddsPanel.h"

namespace {

using engine::ui::Rect;

// A card in play on the scratch page, and swipes over it that start
// wherever the finger lands.
class ScratchStrokeTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        StartWithTickets(1, 0);
        page = arcade::ViewMgr::ShowViewPage<ScratchCardPanel>();
        Seconds(0.6);
        PressButton(page->Purchase);
        Frames(2);
        ASSERT_TRUE(page->InPlay());
        surface = page->EraseProgress.Get();
        cover = surface->rectTransform()->ScreenRect();
        frame = surface->transform()
                    ->parent()
                    ->gameObject()
                    ->GetComponent<engine::ui::UIRect>()
                    ->ScreenRect();
        ASSERT_EQ(surface->erasedCells(), 0);
    }
    // Finger down at the first point, through the others in small steps a
    // frame each; `lift` releases it at the last.
    void Swipe(const std::vector<glm::vec2>& path, bool lift = true) {
        engine::Input::PointerDown(path.front());
        Frames(1);
        pressErased = surface->erasedCells();
        for (size_t i = 1; i < path.size(); ++i)
            for (int step = 1; step <= 8; ++step) {
                engine::Input::PointerMove(path[i - 1] + (path[i] - path[i - 1]) *
                                                             (static_cast<float>(step) / 8.f));
                Frames(1);
            }
        if (lift) {
            engine::Input::PointerUp(path.back());
            Frames(1);
        }
    }
    bool ErasedAt(glm::vec2 screen) const {
        return surface->IsErasedAt(surface->rectTransform()->ScreenToLocal(screen).value());
    }
    // Screen points at fractions of the cover's width along a row.
    glm::vec2 OnCover(float u, float y) const { return {cover.xMin() + cover.width * u, y}; }
    // On the card's frame, left and right of the cover.
    float FrameLeft() const { return (frame.xMin() + cover.xMin()) * 0.5f; }
    float FrameRight() const { return (frame.xMax() + cover.xMax()) * 0.5f; }

    ScratchCardPanel* page = nullptr;
    engine::ui::ScratchSurface* surface = nullptr;
    Rect cover, frame;
    int pressErased = 0;
};

}  // namespace

TEST_F(ScratchStrokeTest, ASwipeFromOffTheCoverScratchesWhereItCrossesIt) {
    ASSERT_GT(frame.xMin(), 4.f) << "room beside the card";
    struct Case {
        const char* from;
        float startX;
    };
    const float y = cover.center().y;
    for (const Case c :
         {Case{"the card's frame", FrameLeft()}, Case{"beside the card", frame.xMin() * 0.5f}}) {
        SCOPED_TRACE(c.from);
        surface->Cover();
        ASSERT_FALSE(surface->rectTransform()->ContainsScreenPoint({c.startX, y}));
        Swipe({{c.startX, y}, OnCover(0.9f, y)});
        EXPECT_EQ(pressErased, 0) << "the press off the cover takes none of it";
        for (float u : {0.1f, 0.5f, 0.9f})
            EXPECT_TRUE(ErasedAt(OnCover(u, y))) << u;
        EXPECT_GT(surface->erasedFraction(), 0.05f);
        EXPECT_FALSE(ErasedAt(OnCover(0.5f, cover.yMin() + 10.f))) << "only along the path";
        EXPECT_TRUE(page->InPlay());
    }
}

TEST_F(ScratchStrokeTest, ASwipeThatLeavesTheCoverScratchesAgainWhenItComesBack) {
    const float top = cover.yMin() + cover.height * 0.2f;
    const float bottom = cover.yMin() + cover.height * 0.8f;
    // Across one row from the frame, out and down on the right-hand frame,
    // and back across another row.
    Swipe({{FrameLeft(), top}, {FrameRight(), top}, {FrameRight(), bottom}, {FrameLeft(), bottom}});
    for (float u : {0.1f, 0.5f, 0.9f}) {
        EXPECT_TRUE(ErasedAt(OnCover(u, top))) << u;
        EXPECT_TRUE(ErasedAt(OnCover(u, bottom))) << u;
    }
    EXPECT_FALSE(ErasedAt(OnCover(0.5f, cover.center().y))) << "nothing between the rows";
}

TEST_F(ScratchStrokeTest, APressOnAButtonStaysTheButtonsAndItsSwipeScratchesNothing) {
    engine::ui::Button* odds = page->btn_Odds.Get();
    ASSERT_NE(odds, nullptr);
    const glm::vec2 at = odds->rectTransform()->ScreenRect().center();
    // A swipe from the button over the whole cover.
    Swipe({at, OnCover(0.5f, cover.center().y), OnCover(0.1f, cover.yMin() + 20.f)});
    EXPECT_EQ(surface->erasedCells(), 0);
    EXPECT_FALSE(Shown(Page<OddsPanel>())) << "released off the button: no click";
    // A press that wobbles past the drag threshold within the button is
    // still its click.
    Swipe({at, at + glm::vec2(12.f, 6.f)});
    Seconds(0.6);
    EXPECT_TRUE(Shown(Page<OddsPanel>()));
    EXPECT_EQ(surface->erasedCells(), 0);
}

TEST_F(ScratchStrokeTest, ATapOnTheFrameScratchesNothingAndTheCardStillTakesItsOwnStrokes) {
    const float y = cover.center().y;
    Swipe({{FrameLeft(), y}});
    EXPECT_EQ(surface->erasedCells(), 0);
    // Still scratching from the cover itself, as before.
    Swipe({OnCover(0.3f, y), OnCover(0.6f, y)});
    EXPECT_GT(pressErased, 0) << "a press on the cover takes its spot";
    EXPECT_TRUE(ErasedAt(OnCover(0.45f, y)));
}
