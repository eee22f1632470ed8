/*
 * Checks sprite shapes at three levels: the signed distance to an outline, the pixels the
 * rasterizer makes from it, and an Image component that draws or hit-tests a sprite. Distances and
 * fill points are measured from the centre with y up, while raster pixels count from the top left
 * with y down. The first two levels need no scene and use plain tests; the Image test runs on the
 * UI fixture with a canvas.
 */
#include <cmath>

#include "UIFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteRasterizer.h"

namespace uitest {
namespace {

using engine::ui::FillMethod;
using engine::ui::Sprite;
using engine::ui::SpriteRasterizer;

// One row of the distance table. `size` is the box the shape is drawn in, which may differ from
// the sprite's native size; `distance` is negative inside the outline, zero on it and positive
// outside.
struct DistanceCase {
    const char* name;
    std::shared_ptr<const Sprite> sprite;
    glm::vec2 size;
    glm::vec2 point;
    float distance;
};

TEST(UISpriteTest, ShapeDistancesAreSignedAndFitTheBox) {
    // Worked rows: the circle has radius 50, so a point 80 out is 30 away. In the 400 x 200 box
    // the corner radius stays 20, so the box corner lies 20 * sqrt(2) - 20, about 8.3, outside.
    // The ring's band runs from 40 to 50, which puts its centre 40 from the band and a point at 45
    // halfway through it. The star's notches sit at 0.5 x 50 = 25.
    const DistanceCase cases[] = {
        {"circle centre", Sprite::Circle(100), {100, 100}, {0, 0}, -50},
        {"circle outside", Sprite::Circle(100), {100, 100}, {80, 0}, 30},
        {"circle fits a wide box", Sprite::Circle(100), {300, 100}, {0, 50}, 0},
        {"rounded edge", Sprite::RoundedRect({200, 100}, 20), {200, 100}, {0, 60}, 10},
        {"rounded corner keeps its radius",
         Sprite::RoundedRect({200, 100}, 20),
         {400, 200},
         {200, 100},
         20 * std::sqrt(2.f) - 20},
        {"ring inside the band", Sprite::Ring(100, 10), {100, 100}, {0, 45}, -5},
        {"ring hole", Sprite::Ring(100, 10), {100, 100}, {0, 0}, 40},
        {"capsule end", Sprite::Capsule({200, 50}), {200, 50}, {100, 0}, 0},
        {"star tip", Sprite::Star(100, 5, 0.5f), {100, 100}, {0, 50}, 0},
        {"star centre", Sprite::Star(100, 5, 0.5f), {100, 100}, {0, 0}, -25},
        {"glow edge", Sprite::Glow(100, 20), {100, 100}, {50, 0}, 0},
    };
    for (const DistanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.sprite->Distance(c.point, c.size), c.distance, 0.5f);
    }
    // Between two tips of a star, the notch is outside the circle the tips
    // span; the tip is inside.
    auto star = Sprite::Star(100, 5, 0.4f);
    // Half the 72-degree step between tips, where a notch lies. The star reaches only 0.4 x 50 =
    // 20 there, so a point 45 out is outside it, while the same distance towards a tip is inside.
    const float between = 3.14159f / 5;
    EXPECT_GT(star->Distance({45 * std::sin(between), 45 * std::cos(between)}, {100, 100}), 0);
    EXPECT_LT(star->Distance({0, 45}, {100, 100}), 0);
}

TEST(UISpriteTest, RasterisedShapesAreOpaqueInsideClearOutsideAndSoftAtGlowEdges) {
    auto circle = Sprite::Circle(64);
    const auto img = SpriteRasterizer::Rasterize(circle.get(), 64, 64, {{1, 0, 0, 1}});
    EXPECT_EQ(img.At(32, 32).a, 255);
    EXPECT_EQ(img.At(32, 32).r, 255);
    EXPECT_EQ(img.At(32, 32).g, 0);
    EXPECT_EQ(img.At(1, 1).a, 0);
    // The circle just touches the left side at the middle row, so this pixel is partly covered and
    // gets an alpha in between.
    const int edge = img.At(0, 32).a;
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);

    auto glow = Sprite::Glow(64, 32);
    const auto g = SpriteRasterizer::Rasterize(glow.get(), 64, 64);
    EXPECT_EQ(g.At(32, 32).a, 255);
    // Both pixels lie above the centre in the same column; the one nearer the border must be
    // fainter.
    EXPECT_GT(g.At(32, 14).a, g.At(32, 6).a);
    EXPECT_EQ(g.At(32, 0).a, 0);

    // A radius in canvas units grows with pixels per unit.
    auto panel = Sprite::RoundedRect({100, 100}, 10);
    const auto small = SpriteRasterizer::Rasterize(panel.get(), 100, 100);
    engine::ui::SpriteRasterOptions big;
    big.pixelsPerUnit = 2.f;
    const auto large = SpriteRasterizer::Rasterize(panel.get(), 200, 200, big);
    // With radius 10 the corner's centre is at (10, 10). Pixel (1, 1) lies about 12 from it and is
    // clear, while (4, 4) lies about 7.8 away and is filled. At two pixels per unit the radius is
    // 20, and (4, 4) is about 21.9 from (20, 20), so it turns clear.
    EXPECT_EQ(small.At(1, 1).a, 0);
    EXPECT_EQ(small.At(4, 4).a, 255);
    EXPECT_EQ(large.At(4, 4).a, 0);
}

