#include <cmath>

#include "UIFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"

namespace uitest {
namespace {

using engine::ui::Rect;

// Failures are reported at these lines, not at the caller's, so callers that loop over a table add
// a trace naming the case.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

class UIRectLayoutTest : public UIFixture {};

// Anchors and pivot are fractions, of the parent and of the rect itself. sizeDelta is added to the
// span between the anchors, so it equals the size only where both anchors coincide.
struct AnchorCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect expected;  // canvas units, y up
};

// Worked example, stretch with margins: the anchors span 400, so the width is 400 - 40 = 360. The
// pivot sits halfway along the span at 100 + 200 = 300, and the left edge is half a width before
// it, at 300 - 180 = 120.
TEST_F(UIRectLayoutTest, AnchorsPivotAndOffsetsPlaceTheRectInItsParent) {
    // Parent: 400 x 300 with its bottom-left at (100, 200) in canvas units.
    const AnchorCase cases[] = {
        {"centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {250, 325, 100, 50}},
        {"centre offset",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {20, -10},
         {100, 50},
         {270, 315, 100, 50}},
        {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50}, {110, 210, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50}, {400, 450, 100, 50}},
        {"stretch all", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 200, 400, 300}},
        {"stretch with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -20},
         {120, 210, 360, 280}},
        {"stretch width, top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}, {100, 440, 400, 60}},
        {"stretch height, left column",
         {0, 0},
         {0, 1},
         {0, 0.5f},
         {5, 0},
         {80, 0},
         {105, 200, 80, 300}},
        {"half anchors",
         {0.25f, 0.5f},
         {0.75f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {0, 30},
         {200, 335, 200, 30}},
    };
    Canvas* canvas = MakeCanvas("Canvas");
    UIRect* parent = UIRect::Create("Parent", canvas->rect());
    // With anchors and pivot at zero the anchored position is the parent's bottom-left corner in
    // canvas units, so the expected values can be added up by hand.
    parent->SetAnchors({0, 0}, {0, 0});
    parent->SetPivot({0, 0});
    parent->SetAnchoredPosition({100, 200});
    parent->SetSizeDelta({400, 300});
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.name);
        UIRect* r = UIRect::Create(c.name, parent);
        r->SetAnchors(c.anchorMin, c.anchorMax);
        r->SetPivot(c.pivot);
        r->SetAnchoredPosition(c.position);
        r->SetSizeDelta(c.sizeDelta);
        ExpectRect(r->CanvasRect(), c.expected.x, c.expected.y, c.expected.width,
                   c.expected.height);
        // The local rect puts the pivot at the origin.
        EXPECT_NEAR(r->rect().x, -c.pivot.x * c.expected.width, 1e-3f);
    }
}

// match weighs the width at 0 against the height at 1. scale is pixels per canvas unit, and
// canvasSize is the screen size divided by it.
struct ScreenCase {
    glm::vec2 screen;
    float match;
    float scale;
    glm::vec2 canvasSize;
};

