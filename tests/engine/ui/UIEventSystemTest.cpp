/*
 * Sends presses, moves and releases to the event system at chosen screen points and checks which
 * objects hear about them. Each test builds elements under the fixture's canvas, attaches
 * recording components or button listeners where it needs them, performs a gesture and compares
 * the outcome. The event system is one shared object that carries a press from PointerDown to
 * PointerUp, so the order of these calls decides the result. The log and the counters carry over
 * from one gesture to the next unless the test clears them.
 */
#include <string>
#include <vector>

#include "UIFixture.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandlers.h"

namespace uitest {
namespace {

using engine::Component;
using engine::GameObject;
using engine::ui::Button;
using engine::ui::PointerEventData;
using engine::ui::PointerEventKind;

// Records every event kind it receives, in order, into a shared log.
class Recorder final : public Component,
                       public engine::ui::IPointerDownHandler,
                       public engine::ui::IPointerUpHandler,
                       public engine::ui::IPointerClickHandler {
public:
    // The log is borrowed and may be shared by several recorders, so the order of events across
    // different objects shows up in one list.
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }

private:
    void Add(const char* what) { log_->push_back(gameObject()->name() + ":" + what); }
    std::vector<std::string>* log_;
};

// Handles clicks but neither down nor up, so a press has to look past it for a down handler.
class ClickOnly final : public Component, public engine::ui::IPointerClickHandler {
public:
    explicit ClickOnly(int* count) : count_(count) {}
    void OnPointerClick(PointerEventData&) override { ++*count_; }

private:
    int* count_;
};

// Counts each stage separately, so a test can tell a drag that began once from one that began
// again on a later move.
class Dragger final : public Component,
                      public engine::ui::IBeginDragHandler,
                      public engine::ui::IDragHandler,
                      public engine::ui::IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData&) override { ++begins; }
    void OnDrag(PointerEventData& d) override {
        last = d.position;
        ++drags;
    }
    void OnEndDrag(PointerEventData&) override { ++ends; }
    int begins = 0, drags = 0, ends = 0;
    glm::vec2 last{0.f};
};

class UIEventSystemTest : public UIFixture {
protected:
    // The base set-up resets the world, so it has to run first or it would wipe out the canvas
    // made here.
    void SetUp() override {
        UIFixture::SetUp();
        canvas = MakeCanvas("Canvas");
    }
    Canvas* canvas = nullptr;
    std::vector<std::string> log;
};

// On the 1080 x 1920 screen A is centred at (240, 960) and B at (840, 960), both 200 wide, so they
// do not overlap and (5, 5) hits neither.
TEST_F(UIEventSystemTest, ClickNeedsDownAndUpOnTheSameElement) {
    Image* a = MakeImage("A", canvas->rect(), {-300, 0});
    Image* b = MakeImage("B", canvas->rect(), {300, 0});
    a->gameObject()->AddComponent<Recorder>(&log);
    b->gameObject()->AddComponent<Recorder>(&log);
    auto& es = EventSystem::Main();

    Tap(CentreOf(a));
    EXPECT_EQ(log, (std::vector<std::string>{"A:down", "A:up", "A:click"}));

    // Down on A, slide and release on B: A gets its up, nobody clicks.
    log.clear();
    es.PointerDown(CentreOf(a));
    es.PointerMove(CentreOf(b));
    // The up goes to the object that took the press, not to the one under the pointer, so B logs
    // nothing.
    es.PointerUp(CentreOf(b));
    EXPECT_EQ(log, (std::vector<std::string>{"A:down", "A:up"}));

    // Down on A, away and back: still a click.
    log.clear();
    es.PointerDown(CentreOf(a));
    es.PointerMove({5, 5});
    // An offset of 10 is well inside A's half-size of 100: the release must hit the same element,
    // not the same point.
    es.PointerUp(CentreOf(a) + glm::vec2(10, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"A:down", "A:up", "A:click"}));

    // Down on empty screen, up on A: nothing.
    log.clear();
    es.PointerDown({5, 5});
    // A release is matched against the press. This press landed on nothing, so A hears neither an
    // up nor a click although it lies under the pointer.
    es.PointerUp(CentreOf(a));
    EXPECT_TRUE(log.empty());
}