TEST(UISpriteTest, BitmapSpritesKeepTheirPixelsAndRejectBadImages) {
    engine::text::Image img(2, 1);
    img.Set(0, 0, {255, 0, 0, 255});
    img.Set(1, 0, {0, 0, 255, 255});
    auto sprite = Sprite::Bitmap(img);
    ASSERT_TRUE(sprite.ok());
    EXPECT_EQ(sprite.value()->nativeSize(), glm::vec2(2, 1));
    // Two pixels stretched to 20 x 10 give each a half: columns near the left stay red and those
    // near the right stay blue.
    const auto out = SpriteRasterizer::Rasterize(sprite.value().get(), 20, 10);
    EXPECT_EQ(out.At(1, 5).r, 255);
    EXPECT_EQ(out.At(18, 5).b, 255);

    EXPECT_FALSE(Sprite::Bitmap(engine::text::Image()).ok());
    engine::text::Image broken(4, 4);
    // The image still claims 4 x 4, which takes 64 bytes of RGBA, but now holds 3.
    broken.Pixels().resize(3);
    EXPECT_FALSE(Sprite::Bitmap(broken).ok());
}

struct RadialCase {
    float amount;
    glm::vec2 point;  // from the centre, y up
    bool clockwise;
    bool inside;
};

TEST(UISpriteTest, RadialFillStartsAtTheTopAndRunsClockwise) {
    // Most points sit just to either side of a quarter line: a quarter clockwise ends at the
    // right, so (10, 1) is in and (10, -1) is out. At 0.99 the last 3.6 degrees stay empty, and
    // (-0.1, 10) is about 0.6 degrees short of the full turn.
    const RadialCase cases[] = {
        {0.f, {0, 10}, true, false},       {1.f, {-1, 10}, true, true},
        {0.25f, {10, 1}, true, true},      {0.25f, {10, -1}, true, false},
        {0.5f, {1, -10}, true, true},      {0.5f, {-1, -10}, true, false},
        {0.75f, {-10, -1}, true, true},    {0.75f, {-10, 1}, true, false},
        {0.25f, {-10, 1}, false, true},    {0.25f, {10, 1}, false, false},
        {0.99f, {-0.1f, 10}, true, false},
    };
    for (const RadialCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.amount << " (" << c.point.x << "," << c.point.y << ")");
        EXPECT_EQ(engine::ui::Image::RadialFillContains(c.point, c.amount, c.clockwise), c.inside);
    }
    engine::ui::SpriteRasterOptions quarter;
    quarter.fill = FillMethod::Radial360;
    quarter.fillAmount = 0.25f;
    // A null sprite stands for the plain full box, so the alpha here comes from the fill alone.
    const auto img = SpriteRasterizer::Rasterize(nullptr, 40, 40, quarter);
    EXPECT_EQ(img.At(30, 10).a, 255);  // top right
    EXPECT_EQ(img.At(10, 10).a, 0);    // top left
    EXPECT_EQ(img.At(30, 30).a, 0);    // bottom right
}

// A suite of its own, because GoogleTest does not let plain TEST and TEST_F share one suite name.
class UIImageTest : public UIFixture {};

TEST_F(UIImageTest, FillAmountNativeSizeAndPreserveAspect) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* img = MakeImage("Prop", canvas->rect(), {0, 0}, {300, 100});
    img->SetFillMethod(FillMethod::Radial360);
    img->SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1.f);
    img->SetFillAmount(-1.f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.f);
    // NaN passes ordinary range comparisons unnoticed, so it gets its own check and must read back
    // as 0.
    img->SetFillAmount(NAN);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.f);
    img->SetFillAmount(0.25f);
    // (40, 5) is about 83 degrees clockwise from the top, just inside the first quarter; its
    // mirror image is in the last one.
    EXPECT_GT(img->AlphaAt({40, 5}), 0.f);
    EXPECT_EQ(img->AlphaAt({-40, 5}), 0.f);

    img->SetSprite(Sprite::Circle(64));
    img->SetPreserveAspect(true);
    const auto drawn = img->DrawnRect();
    // The square circle sprite fits the shorter side of the 300 x 100 box.
    EXPECT_FLOAT_EQ(drawn.width, 100.f);
    EXPECT_FLOAT_EQ(drawn.height, 100.f);

    UIRect* r = img->rectTransform();
    r->SetAnchors({0, 0}, {1, 1});
    img->SetNativeSize();
    // With stretched anchors the size would follow the parent, so taking the native size has to
    // bring the anchors together.
    EXPECT_EQ(r->anchorMax(), r->anchorMin());
    EXPECT_FLOAT_EQ(r->CanvasRect().width, 64.f);
    EXPECT_FLOAT_EQ(r->CanvasRect().height, 64.f);
}

}  // namespace
}  // namespace uitest