// On a 1920 x 1080 screen the width ratio is 1.778 and the height ratio 0.5625. Halfway between
// them the scale is 1, their geometric mean; a plain average would give about 1.17.
TEST_F(UIRectLayoutTest, CanvasScalesTheReferenceResolutionToTheScreen) {
    const ScreenCase cases[] = {
        {{1080, 1920}, 0.5f, 1.f, {1080, 1920}},
        {{540, 960}, 0.5f, 0.5f, {1080, 1920}},
        {{540, 960}, 0.f, 0.5f, {1080, 1920}},
        // Landscape: width match keeps 1080 units across, height match 1920 down.
        {{1920, 1080}, 0.f, 1920.f / 1080.f, {1080, 607.5f}},
        {{1920, 1080}, 1.f, 1080.f / 1920.f, {3413.333f, 1920}},
        {{1920, 1080}, 0.5f, 1.f, {1920, 1080}},
    };
    Canvas* canvas = MakeCanvas("Canvas");
    // A centred 200 x 100 button, 300 units above the centre.
    UIRect* button = UIRect::Create("Button", canvas->rect());
    button->SetAnchoredPosition({0, 300});
    button->SetSizeDelta({200, 100});
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " m" << c.match);
        // The same canvas and button serve all cases, so each pass also checks that a new screen
        // size and match reach elements already laid out.
        Canvas::SetScreenSize(c.screen);
        canvas->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        EXPECT_NEAR(canvas->size().x, c.canvasSize.x, 1e-2f);
        EXPECT_NEAR(canvas->size().y, c.canvasSize.y, 1e-2f);
        // In pixels the canvas covers the whole screen whatever its scale.
        ExpectRect(canvas->rect()->ScreenRect(), 0, 0, c.screen.x, c.screen.y);
        // Screen pixels: y down, so the button sits above the screen's centre.
        const Rect s = button->ScreenRect();
        EXPECT_NEAR(s.width, 200 * c.scale, 1e-2f);
        EXPECT_NEAR(s.height, 100 * c.scale, 1e-2f);
        EXPECT_NEAR(s.center().x, c.screen.x / 2, 1e-2f);
        // At 540 x 960 the scale is 0.5, so 300 units up are 150 pixels: 480 - 150 = 330.
        EXPECT_NEAR(s.center().y, c.screen.y / 2 - 300 * c.scale, 1e-2f);
    }
}

struct ShapeCase {
    const char* name;
    glm::vec2 screen;               // pixels
    engine::SafeAreaInsets insets;  // pixels
    glm::vec2 canvasSize;           // canvas units
};

TEST_F(UIRectLayoutTest, AnExpandingCanvasKeepsTheWholeReferenceInsideTheSafeArea) {
    const ShapeCase cases[] = {
        {"9:16", {540, 960}, {}, {1080, 1920}},
        {"9:19.5", {443, 960}, {}, {1080, 2340.3f}},
        {"9:21", {412, 960}, {}, {1080, 2516.5f}},
        {"3:4", {720, 960}, {}, {1440, 1920}},
        // A notch and a home bar: the canvas grows so that the safe part is
        // still 1080 wide.
        {"9:19.5 notched", {443, 960}, {0, 47, 0, 34}, {1080, 2340.3f}},
        // A 9:16 screen with insets: the safe part keeps 1920 units of height.
        {"9:16 notched", {540, 960}, {0, 48, 0, 48}, {1200, 2133.3f}},
        // Insets larger than half the screen are shrunk to half of it.
        {"too much", {540, 960}, {0, 600, 0, 600}, {2160, 3840}},
    };
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->SetScaleMode(Canvas::ScaleMode::Expand);
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SafeArea::SetInsets(c.insets);
        Canvas::SetScreenSize(c.screen);
        EXPECT_NEAR(canvas->size().x, c.canvasSize.x, 0.2f);
        EXPECT_NEAR(canvas->size().y, c.canvasSize.y, 0.2f);
        const Rect safe = canvas->SafeRect();
        EXPECT_GE(safe.width, 1080.f - 1e-2f);
        EXPECT_GE(safe.height, 1920.f - 1e-2f);
        EXPECT_TRUE(std::fabs(safe.width - 1080.f) < 1e-2f ||
                    std::fabs(safe.height - 1920.f) < 1e-2f);
        ExpectRect(canvas->rect()->ScreenRect(), 0, 0, c.screen.x, c.screen.y);
    }
}

