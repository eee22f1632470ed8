/*
 * Drives a slider, toggles and a dropdown the way a player would, with pointer events, and checks
 * their values, visuals and change reports. The fixture gives the tests a canvas, on which they
 * build a control from images and rects. Input goes through Tap or straight to the EventSystem, so
 * hit testing and interactability are covered too. Listeners collect the reported values, which
 * shows both that a change was announced and that a repeated value was not.
 */
#include <vector>

#include "UIFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace uitest {
namespace {

using engine::GameObject;
using engine::ui::Dropdown;
using engine::ui::Slider;
using engine::ui::Toggle;
using engine::ui::ToggleGroup;

class UIControlsTest : public UIFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, since the canvas is created on top of the state it prepares.
        UIFixture::SetUp();
        canvas = MakeCanvas("Canvas");
    }
    Canvas* canvas = nullptr;
};

TEST_F(UIControlsTest, SliderFollowsPressAndDragAndReportsChanges) {
    // A 400-wide bar at the centre, with a fill area and a fill.
    Image* bg = MakeImage("Slider", canvas->rect(), {0, 0}, {400, 40});
    Slider* slider = bg->gameObject()->AddComponent<Slider>();
    // The area stretches over the whole bar, so a full slider is 400 wide and a smaller value
    // takes its share of that.
    UIRect* area = UIRect::Create("Fill Area", bg->rectTransform());
    area->Stretch();
    UIRect* fill = UIRect::Create("Fill", area);
    fill->SetSizeDelta({0, 0});
    fill->gameObject()->AddComponent<Image>()->SetRaycastTarget(false);
    slider->SetFillRect(fill);
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });

    // The local origin is the centre of the bar, so -200 is its left edge. A press 100 further
    // right is 100 / 400 = 0.25.
    const glm::vec2 left = bg->rectTransform()->LocalToScreen({-200, 0});
    auto& es = EventSystem::Main();
    es.PointerDown(left + glm::vec2(100, 0));
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    // No drag threshold: the first small move already changes the value.
    es.PointerMove(left + glm::vec2(104, 0));
    EXPECT_NEAR(slider->value(), 0.26f, 1e-4f);
    // Far beyond the right end: the drag keeps its hold on the slider, and the value stops at 1.
    es.PointerMove(left + glm::vec2(900, 0));
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    es.PointerUp(left + glm::vec2(900, 0));
    // The press and the two moves make three changes; the release at the same place adds none.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_NEAR(fill->CanvasRect().width, 400.f, 1e-3f);

    // Range, whole numbers and quiet setting.
    slider->SetRange(10, 0);
    // The limits were given in reverse and are put in order. The value stays 1 as a number; it is
    // not stretched to the new maximum.
    EXPECT_EQ(slider->minValue(), 0.f);
    EXPECT_EQ(slider->maxValue(), 10.f);
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    slider->SetWholeNumbers(true);
    // 7.6 is rounded to 8, and the fill follows with 8 / 10 of 400 = 320.
    slider->SetValue(7.6f);
    EXPECT_FLOAT_EQ(slider->value(), 8.f);
    EXPECT_NEAR(fill->CanvasRect().width, 320.f, 1e-3f);
    const size_t before = values.size();
    // The first call changes the value quietly. The second finds it already at 3, so it has
    // nothing to report either.
    slider->SetValueWithoutNotify(3.f);
    slider->SetValue(3.f);
    EXPECT_EQ(values.size(), before);
    EXPECT_NEAR(slider->normalizedValue(), 0.3f, 1e-5f);

    slider->SetInteractable(false);
    // On an enabled slider this tap near the right end would give 10.
    Tap(left + glm::vec2(390, 0));
    EXPECT_FLOAT_EQ(slider->value(), 3.f);
}