TEST_F(UIEventSystemTest, EventsBubbleToTheFirstAncestorWithAHandlerOfThatKind) {
    Image* panel = MakeImage("Panel", canvas->rect(), {0, 0}, {600, 600});
    panel->gameObject()->AddComponent<Recorder>(&log);
    // The row has no Image of its own, so the tap reaches it by bubbling up from the icon.
    UIRect* row = UIRect::Create("Row", panel->rectTransform());
    int rowClicks = 0;
    row->gameObject()->AddComponent<ClickOnly>(&rowClicks);
    Image* icon = MakeImage("Icon", row, {0, 0}, {50, 50});

    // The icon has no handler: down and up bubble past the row (it only
    // clicks) to the panel; the press belongs to the panel, so the panel's
    // click handler would be the one to click, but the release is over the
    // row's click handler, which is not the press: no click at all.
    Tap(CentreOf(icon));
    EXPECT_EQ(log, (std::vector<std::string>{"Panel:down", "Panel:up"}));
    EXPECT_EQ(rowClicks, 0);

    // With no down handler above the icon, the press goes to the nearest
    // click handler, the row, which then clicks.
    panel->gameObject()->GetComponent<Recorder>()->SetEnabled(false);
    // A disabled component no longer counts as a handler, while the panel object itself stays
    // active.
    Tap(CentreOf(icon));
    EXPECT_EQ(rowClicks, 1);

    // Delivery to an object's own handlers only does not bubble.
    PointerEventData data;
    EXPECT_FALSE(EventSystem::Execute(icon->gameObject(), PointerEventKind::Click, data));
    EXPECT_TRUE(EventSystem::Execute(row->gameObject(), PointerEventKind::Click, data));
    // One click came from the tap and one from the direct Execute on the row. The call on the icon
    // added none.
    EXPECT_EQ(rowClicks, 2);
    EXPECT_FALSE(EventSystem::HasHandler(icon->gameObject(), PointerEventKind::Click));
    // HasHandler looks at the given object alone, while GetEventHandler climbs the parents until
    // it finds a handler, here the row.
    EXPECT_EQ(EventSystem::GetEventHandler(icon->gameObject(), PointerEventKind::Click),
              row->gameObject());
}

TEST_F(UIEventSystemTest, ButtonFiresPressDownAtThePressAndClickAtTheRelease) {
    Image* img = MakeImage("Button", canvas->rect(), {0, 0});
    Button* button = img->gameObject()->AddComponent<Button>();
    std::vector<std::string> events;
    button->onPointerDown.AddListener([&] { events.push_back("down"); });
    button->onClick.AddListener([&] { events.push_back("click"); });
    auto& es = EventSystem::Main();

    es.PointerDown(CentreOf(img));
    EXPECT_EQ(events, std::vector<std::string>{"down"});
    EXPECT_TRUE(button->isPressed());
    // The pressed look is a separate factor on the rect, which the screen rect includes: 200 wide
    // becomes 190. The next check spells out 0.95, so a change of kPressedScale has to be made
    // there too.
    EXPECT_FLOAT_EQ(button->rectTransform()->pressScale(), Button::kPressedScale);
    EXPECT_NEAR(button->rectTransform()->ScreenRect().width, 200 * 0.95f, 1e-3f);
    es.PointerUp(CentreOf(img));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "click"}));
    EXPECT_FALSE(button->isPressed());
    EXPECT_FLOAT_EQ(button->rectTransform()->pressScale(), 1.f);
    // The Transform's own scale was never touched, so tweens of it are safe.
    EXPECT_EQ(button->transform()->localScale(), glm::vec3(1.f));
}

TEST_F(UIEventSystemTest, NonInteractableButtonSwallowsTheEventAndFiresNothing) {
    Image* panel = MakeImage("Panel", canvas->rect(), {0, 0}, {600, 600});
    int panelClicks = 0;
    // The panel would count a click if the event bubbled past the button, so a count of zero shows
    // that the button kept it.
    panel->gameObject()->AddComponent<ClickOnly>(&panelClicks);
    Image* img = MakeImage("Button", panel->rectTransform(), {0, 0});
    Button* button = img->gameObject()->AddComponent<Button>();
    int clicks = 0, downs = 0;
    button->onClick.AddListener([&] { ++clicks; });
    button->onPointerDown.AddListener([&] { ++downs; });

    button->SetInteractable(false);
    Tap(CentreOf(img));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(panelClicks, 0);
    EXPECT_FALSE(button->isPressed());
    // Not interactable is not the same as not hit: the button still blocks the pointer for
    // whatever lies behind the UI.
    EXPECT_TRUE(EventSystem::Main().IsPointerOverUI(CentreOf(img)));

    // A group above that is not interactable has the same effect.
    button->SetInteractable(true);
    panel->gameObject()->AddComponent<engine::ui::CanvasGroup>()->SetInteractable(false);
    Tap(CentreOf(img));
    EXPECT_EQ(clicks, 0);
    panel->gameObject()->GetComponent<engine::ui::CanvasGroup>()->SetInteractable(true);
    Tap(CentreOf(img));
    EXPECT_EQ(clicks, 1);
    // The counters are not reset between the three taps, so a single down also shows that the tap
    // under the blocked group fired none.
    EXPECT_EQ(downs, 1);
}

