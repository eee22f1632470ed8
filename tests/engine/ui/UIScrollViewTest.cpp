/*
 * Drives a scroll view through pointer and wheel events and reads the outcome from the content's
 * position, the view's speed and overshoot, and the UI draw list. The fixture builds one canvas,
 * view and content per test; tests add rows, buttons or a further mask to that content. Screen y
 * runs down while a rect's y runs up, so a finger moving towards smaller screen y raises the
 * content's anchored y. Gliding and springing back need frames, so Run() stands between the event
 * and such a check, whereas wheel steps and direct position changes are read back at once.
 */
#include <vector>

#include "UIFixture.h"
#include "engine/core/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"

namespace uitest {
namespace {

using engine::GameObject;
using engine::ui::Button;
using engine::ui::Rect;
using engine::ui::RectMask;
using engine::ui::ScrollView;
using engine::ui::UIDrawCommand;
using engine::ui::UIDrawList;

// Finds the first draw command made for an object, or null if the draw list holds none. The
// pointer leads into the list's own commands, so look it up again after another Update() instead
// of keeping it.
const UIDrawCommand* CommandOf(const GameObject* source) {
    for (const UIDrawCommand& c : UIDrawList::Main().commands())
        if (c.source == source)
            return &c;
    return nullptr;
}

// A 600 x 800 viewport in the middle of the screen (screen x 240..840,
// y 560..1360) over a 600 x 2000 list anchored at its top.
class UIScrollViewTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        canvas = MakeCanvas("Canvas");
        Image* viewImage = MakeImage("View", canvas->rect(), {0.f, 0.f}, {600.f, 800.f});
        viewImage->SetColor({0.f, 0.f, 0.f, 0.f});
        view = viewImage->rectTransform();
        scroll = view->gameObject()->AddComponent<ScrollView>();
        content = UIRect::Create("Content", view);
        // Stretched along the view's top edge: a width delta of 0 means as wide as the view, 600,
        // while the height stays a fixed 2000.
        content->SetAnchors({0.f, 1.f}, {1.f, 1.f});
        // With the pivot on the top edge, the anchored y equals the distance scrolled: 0 at the
        // top and 2000 - 800 = 1200 at the bottom. The expected numbers in the tests rest on this.
        content->SetPivot({0.5f, 1.f});
        content->SetSizeDelta({0.f, 2000.f});
        content->SetAnchoredPosition({0.f, 0.f});
        scroll->SetContent(content);
    }
    // `seconds` of frames at 60 a second.
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so 1/60 of a second is one frame even if
        // the product comes out just below 1; plain truncation could then run none.
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) {
            engine::Time::AdvanceFrame(1.f / 60.f);
            engine::World::Main().RunUpdate();
            engine::World::Main().RunLateUpdate();
        }
    }
    // A drag from `from` by `by` screen pixels in `steps` frames.
    void Drag(glm::vec2 from, glm::vec2 by, int steps, bool release = true) {
        EventSystem& events = EventSystem::Main();
        // The press gets a frame of its own before the pointer moves, and a frame follows each
        // move, so the scroll view sees a steady motion it can take a speed from.
        events.PointerDown(from);
        Run(1.f / 60.f);
        for (int i = 1; i <= steps; ++i) {
            events.PointerMove(from + by * (static_cast<float>(i) / static_cast<float>(steps)));
            Run(1.f / 60.f);
        }
        // The release follows the last move's frame directly, with no idle frame to lose speed in.
        // With `release` false the pointer stays down, and the test has to send PointerUp()
        // itself.
        if (release)
            events.PointerUp(from + by);
    }
    // Positive once the list has moved up to show lower rows, negative while it is pulled down
    // past its top.
    float Scrolled() const { return content->anchoredPosition().y; }
    // Places a 400 x 150 button with its top edge `top` below the content's top. The listener
    // holds a reference to `clicks`, so that variable must outlive the last click.
    Button* AddButton(const std::string& name, float top, int& clicks) {
        Image* img = MakeImage(name, content, {0.f, 0.f}, {400.f, 150.f});
        UIRect* r = img->rectTransform();
        r->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
        r->SetPivot({0.5f, 1.f});
        r->SetAnchoredPosition({0.f, -top});
        Button* b = img->gameObject()->AddComponent<Button>();
        b->onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }

    Canvas* canvas = nullptr;
    UIRect* view = nullptr;
    UIRect* content = nullptr;
    ScrollView* scroll = nullptr;
    // The viewport's middle in screen pixels: 240 + 600 / 2 and 560 + 800 / 2.
    const glm::vec2 centre{540.f, 960.f};
};