TEST_F(UIControlsTest, ToggleFlipsOnClickShowsItsMarkAndGroupsKeepOneOn) {
    Image* a = MakeImage("A", canvas->rect(), {-300, 0});
    Image* b = MakeImage("B", canvas->rect(), {300, 0});
    Toggle* ta = a->gameObject()->AddComponent<Toggle>();
    Toggle* tb = b->gameObject()->AddComponent<Toggle>();
    GameObject* mark = MakeImage("Check", a->rectTransform(), {0, 0}, {20, 20})->gameObject();
    // The mark takes on the toggle's present state as soon as it is assigned, so it is hidden at
    // once.
    ta->SetGraphic(mark);
    EXPECT_FALSE(mark->activeSelf());
    std::vector<bool> changes;
    ta->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });

    Tap(CentreOf(a));
    EXPECT_TRUE(ta->isOn());
    EXPECT_TRUE(mark->activeSelf());
    Tap(CentreOf(a));
    EXPECT_FALSE(ta->isOn());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    ToggleGroup* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    ta->SetGroup(group);
    tb->SetGroup(group);
    // Switching the second toggle on has to switch the first one off, because the group allows one
    // at a time, also when the change comes from code.
    ta->SetIsOn(true);
    tb->SetIsOn(true);
    EXPECT_FALSE(ta->isOn());
    EXPECT_TRUE(tb->isOn());
    // The one that is on cannot be clicked off without allowSwitchOff.
    Tap(CentreOf(b));
    EXPECT_TRUE(tb->isOn());
    // With this set, the same click that was just refused turns the last toggle off and leaves the
    // group with none on.
    group->SetAllowSwitchOff(true);
    Tap(CentreOf(b));
    EXPECT_FALSE(tb->isOn());
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(UIControlsTest, DropdownOpensAListAndChoosingAnItemSetsTheValue) {
    Image* box = MakeImage("Language", canvas->rect(), {0, 300}, {400, 80});
    Dropdown* dropdown = box->gameObject()->AddComponent<Dropdown>();
    UIRect* captionRect = UIRect::Create("Caption", box->rectTransform());
    captionRect->Stretch();
    engine::ui::Text* caption = captionRect->gameObject()->AddComponent<engine::ui::Text>();
    // The caption covers the box, so it must not catch the pointer meant for the dropdown.
    caption->SetRaycastTarget(false);
    dropdown->SetCaptionText(caption);
    dropdown->AddOptions({"English", "Deutsch", "Español"});
    std::vector<int> chosen;
    dropdown->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
    // The value starts at 0, and adding options refreshes the caption without any choice being
    // made.
    EXPECT_EQ(caption->text(), "English");

    Tap(CentreOf(box));
    ASSERT_TRUE(dropdown->IsExpanded());
    GameObject* item = dropdown->Item(2);
    ASSERT_NE(item, nullptr);
    // Items hang below the box, one item height apart.
    const auto itemRect = item->GetComponent<UIRect>()->CanvasRect();
    // Two items of 80 lie between the box and the third item, so its top edge is 160 below the
    // box.
    EXPECT_NEAR(itemRect.yMax(), box->rectTransform()->CanvasRect().yMin() - 160, 1e-3f);
    Tap(CentreOf(item->GetComponent<Image>()));
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(caption->text(), "Español");
    EXPECT_EQ(chosen, std::vector<int>{2});

    // A click outside the open list closes it and chooses nothing.
    Tap(CentreOf(box));
    ASSERT_TRUE(dropdown->IsExpanded());
    // A point near the screen's corner, clear of both the box and its list.
    Tap({10, 10});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(chosen, std::vector<int>{2});

    // Clamped to the last index, 2, which is already the value, so nothing is reported. The -3
    // below is clamped to 0, which is a change and is reported.
    dropdown->SetValue(9);
    EXPECT_EQ(dropdown->value(), 2);
    dropdown->SetValue(-3);
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(chosen, (std::vector<int>{2, 0}));
}

}  // namespace
}  // namespace uitest
