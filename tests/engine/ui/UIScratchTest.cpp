/*
 * Checks a scratch card whose cover is a grid of cells: erasing cells raises the progress, and at
 * 70 percent the card completes once until it is covered again. The fixture makes one card of 500
 * x 500 units, and its two events feed the progress list and the completion count. Tests erase by
 * direct calls or by pointer strokes, in local coordinates from -250 to 250.
 */
#include <vector>

#include "UIFixture.h"
#include "engine/ui/ScratchSurface.h"

namespace uitest {
namespace {

using engine::ui::Rect;
using engine::ui::ScratchSurface;

class UIScratchTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        Canvas* canvas = MakeCanvas("Canvas");
        UIRect* r = UIRect::Create("Card", canvas->rect());
        r->SetSizeDelta({500, 500});
        card = r->gameObject()->AddComponent<ScratchSurface>();
        // The listeners capture the fixture, which outlives the card because TearDown resets the
        // world first.
        card->onProgress.AddListener([this](float f) { progress.push_back(f); });
        card->onCompleted.AddListener([this](float) { ++completions; });
    }
    // Erases the top `rows` hundredths of the card (local rect: -250..250).
    void EraseRows(int rows) { card->EraseRect({-250.f, 250.f - rows * 5.f, 500.f, rows * 5.f}); }

    ScratchSurface* card = nullptr;
    std::vector<float> progress;
    int completions = 0;
};

TEST_F(UIScratchTest, CompletesAtSeventyPercentNotSixtyNineAndOnlyOnce) {
    // With 100 x 100 cells one row is exactly one percent and 5 units high, so 69 rows erase 6900
    // of 10000 cells.
    card->SetMaskResolution(100, 100);
    EraseRows(69);
    EXPECT_EQ(card->erasedCells(), 6900);
    EXPECT_FLOAT_EQ(card->erasedFraction(), 0.69f);
    EXPECT_FALSE(card->isCompleted());
    EXPECT_EQ(completions, 0);

    // This rect covers the first 69 rows again. Cells already erased do not count twice, so the
    // total is 7000.
    EraseRows(70);
    EXPECT_FLOAT_EQ(card->erasedFraction(), 0.70f);
    EXPECT_TRUE(card->isCompleted());
    EXPECT_EQ(completions, 1);
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 0.70f);

    EraseRows(90);
    card->UpdateProgress();
    card->Uncover();
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(card->erasedFraction(), 1.f);
}

TEST_F(UIScratchTest, CoarseDefaultMaskNeedsTheCeilingOfSeventyPercent) {
    ASSERT_EQ(card->maskWidth(), 128);
    // With no radius a call to EraseAt clears just the cell under the point, which lets the test
    // count single cells.
    card->SetBrushRadius(0.f);
    // 0.7 x 16384 = 11468.8 cells: 11468 is not enough, 11469 is.
    card->EraseRect({-250.f, 250.f - 89 * 500.f / 128, 500.f, 89 * 500.f / 128});
    EXPECT_EQ(card->erasedCells(), 89 * 128);
    // 89 full rows make 11392 cells, so 76 more are erased one by one from the next row. Aiming at
    // cell centres keeps rounding from picking a neighbour.
    const int missing = 11468 - 89 * 128;
    for (int x = 0; x < missing; ++x)
        card->EraseAt({-250.f + (x + 0.5f) * 500.f / 128, 250.f - 89.5f * 500.f / 128});
    EXPECT_EQ(card->erasedCells(), 11468);
    EXPECT_FALSE(card->isCompleted());
    card->EraseAt({-250.f + (missing + 0.5f) * 500.f / 128, 250.f - 89.5f * 500.f / 128});
    EXPECT_TRUE(card->isCompleted());
}

TEST_F(UIScratchTest, CoverStartsAgainAndCanCompleteAgain) {
    card->Uncover();
    EXPECT_EQ(completions, 1);
    const uint64_t version = card->maskVersion();
    card->Cover();
    EXPECT_GT(card->maskVersion(), version);
    EXPECT_EQ(card->erasedCells(), 0);
    EXPECT_FALSE(card->isCompleted());
    // A value of 255 means fully covered.
    for (uint8_t cell : card->mask())
        ASSERT_EQ(cell, 255);
    card->UpdateProgress();
    EXPECT_FLOAT_EQ(progress.back(), 0.f);
    card->Uncover();
    EXPECT_EQ(completions, 2);
}

TEST_F(UIScratchTest, FastDragLeavesNoGapsAndStopScratchingEndsTheStroke) {
    card->SetBrushRadius(20.f);
    auto& es = EventSystem::Main();
    const glm::vec2 from = card->rectTransform()->LocalToScreen({-200, 0});
    const glm::vec2 to = card->rectTransform()->LocalToScreen({200, 0});
    // One press and a single move across the whole card.
    es.PointerDown(from);
    // The jump is 400 units with a brush radius of 20, so the path between the two points has to
    // be filled in.
    es.PointerMove(to);
    // A step of 2 is smaller than a mask cell of about 3.9 units, so no cell along the line is
    // skipped.
    for (float x = -200.f; x <= 200.f; x += 2.f) {
        ASSERT_TRUE(card->IsErasedAt({x, 0.f})) << x;
        ASSERT_TRUE(card->IsErasedAt({x, 15.f})) << x;
    }
    EXPECT_FALSE(card->IsErasedAt({0.f, 30.f}));
    // This point is 30 to the left of where the stroke began, beyond the brush radius.
    EXPECT_FALSE(card->IsErasedAt({-230.f, 0.f}));

    card->StopScratching();
    const int erased = card->erasedCells();
    // The pointer is still down and moves over covered cells, so an unchanged count shows that the
    // stroke has ended.
    es.PointerMove(card->rectTransform()->LocalToScreen({0, -200}));
    es.PointerUp(card->rectTransform()->LocalToScreen({0, -200}));
    EXPECT_EQ(card->erasedCells(), erased);

    // Input off: presses do nothing.
    card->SetInputEnabled(false);
    Tap(card->rectTransform()->LocalToScreen({0, 200}));
    EXPECT_EQ(card->erasedCells(), erased);
}

TEST_F(UIScratchTest, DrawsTheCoverWithItsMaskUntilFullyErased) {
    auto& list = engine::ui::UIDrawList::Main();
    list.Update();
    ASSERT_EQ(list.commands().size(), 1u);
    const auto& c = list.commands()[0];
    EXPECT_EQ(c.kind, engine::ui::UIDrawKind::Scratch);
    // The command points at the card's own mask and holds no copy of it.
    EXPECT_EQ(c.mask, card->mask().data());
    EXPECT_EQ(c.maskWidth, 128);
    // Copied out because c refers into the command list, which the next Update may rebuild.
    const uint64_t v = c.maskVersion;
    card->EraseAt({0, 0});
    EXPECT_TRUE(list.Update());
    EXPECT_GT(list.commands()[0].maskVersion, v);
    card->Uncover();
    list.Update();
    EXPECT_TRUE(list.commands().empty());
}

}  // namespace
}  // namespace uitest