TEST_F(UIRectLayoutTest, APaddedPageKeepsItsChildrenInsideTheSafeAreaAndFollowsItsChanges) {
    Canvas::SetScreenSize({443, 960});
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->SetScaleMode(Canvas::ScaleMode::Expand);
    UIRect* page = UIRect::Create("Page", canvas->rect());
    page->Stretch();
    page->SetSafeAreaPadding(true);
    // A close control in the top-right corner and a bar along the bottom.
    UIRect* close = UIRect::Create("Close", page);
    close->SetAnchors({1, 1}, {1, 1});
    close->SetPivot({1, 1});
    close->SetSizeDelta({110, 110});
    UIRect* bar = UIRect::Create("Bar", page);
    bar->SetAnchors({0, 0}, {1, 0});
    bar->SetPivot({0.5f, 0});
    bar->SetSizeDelta({0, 100});
    UIRect* dim = UIRect::Create("Dim", page);
    dim->Stretch();
    dim->SetIgnoresParentPadding(true);

    const glm::vec2 screen{443, 960};
    // Pixels: a notch and rounded corners, then a landscape-style side notch.
    const engine::SafeAreaInsets insets[] = {{0, 0, 0, 0}, {0, 47, 0, 34}, {44, 20, 10, 21}};
    for (const engine::SafeAreaInsets& in : insets) {
        SCOPED_TRACE(testing::Message()
                     << in.left << "," << in.top << "," << in.right << "," << in.bottom);
        engine::SafeArea::SetInsets(in);
        ExpectRect(page->ScreenRect(), 0, 0, screen.x, screen.y);
        ExpectRect(dim->ScreenRect(), 0, 0, screen.x, screen.y);
        const Rect c = close->ScreenRect();
        EXPECT_NEAR(c.xMax(), screen.x - in.right, 1e-2f);
        EXPECT_NEAR(c.yMin(), in.top, 1e-2f);
        const Rect b = bar->ScreenRect();
        EXPECT_NEAR(b.xMin(), in.left, 1e-2f);
        EXPECT_NEAR(b.xMax(), screen.x - in.right, 1e-2f);
        EXPECT_NEAR(b.yMax(), screen.y - in.bottom, 1e-2f);
    }
    // A rect that already stands clear of an edge is not padded there again.
    engine::SafeArea::SetInsets({0, 0, 0, 34});
    page->SetSizeDelta({0, -200});
    page->SetAnchoredPosition({0, 100});
    EXPECT_NEAR(bar->ScreenRect().yMax(), page->ScreenRect().yMax(), 1e-2f);
    engine::SafeArea::Reset();
}

TEST_F(UIRectLayoutTest, ScreenAndLocalPointsConvertBothWaysThroughRotationAndScale) {
    // Half the reference resolution gives a canvas scale of 0.5, which the local scale of 2
    // cancels to one pixel per local unit.
    Canvas::SetScreenSize({540, 960});
    Canvas* canvas = MakeCanvas("Canvas");
    UIRect* r = UIRect::Create("Spinner", canvas->rect());
    r->SetSizeDelta({100, 40});
    r->transform()->SetLocalEulerAngles({0, 0, 90});
    r->transform()->SetLocalScale({2, 2, 1});
    // Turned a quarter counter-clockwise and doubled: the local +x axis now
    // points up on screen (y down), 2 canvas units = 1 pixel per unit each.
    const glm::vec2 centre = r->ScreenPosition();
    EXPECT_NEAR(centre.x, 270, 1e-3f);
    EXPECT_NEAR(centre.y, 480, 1e-3f);
    const glm::vec2 p = r->LocalToScreen({10, 0});
    EXPECT_NEAR(p.x, 270, 1e-3f);
    EXPECT_NEAR(p.y, 480 - 10, 1e-3f);
    const auto back = r->ScreenToLocal(p);
    // A fatal check, because the lines below read the value and an empty optional has none.
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->x, 10, 1e-3f);
    EXPECT_NEAR(back->y, 0, 1e-3f);
    // The 100 x 40 rect covers as many pixels, and the quarter turn swaps its sides: the box is 40
    // wide and 100 high around (270, 480).
    ExpectRect(r->ScreenRect(), 270 - 20, 480 - 50, 40, 100);

    // A zero scale squashes the rect to a point, so the mapping cannot be inverted. The conversion
    // returns empty and the hit test is false even at the centre.
    r->transform()->SetLocalScale({0, 0, 1});
    EXPECT_FALSE(r->ScreenToLocal({270, 480}).has_value());
    EXPECT_FALSE(r->ContainsScreenPoint({270, 480}));
}