TEST_F(UIScrollViewTest, WhatLiesOutsideTheMaskIsNotDrawnAndTakesNoPress) {
    Image* inside = MakeImage("Inside", content, {0.f, -100.f}, {200.f, 100.f});
    Image* across = MakeImage("Across", content, {0.f, 0.f}, {200.f, 100.f});
    Image* outside = MakeImage("Outside", content, {0.f, -1500.f}, {200.f, 100.f});
    for (Image* i : {inside, across, outside}) {
        i->rectTransform()->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    }
    // Rows at 100, 0 (straddling the viewport's top edge) and 1500 below
    // the content's top; the viewport shows its first 800.
    ASSERT_TRUE(UIDrawList::Main().Update());
    const Rect clip{240.f, 560.f, 600.f, 800.f};
    const UIDrawCommand* in = CommandOf(inside->gameObject());
    const UIDrawCommand* edge = CommandOf(across->gameObject());
    ASSERT_NE(in, nullptr);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(CommandOf(outside->gameObject()), nullptr) << "wholly outside: not drawn at all";
    EXPECT_TRUE(in->clipped);
    EXPECT_EQ(in->clip, clip);
    EXPECT_TRUE(edge->clipped);
    // ScreenClip() gives an optional, empty when no mask applies, and a plain Rect compares equal
    // to it only if it holds that same value.
    EXPECT_EQ(RectMask::ScreenClip(across->rectTransform()), clip);

    // The half of "Across" above the viewport is on screen but takes no press.
    const Rect a = across->rectTransform()->ScreenRect();
    // "Across" spans screen y 510 to 610, since its middle sits on the viewport's top edge at 560.
    // The two points are therefore at 520, outside the mask, and 600, inside it.
    const glm::vec2 above{a.center().x, a.yMin() + 10.f};
    const glm::vec2 below{a.center().x, a.yMax() - 10.f};
    // Names the frontmost object hit at a point, or gives an empty string when nothing is hit.
    auto top = [](glm::vec2 p) {
        auto hits = EventSystem::Main().RaycastAll(p);
        return hits.empty() ? std::string() : hits.front().gameObject->name();
    };
    EXPECT_EQ(top(above), "");
    EXPECT_EQ(top(below), "Across");

    // Scrolled into view, the far row is drawn and hit; the first is gone.
    content->SetAnchoredPosition({0.f, 1200.f});
    ASSERT_TRUE(UIDrawList::Main().Update());
    EXPECT_NE(CommandOf(outside->gameObject()), nullptr);
    EXPECT_EQ(CommandOf(inside->gameObject()), nullptr);
    EXPECT_EQ(top(CentreOf(outside)), "Outside");

    // Masks nest: an inner mask narrows the clip to the overlap.
    UIRect* inner = UIRect::Create("Inner", content);
    inner->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    // The inner mask is tall enough to span the viewport's full height, so the overlap keeps the
    // 800 and narrows only the width, from 600 to 100.
    inner->SetSizeDelta({100.f, 4000.f});
    inner->gameObject()->AddComponent<RectMask>();
    Image* deep = MakeImage("Deep", inner, {0.f, 0.f}, {300.f, 100.f});
    deep->rectTransform()->SetAnchoredPosition({0.f, -1500.f});
    ASSERT_TRUE(UIDrawList::Main().Update());
    const UIDrawCommand* d = CommandOf(deep->gameObject());
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->clip.width, 100.f);
    EXPECT_FLOAT_EQ(d->clip.height, 800.f);

    // A switched-off mask clips nothing.
    view->gameObject()->GetComponent<RectMask>()->SetEnabled(false);
    inner->gameObject()->GetComponent<RectMask>()->SetEnabled(false);
    ASSERT_TRUE(UIDrawList::Main().Update());
    EXPECT_FALSE(CommandOf(inside->gameObject())->clipped);
    EXPECT_FALSE(RectMask::ScreenClip(inside->rectTransform()).has_value());
}

TEST_F(UIScrollViewTest, ADragMovesTheListAndItGlidesOnAndStops) {
    // The first 10 pixels only start the drag; then the list follows.
    Drag(centre, {0.f, -20.f}, 1, false);
    EXPECT_TRUE(scroll->dragging());
    EventSystem::Main().PointerMove(centre + glm::vec2(0.f, -320.f));
    Run(1.f / 60.f);
    // The pointer has travelled 320, but the 20-pixel move that began the drag does not count,
    // leaving 300.
    EXPECT_FLOAT_EQ(Scrolled(), 300.f);
    EventSystem::Main().PointerUp(centre + glm::vec2(0.f, -320.f));
    EXPECT_FALSE(scroll->dragging());
    EXPECT_GT(scroll->velocity().y, 100.f) << "a quick flick leaves speed";

    Run(0.2f);
    const float gliding = Scrolled();
    EXPECT_GT(gliding, 300.f);
    Run(6.f);
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.f)) << "the glide dies down";
    EXPECT_GE(Scrolled(), gliding);
    // The glide may carry the list as far as its end, 1200, but must not come to rest beyond it.
    EXPECT_LE(Scrolled(), 1200.f + 0.5f);
    EXPECT_EQ(scroll->Overshoot(), glm::vec2(0.f));

    // A touch stops a glide at once.
    scroll->SetVerticalNormalizedPosition(1.f);
    Drag(centre, {0.f, -400.f}, 4);
    Run(0.1f);
    ASSERT_NE(scroll->velocity().y, 0.f);
    EventSystem::Main().PointerDown(centre);
    // Checked with no frame in between: the press itself clears the speed, not the next update.
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.f));
    const float held = Scrolled();
    Run(0.5f);
    EXPECT_FLOAT_EQ(Scrolled(), held);
    EventSystem::Main().PointerUp(centre);
}