// The button takes the press, while the drag handler sits on its parent. The drag therefore has to
// find a different object from the one that is pressed.
TEST_F(UIEventSystemTest, DragStartsPastTheThresholdAndTakesOverAnotherPress) {
    Image* list = MakeImage("List", canvas->rect(), {0, 0}, {600, 600});
    Dragger* drag = list->gameObject()->AddComponent<Dragger>();
    Image* img = MakeImage("Item", list->rectTransform(), {0, 0});
    Button* item = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    item->onClick.AddListener([&] { ++clicks; });
    auto& es = EventSystem::Main();
    const glm::vec2 p = CentreOf(img);

    es.PointerDown(p);
    // A move of 5 does not start the drag and one of 30 does, so the test only pins the threshold
    // to somewhere between them.
    es.PointerMove(p + glm::vec2(5, 0));
    EXPECT_EQ(drag->begins, 0);
    es.PointerMove(p + glm::vec2(30, 0));
    EXPECT_EQ(drag->begins, 1);
    // The move that begins the drag also delivers the first drag event.
    EXPECT_EQ(drag->drags, 1);
    EXPECT_FALSE(item->isPressed());  // the drag took the press away
    // The release is back on the button where the press began, which would be a click if the drag
    // had not taken over.
    es.PointerUp(p);
    EXPECT_EQ(drag->ends, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UIEventSystemTest, PointerInputReportsPressesOfTheCurrentFrame) {
    auto& es = EventSystem::Main();
    const auto& input = es.pointer();
    // The frame queries depend on the engine's time, so the test advances it by hand. Without the
    // next advance the press would still count as one of this frame.
    engine::Time::AdvanceFrame(0.016f);
    es.PointerDown({100, 200});
    EXPECT_TRUE(input.PressedThisFrame());
    EXPECT_TRUE(input.isPressed());
    EXPECT_EQ(input.position(), glm::vec2(100, 200));
    // Without an argument the query uses the pointer's last position. The canvas has no elements
    // yet, so nothing is hit.
    EXPECT_FALSE(es.IsPointerOverUI());

    engine::Time::AdvanceFrame(0.016f);
    EXPECT_FALSE(input.PressedThisFrame());
    es.PointerMove({110, 220});
    es.PointerUp({120, 240});
    EXPECT_TRUE(input.ReleasedThisFrame());
    EXPECT_FALSE(input.isPressed());
    EXPECT_EQ(input.position(), glm::vec2(120, 240));
    // The press position outlives the release, while position() follows the latest call.
    EXPECT_EQ(input.pressPosition(), glm::vec2(100, 200));
    engine::Time::AdvanceFrame(0.016f);
    EXPECT_FALSE(input.ReleasedThisFrame());

    Image* img = MakeImage("Hud", canvas->rect(), {0, 0});
    es.PointerMove(CentreOf(img));
    EXPECT_TRUE(es.IsPointerOverUI());
}

TEST_F(UIEventSystemTest, ObjectsDestroyedOrDeactivatedDuringAPressGetNothingMore) {
    Image* a = MakeImage("A", canvas->rect(), {0, 0});
    a->gameObject()->AddComponent<Recorder>(&log);
    auto& es = EventSystem::Main();
    es.PointerDown(CentreOf(a));
    a->gameObject()->SetActive(false);
    // The object is active at the press but not at the release, so the pending up is dropped, not
    // delivered late.
    es.PointerUp(CentreOf(a));
    EXPECT_EQ(log, std::vector<std::string>{"A:down"});

    a->gameObject()->SetActive(true);
    es.PointerDown(CentreOf(a));
    engine::World::Main().DestroyImmediate(a->gameObject());
    // The image no longer exists, so CentreOf(a) must not be called. The point is written out as
    // the screen centre, where A used to be.
    es.PointerUp({540, 960});
    // The log was not cleared: one down comes from each of the two presses, and neither is
    // followed by an up or a click.
    EXPECT_EQ(log, (std::vector<std::string>{"A:down", "A:down"}));
}

}  // namespace
}  // namespace uitest