TEST_F(UIRectLayoutTest, ParentChangesReachTheChildrenAndSetSizeKeepsAnchors) {
    Canvas* canvas = MakeCanvas("Canvas");
    UIRect* panel = UIRect::Create("Panel", canvas->rect());
    panel->SetSizeDelta({400, 400});
    UIRect* bar = UIRect::Create("Bar", panel);
    bar->SetAnchors({0, 1}, {1, 1});
    bar->SetPivot({0.5f, 1});
    bar->SetSizeDelta({0, 50});
    EXPECT_NEAR(bar->CanvasRect().width, 400, 1e-3f);

    panel->SetSizeDelta({600, 400});
    EXPECT_NEAR(bar->CanvasRect().width, 600, 1e-3f);
    panel->SetAnchoredPosition({0, 100});
    // The panel's centre moves up to 960 + 100 and its top edge is 200 above that. The bar hangs
    // from that edge by its top pivot.
    EXPECT_NEAR(bar->CanvasRect().yMax(), 960 + 200 + 100, 1e-3f);

    bar->SetSize({500, 80});
    // The anchors still span the panel's 600, so a width of 500 is stored as 500 - 600 = -100.
    EXPECT_NEAR(bar->sizeDelta().x, -100, 1e-3f);
    EXPECT_NEAR(bar->CanvasRect().width, 500, 1e-3f);
    EXPECT_NEAR(bar->CanvasRect().height, 80, 1e-3f);

    // Moving under another parent lays out from the new one.
    UIRect* other = UIRect::Create("Other", canvas->rect());
    other->SetSizeDelta({100, 100});
    bar->transform()->SetParent(other->transform(), false);
    // The stored -100 moves along with the bar and is now added to a span of 100, which leaves no
    // width.
    EXPECT_NEAR(bar->CanvasRect().width, 100 - 100, 1e-3f);
}

TEST_F(UIRectLayoutTest, NothingIsLaidOutAgainUntilSomethingChanges) {
    Canvas* canvas = MakeCanvas("Canvas");
    UIRect* panel = UIRect::Create("Panel", canvas->rect());
    Image* a = MakeImage("A", panel, {0, 0});
    Image* b = MakeImage("B", panel, {0, 300});
    auto& list = engine::ui::UIDrawList::Main();
    // The first update does the initial layout, so the counters are read only after it. Later
    // checks compare against that baseline.
    ASSERT_TRUE(list.Update());
    const uint64_t passes = UIRect::LayoutPasses();
    const uint64_t version = list.version();
    for (int i = 0; i < 5; ++i) {
        // Updating, reading a rect and ray-casting are repeated to show that none of them causes
        // layout work when nothing has changed.
        EXPECT_FALSE(list.Update());
        a->rectTransform()->ScreenRect();
        EventSystem::Main().RaycastAll({540, 960});
    }
    EXPECT_EQ(UIRect::LayoutPasses(), passes);
    EXPECT_EQ(list.version(), version);

    // Moving one element lays out that element only.
    b->rectTransform()->SetAnchoredPosition({0, 310});
    EXPECT_TRUE(list.Update());
    EXPECT_EQ(UIRect::LayoutPasses(), passes + 1);

    // A new screen size lays out the whole tree: canvas, panel, two images.
    Canvas::SetScreenSize({540, 960});
    EXPECT_TRUE(list.Update());
    // The counter keeps running, so the single pass for B's move is still included in the total.
    EXPECT_EQ(UIRect::LayoutPasses(), passes + 1 + 4);
    EXPECT_FALSE(list.Update());
}

}  // namespace
}  // namespace uitest
