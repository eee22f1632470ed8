#include <memory>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UITextEngine.h"

namespace uitest {
namespace {

using engine::ui::CanvasGroup;
using engine::ui::Text;
using engine::ui::UIDrawKind;
using engine::ui::UIDrawList;

class UIDrawListTest : public UIFixture {
protected:
    // Updates first, then names the objects in drawing order, from the bottom one to the top one.
    std::vector<std::string> Order() {
        UIDrawList::Main().Update();
        std::vector<std::string> names;
        for (const auto& c : UIDrawList::Main().commands())
            names.push_back(c.source->name());
        return names;
    }
};

TEST_F(UIDrawListTest, CanvasOrderThenHierarchyOrderSkippingWhatIsNotShown) {
    // Created first but with the higher order, so a list that followed creation would put its
    // image at the bottom and fail.
    Canvas* top = MakeCanvas("Top", 5);
    Canvas* base = MakeCanvas("Base", 0);
    UIRect* layer0 = UIRect::Create("Layer0", base->rect());
    UIRect* layer1 = UIRect::Create("Layer1", base->rect());
    layer0->Stretch();
    layer1->Stretch();
    Image* pageA = MakeImage("PageA", layer0, {0, 0});
    MakeImage("PageAChild", pageA->rectTransform(), {0, 0});
    MakeImage("PageB", layer0, {0, 0});
    MakeImage("Toast", layer1, {0, 0});
    MakeImage("Curtain", top->rect(), {0, 0});
    EXPECT_EQ(Order(),
              (std::vector<std::string>{"PageA", "PageAChild", "PageB", "Toast", "Curtain"}));

    // A page moved to the end of its layer draws above its siblings, but
    // still below the next layer.
    pageA->transform()->SetAsLastSibling();
    EXPECT_EQ(Order(),
              (std::vector<std::string>{"PageB", "PageA", "PageAChild", "Toast", "Curtain"}));

    // An inactive object takes its children with it, and a disabled canvas hides everything on it,
    // so two images remain.
    pageA->gameObject()->SetActive(false);
    top->SetEnabled(false);
    EXPECT_EQ(Order(), (std::vector<std::string>{"PageB", "Toast"}));
    pageA->gameObject()->SetActive(true);
    pageA->SetEnabled(false);  // the image goes, its child stays
    EXPECT_EQ(Order(), (std::vector<std::string>{"PageB", "PageAChild", "Toast"}));
}

TEST_F(UIDrawListTest, CanvasGroupAlphaMultipliesEverythingBelowIt) {
    Canvas* canvas = MakeCanvas("Canvas");
    UIRect* page = UIRect::Create("Page", canvas->rect());
    CanvasGroup* group = page->gameObject()->AddComponent<CanvasGroup>();
    Image* panel = MakeImage("Panel", page, {0, 0});
    panel->SetColor({1, 0, 0, 0.8f});
    UIRect* inner = UIRect::Create("Inner", page);
    CanvasGroup* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
    Image* icon = MakeImage("Icon", inner, {0, 0});
    auto& list = UIDrawList::Main();

    // The panel gets 0.8 * 0.5 = 0.4 from one group. The icon lies below both groups and gets 0.5
    // * 0.5 = 0.25. Red stays at 1, since a group scales alpha alone.
    group->SetAlpha(0.5f);
    innerGroup->SetAlpha(0.5f);
    list.Update();
    ASSERT_EQ(list.commands().size(), 2u);
    EXPECT_FLOAT_EQ(list.commands()[0].color.a, 0.4f);
    EXPECT_FLOAT_EQ(list.commands()[0].color.r, 1.f);
    EXPECT_FLOAT_EQ(list.commands()[1].color.a, 0.25f);

    // A fading page at alpha 0 draws nothing, but keeps its objects.
    group->SetAlpha(0.f);
    // Going from two commands to none is a change too, so Update must say so or a caller would
    // keep drawing the old list.
    EXPECT_TRUE(list.Update());
    EXPECT_TRUE(list.commands().empty());
    // Taken as 1, which leaves the panel with its own alpha of 0.8.
    group->SetAlpha(2.f);  // clamped
    list.Update();
    EXPECT_FLOAT_EQ(list.commands()[0].color.a, 0.8f);
    (void)icon;
}

TEST_F(UIDrawListTest, RebuildsOnlyWhenSomethingChanged) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* a = MakeImage("A", canvas->rect(), {0, 0});
    Image* b = MakeImage("B", canvas->rect(), {0, 300});
    auto& list = UIDrawList::Main();
    EXPECT_TRUE(list.Update());
    // Nothing was touched since the last call, so there is nothing to rebuild.
    EXPECT_FALSE(list.Update());
    const uint64_t v = list.version();