TEST_F(UIScrollViewTest, PulledPastAnEndItFollowsLessAndSpringsBack) {
    // At the top, pulling down 400 pixels moves the list less than that.
    Drag(centre + glm::vec2(0.f, -300.f), {0.f, 410.f}, 8, false);
    // Pulling down makes the anchored y negative, so the sign is turned to get a plain distance.
    // The pointer is still held here; once released, the list would start back.
    const float pulled = -Scrolled();
    EXPECT_GT(pulled, 50.f);
    EXPECT_LT(pulled, 400.f * 0.75f);
    EXPECT_NE(scroll->Overshoot().y, 0.f);
    EventSystem::Main().PointerUp(centre + glm::vec2(0.f, 110.f));
    Run(1.f);
    EXPECT_NEAR(Scrolled(), 0.f, 0.5f) << "back at the top";
    EXPECT_EQ(scroll->Overshoot(), glm::vec2(0.f));
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f);

    // A fling towards the bottom runs into the end and settles there.
    scroll->SetVerticalNormalizedPosition(0.1f);
    // 0.1 from the bottom is 0.9 of the range: 0.9 x 1200 = 1080. That leaves 120 to go, which the
    // 600-pixel drag overruns.
    EXPECT_NEAR(Scrolled(), 1080.f, 0.01f);
    Drag(centre, {0.f, -600.f}, 3);
    Run(3.f);
    EXPECT_NEAR(Scrolled(), 1200.f, 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 0.001f);
}

TEST_F(UIScrollViewTest, TheWheelScrollsAStepANotchAndStopsAtTheEnds) {
    EXPECT_TRUE(EventSystem::Main().Scroll(centre, {0.f, -1.f}));
    EXPECT_FLOAT_EQ(Scrolled(), 120.f) << "down a notch shows what lies below";
    EventSystem::Main().Scroll(centre, {0.f, 2.f});
    // Two notches up from 120 would give -120; the wheel stops at 0 instead of pulling past the
    // end as a drag does.
    EXPECT_FLOAT_EQ(Scrolled(), 0.f) << "never past the top";
    // Thirty notches ask for 3600, three times the range.
    for (int i = 0; i < 30; ++i)
        EventSystem::Main().Scroll(centre, {0.f, -1.f});
    EXPECT_FLOAT_EQ(Scrolled(), 1200.f) << "nor past the bottom";
    EXPECT_EQ(scroll->Overshoot(), glm::vec2(0.f));
    // False tells the caller that nothing under the pointer took the wheel.
    EXPECT_FALSE(EventSystem::Main().Scroll({100.f, 100.f}, {0.f, 1.f})) << "outside the view";
    EXPECT_FLOAT_EQ(Scrolled(), 1200.f);

    // Through the game's input: a frame's wheel movement.
    engine::Input::Scroll({0.f, 1.f});
    EXPECT_EQ(engine::Input::mouseScrollDelta(), glm::vec2(0.f, 1.f));
    // The wheel delta belongs to a single frame, so ending the frame has to clear it.
    engine::Input::EndFrame();
    EXPECT_EQ(engine::Input::mouseScrollDelta(), glm::vec2(0.f));
}

TEST_F(UIScrollViewTest, ADragFromAButtonScrollsWithoutClickingIt) {
    int first = 0, far = 0;
    Button* button = AddButton("First", 100.f, first);
    AddButton("Far", 1700.f, far);
    const glm::vec2 at = button->gameObject()->GetComponent<UIRect>()->ScreenRect().center();
    Tap(at);
    EXPECT_EQ(first, 1) << "a tap still clicks";

    Drag(at, {0.f, -200.f}, 4);
    EXPECT_EQ(first, 1) << "the drag took the press over";
    // Four moves of 50; the first begins the drag and the other three scroll 150.
    EXPECT_GE(Scrolled(), 150.f);

    // Scrolled out above the viewport, the first button takes no press at
    // the point where it now lies.
    content->SetAnchoredPosition({0.f, 600.f});
    // Drops whatever speed the drag left, so that the list stays at 600 through later frames.
    scroll->StopMovement();
    const glm::vec2 gone = button->gameObject()->GetComponent<UIRect>()->ScreenRect().center();
    ASSERT_LT(gone.y, 560.f);
    Tap(gone);
    EXPECT_EQ(first, 1);

    // A list shorter than the viewport does not move.
    content->SetSizeDelta({0.f, 500.f});
    content->SetAnchoredPosition({0.f, 0.f});
    Drag(centre, {0.f, -300.f}, 3);
    Run(1.f);
    EXPECT_NEAR(Scrolled(), 0.f, 0.5f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f);
    EXPECT_EQ(far, 0);
}

}  // namespace
}  // namespace uitest