    a->SetColor({0, 1, 0, 1});
    EXPECT_TRUE(list.Update());
    EXPECT_EQ(list.commands()[0].color, glm::vec4(0, 1, 0, 1));
    b->transform()->SetLocalEulerAngles({0, 0, 45});
    EXPECT_TRUE(list.Update());
    // Moves the second image in front of the first among its siblings, so it becomes the first
    // command.
    b->transform()->SetSiblingIndex(0);
    EXPECT_TRUE(list.Update());
    EXPECT_EQ(list.commands()[0].source, b->gameObject());
    a->SetColor({0, 1, 0, 1});  // same value
    EXPECT_FALSE(list.Update());
    // Colour, rotation and sibling order make three rebuilds; setting the same colour again does
    // not raise the version.
    EXPECT_EQ(list.version(), v + 3);
}

TEST_F(UIDrawListTest, QuadsCarrySpriteFillAndScreenCorners) {
    // At this size a canvas unit is half a pixel, so the 200 x 100 image covers 100 x 50 pixels.
    Canvas::SetScreenSize({540, 960});
    Canvas* canvas = MakeCanvas("Canvas");
    Image* ring = MakeImage("Ring", canvas->rect(), {0, 0}, {200, 100});
    ring->SetSprite(engine::ui::Sprite::RoundedRect({200, 100}, 20));
    ring->SetFillMethod(engine::ui::FillMethod::Horizontal);
    ring->SetFillAmount(0.5f);
    auto& list = UIDrawList::Main();
    list.Update();
    ASSERT_EQ(list.commands().size(), 1u);
    // A reference into the list, read before the next Update, which may replace the commands.
    const auto& c = list.commands()[0];
    EXPECT_EQ(c.sprite, ring->sprite().get());
    EXPECT_FLOAT_EQ(c.pixelsPerUnit, 0.5f);
    // Left half of a 100 x 50 pixel quad centred at (270, 480).
    EXPECT_NEAR(c.corners[0].x, 220, 1e-3f);
    // Around the centre the full quad spans 220 to 320 across and 455 to 505 up. A half fill cuts
    // the right edge back to 270.
    EXPECT_NEAR(c.corners[0].y, 455, 1e-3f);
    EXPECT_NEAR(c.corners[2].x, 270, 1e-3f);
    EXPECT_NEAR(c.corners[2].y, 505, 1e-3f);
    // The shape keeps its full width of 100 although half is drawn, so the rounded corners are cut
    // off rather than squeezed. The texture coordinate stops at 0.5 to match.
    EXPECT_NEAR(c.shapePixels.x, 100, 1e-3f);
    EXPECT_FLOAT_EQ(c.uv.z, 0.5f);

    // An empty fill gives no command at all instead of a quad without width.
    ring->SetFillAmount(0.f);
    list.Update();
    EXPECT_TRUE(list.commands().empty());
}

TEST_F(UIDrawListTest, TextBecomesAGlyphRunWithTagColoursAndFades) {
    Canvas* canvas = MakeCanvas("Canvas");
    UIRect* r = UIRect::Create("Label", canvas->rect());
    r->SetSizeDelta({600, 100});
    Text* text = r->gameObject()->AddComponent<Text>();
    text->SetFontSize(48);
    text->SetColor({1, 1, 1, 1});
    text->SetText("Win <color=#ff0000>50</color>");
    text->SetOutline({0, 0, 0, 1}, 3);
    auto& list = UIDrawList::Main();
    list.Update();
    ASSERT_EQ(list.commands().size(), 1u);
    const auto& c = list.commands()[0];
    EXPECT_EQ(c.kind, UIDrawKind::Glyphs);
    ASSERT_EQ(c.glyphCount, 5u);  // "Win" and "50"; the space has no glyph image
    const auto& glyphs = list.glyphs();
    EXPECT_EQ(glyphs[0].color, glm::vec4(1, 1, 1, 1));
    // The fifth glyph is the 0 of "50", inside the tag, so the tag's red replaces the white of the
    // text.
    EXPECT_EQ(glyphs[4].color, glm::vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(c.outlineWidth, 3.f);
    // Glyphs run left to right from the rect's left edge (their quads reach
    // a little past the outline for the distance field's spread).
    const auto screen = r->ScreenRect();
    EXPECT_NEAR(glyphs[0].corners[0].x, screen.xMin(), 12.f);
    for (size_t i = 0; i < 5; ++i) {
        // Five glyphs at size 48 fit well inside the left half of a 600-wide rect, so one beyond
        // the middle would be misplaced.
        EXPECT_LE(glyphs[i].corners[2].x, screen.center().x);
        if (i > 0) {
            EXPECT_GT(glyphs[i].corners[0].x, glyphs[i - 1].corners[0].x);
        }
    }

    // Fading the text does not lay it out again.
    const auto layout = text->layout();
    text->SetAlpha(0.5f);
    list.Update();
    // The same layout object means that alpha is applied when the glyphs are listed, which keeps a
    // fade from costing a new layout in each frame.
    EXPECT_EQ(text->layout(), layout);
    EXPECT_FLOAT_EQ(list.glyphs()[4].color.a, 0.5f);

    const glm::vec2 preferred = text->PreferredSize();
    // Wider than one font size but narrower than the rect, so the size comes from the text and not
    // from the rect.
    EXPECT_GT(preferred.x, 48.f);
    EXPECT_LT(preferred.x, 600.f);
    EXPECT_GT(preferred.y, 40.f);
}

TEST_F(UIDrawListTest, TextAlignmentAndWrappingFollowTheRect) {
    Canvas* canvas = MakeCanvas("Canvas");
    UIRect* r = UIRect::Create("Label", canvas->rect());
    r->SetSizeDelta({300, 400});
    Text* text = r->gameObject()->AddComponent<Text>();
    text->SetFontSize(40);
    text->SetText("one two three four five six");
    // The words do not fit into 300 units at size 40, so they wrap; without wrapping they stay on
    // one line whatever the width.
    EXPECT_GT(text->layout()->lines.size(), 1u);
    text->SetWrap(false);
    EXPECT_EQ(text->layout()->lines.size(), 1u);

    text->SetText("7");
    text->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    const auto l = text->layout();
    const glm::vec2 origin = text->LayoutOrigin();
    // The line's offset is relative to the layout origin, so both are added before half the width
    // gives the middle. The rect is centred on 0.
    const float centreX = origin.x + l->lines[0].x + l->lines[0].width * 0.5f;
    EXPECT_NEAR(centreX, 0.f, 1.f);
    text->SetAlignment(engine::ui::TextAnchor::UpperRight);
    // Fetched again after the alignment change, as the earlier layout belongs to the centred text.
    // The line must now end at the right edge, 300 / 2 = 150.
    const auto lr = text->layout();
    EXPECT_NEAR(text->LayoutOrigin().x + lr->lines[0].x + lr->lines[0].width, 150.f, 1.f);
}

// Every glyph quad of `text` in the list points where the cache now keeps
// that glyph (and asking did not move anything).
::testing::AssertionResult QuadsMatchCache(const Text& text, const UIDrawList& list) {
    engine::text::GlyphCache& cache = engine::ui::UITextEngine::Get().Glyphs();
    const uint64_t epoch = cache.Epoch();
    std::vector<engine::text::GlyphEntry> expected;
    for (const auto& g : text.layout()->glyphs) {
        const auto e = cache.Get(
            g.face, g.glyph,
            g.flags & (engine::text::kGlyphSyntheticBold | engine::text::kGlyphSyntheticItalic));
        if (e.kind != engine::text::GlyphKind::Empty)
            expected.push_back(e);
    }
    if (cache.Epoch() != epoch)
        return ::testing::AssertionFailure() << "\"" << text.text() << "\" was not in the atlas";
    for (const auto& c : list.commands()) {
        if (c.source != text.gameObject() || c.kind != UIDrawKind::Glyphs)
            continue;
        if (c.glyphCount != expected.size())
            return ::testing::AssertionFailure() << "glyph count " << c.glyphCount;
        for (size_t i = 0; i < expected.size(); ++i) {
            const auto& q = list.glyphs()[c.firstGlyph + i];
            if (q.page != expected[i].page || q.uv.u0 != expected[i].uv.u0 ||
                q.uv.v0 != expected[i].uv.v0 || q.uv.u1 != expected[i].uv.u1)
                return ::testing::AssertionFailure()
                       << "\"" << text.text() << "\" glyph " << i << " points at a stale slot";
        }
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no glyph run for \"" << text.text() << "\"";
}

TEST_F(UIDrawListTest, GlyphQuadsFollowTheAtlasWhenItMakesRoom) {
    // An atlas of two small pages, a few glyphs each.
    engine::ui::UITextEngine::Set(std::make_unique<engine::text::TextEngine>(
        engine::text::FontLibrary::DefaultConfig(), 64, 128, 2));
    struct Restore {
        ~Restore() { engine::ui::UITextEngine::Set(nullptr); }
    } restore;
    Canvas* canvas = MakeCanvas("Canvas");
    auto makeText = [&](const char* name, float y, const char* s) {
        UIRect* r = UIRect::Create(name, canvas->rect());
        r->SetAnchoredPosition({0, y});
        r->SetSizeDelta({600, 100});
        Text* t = r->gameObject()->AddComponent<Text>();
        t->SetFontSize(40);
        t->SetText(s);
        return t;
    };
    // A title that never changes, drawn before a label that keeps changing:
    // the label's new glyphs push the title's page out of the atlas.
    Text* title = makeText("Title", 200, "AB");
    Text* label = makeText("Label", 0, "CD");
    auto& list = UIDrawList::Main();
    list.Update();
    const uint64_t startEpoch = engine::ui::UITextEngine::Get().Glyphs().Epoch();
    const char* labels[] = {"EF", "GH", "IJ", "KL", "MN", "OP", "QR", "ST", "UV", "WX", "YZ"};
    for (const char* s : labels) {
        label->SetText(s);
        list.Update();
        EXPECT_TRUE(QuadsMatchCache(*title, list)) << "after " << s;
        EXPECT_TRUE(QuadsMatchCache(*label, list)) << "after " << s;
    }
    EXPECT_NE(engine::ui::UITextEngine::Get().Glyphs().Epoch(), startEpoch);

    // A text hidden while its page went comes back with fresh quads.
    title->gameObject()->SetActive(false);
    for (const char* s : {"ab", "cd", "ef", "gh", "ij", "kl"}) {
        label->SetText(s);
        list.Update();
    }
    title->gameObject()->SetActive(true);
    list.Update();
    EXPECT_TRUE(QuadsMatchCache(*title, list));
}

}  // namespace
}  // namespace uitest
