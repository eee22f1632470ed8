#include <vector>

#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRect.h"
#include "framework/CheckClickUIObj.h"
#include "framework/UIInputRouter.h"
#include "framework/UIObjectMask.h"
#include "framework/UIPointerEventPenetrate.h"
#include "support/GameFixture.h"

namespace {

using engine::ui::Button;
using engine::ui::Image;
using engine::ui::UIRect;

// Counts the clicks that reach it.
class ClickCounter : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    void OnPointerClick(engine::ui::PointerEventData&) override { ++clicks; }
    int clicks = 0;
};

class UIInputTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        arcade::UIObjectMask::GraphicRaycasters.clear();
        engine::ui::EventSystem::Main().Reset();
        engine::ui::Canvas::SetScreenSize({1080.f, 1920.f});
        engine::Input::Reset();
        arcade::UIInputRouter::Reset();
        arcade::UIInputRouter::Install(*loop);
    }
    void TearDown() override {
        arcade::UIObjectMask::GraphicRaycasters.clear();
        engine::ui::EventSystem::Main().Reset();
        GameFixture::TearDown();
    }
    engine::GameObject* MakeCanvas(const char* name, bool mask) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<engine::ui::Canvas>();
        go->AddComponent<engine::ui::GraphicRaycaster>();
        if (mask)
            go->AddComponent<arcade::UIObjectMask>();
        return go;
    }
    // A 200 x 200 image centred at screen (540, 960) + offset.
    static Image* Box(engine::GameObject* canvas, const char* name, glm::vec2 offset = {0.f, 0.f}) {
        UIRect* r = UIRect::Create(name, canvas->transform());
        r->SetSizeDelta({200.f, 200.f});
        r->SetAnchoredPosition(offset);
        return r->gameObject()->AddComponent<Image>();
    }
    bool BlockedAt(glm::vec2 p) {
        engine::Input::PointerMove(p);
        return arcade::CheckClickUIObj::CheckGuiRaycastObjects();
    }
    void Click(glm::vec2 p) {
        engine::Input::PointerDown(p);
        Frames(1);
        engine::Input::PointerUp(p);
        Frames(1);
    }
};

TEST_F(UIInputTest, BoardTapsAreBlockedOnMaskedCanvasesOnly) {
    engine::GameObject* hud = MakeCanvas("Hud", true);
    Box(hud, "Button");
    engine::GameObject* plain = MakeCanvas("Plain", false);
    Box(plain, "Decoration", {0.f, 500.f});
    const struct {
        glm::vec2 at;
        bool blocked;
    } cases[] = {{{540.f, 960.f}, true},     // on the masked canvas's element
                 {{540.f, 460.f}, false},    // on an unmasked canvas's element
                 {{100.f, 1800.f}, false}};  // on nothing
    for (const auto& c : cases)
        EXPECT_EQ(BlockedAt(c.at), c.blocked) << c.at.x << "," << c.at.y;

    auto* mask = hud->GetComponent<arcade::UIObjectMask>();
    mask->SetEnabled(false);
    EXPECT_TRUE(arcade::UIObjectMask::GraphicRaycasters.empty());
    EXPECT_FALSE(BlockedAt({540.f, 960.f})) << "a disabled mask stops blocking at once";
    mask->SetEnabled(true);
    mask->OnEnable();  // a second registration of the same canvas
    EXPECT_EQ(arcade::UIObjectMask::Live().size(), 1u);
    EXPECT_TRUE(BlockedAt({540.f, 960.f}));
}

TEST_F(UIInputTest, OnePressReachesTheButtonAndTheBoardsPolling) {
    engine::GameObject* canvas = MakeCanvas("Hud", true);
    Image* img = Box(canvas, "Button");
    auto* button = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    bool boardSawPress = false;
    bool boardIgnored = false;
    loop->AddStep(engine::FramePhase::Update, [&] {
        if (engine::Input::GetMouseButtonDown()) {
            boardSawPress = true;
            boardIgnored = arcade::CheckClickUIObj::CheckGuiRaycastObjects();
        }
    });
    Click({540.f, 960.f});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(boardSawPress);
    EXPECT_TRUE(boardIgnored);
    // Press and release within one frame still click once, however often
    // the router runs in that frame.
    loop->AddStep(engine::FramePhase::Input, [] { arcade::UIInputRouter::Route(); });
    engine::Input::PointerDown({540.f, 960.f});
    engine::Input::PointerUp({540.f, 960.f});
    Frames(1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UIInputTest, AWheelTurnScrollsTheListUnderThePointerOnce) {
    engine::GameObject* canvas = MakeCanvas("Page", true);
    Image* view = Box(canvas, "View");
    view->rectTransform()->SetSizeDelta({600.f, 600.f});
    auto* scroll = view->gameObject()->AddComponent<engine::ui::ScrollView>();
    UIRect* content = UIRect::Create("Content", view->rectTransform());
    // Anchored along the top edge with its pivot at the top, the content starts at y 0 and moves
    // up as y grows. It is 3000 high in a 600 high view, so 2400 can be scrolled and the expected
    // 240, 120 for each notch, stays clear of the limit.
    content->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    content->SetPivot({0.5f, 1.f});
    content->SetSizeDelta({0.f, 3000.f});
    scroll->SetContent(content);
    engine::Input::PointerMove({540.f, 960.f});
    engine::Input::Scroll({0.f, -2.f});
    Frames(1);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 240.f) << "two notches down";
    Frames(3);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 240.f) << "a frame's turn is used once";
    // Away from the list the wheel moves nothing.
    engine::Input::PointerMove({50.f, 50.f});
    // The view spans x 240 to 840 and y 660 to 1260, so (50, 50) is outside it on both axes.
    engine::Input::Scroll({0.f, -2.f});
    Frames(1);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 240.f);
}

TEST_F(UIInputTest, APassThroughClickReachesTheButtonBeneathOnce) {
    engine::GameObject* canvas = MakeCanvas("Hud", true);
    Image* below = Box(canvas, "Button");
    auto* button = below->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Image* cover = Box(canvas, "Cover");
    cover->gameObject()->AddComponent<arcade::UIPointerEventPenetrate>();
    auto* own = cover->gameObject()->AddComponent<ClickCounter>();
    // A second pass-through element stacked on top, off at first.
    Image* top = Box(canvas, "Top");
    top->gameObject()->AddComponent<arcade::UIPointerEventPenetrate>();
    top->gameObject()->SetActive(false);

    Click({540.f, 960.f});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(own->clicks, 1) << "the cover's own handler runs once, not again";

    top->gameObject()->SetActive(true);
    Click({540.f, 960.f});
    EXPECT_EQ(clicks, 2) << "two pass-throughs above each other still deliver once";
    EXPECT_EQ(own->clicks, 2);
}

// A page whose button closes it (it stops blocking at once, as a fading page
// does): a press that starts on the page never reaches the board, whether its
// release comes in the same frame, lands elsewhere, or ends a drag onto the
// board. Presses enter as the window's and the drivers' do.
TEST_F(UIInputTest, APressThatStartsOnAClosingPageNeverReachesTheBoard) {
    using Kind = engine::Input::PointerEvent::Kind;
    engine::GameObject* canvas = MakeCanvas("Popup", true);
    auto* group = canvas->AddComponent<engine::ui::CanvasGroup>();
    auto* button = Box(canvas, "BtnCollect")->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] {
        ++clicks;
        group->SetBlocksRaycasts(false);
    });
    std::vector<glm::vec2> boardTaps;
    loop->AddStep(engine::FramePhase::Update, [&] {
        if (engine::Input::GetMouseButtonDown() &&
            !arcade::CheckClickUIObj::CheckGuiRaycastObjects())
            boardTaps.push_back(engine::Input::mousePosition());
    });
    const glm::vec2 onButton{540.f, 960.f}, onBoard{540.f, 1700.f};
    const struct {
        const char* name;
        std::vector<engine::Input::PointerEvent> events;
    } cases[] = {
        {"a click within one frame", {{Kind::Down, onButton, {}}, {Kind::Up, onButton, {}}}},
        {"released on the board",
         {{Kind::Down, onButton, {}}, {Kind::Move, onBoard, {}}, {Kind::Up, onBoard, {}}}},
        {"a drag onto the board",
         {{Kind::Down, onButton, {}},
          {Kind::Move, {540.f, 1200.f}, {}},
          {Kind::Move, {540.f, 1500.f}, {}},
          {Kind::Move, onBoard, {}},
          {Kind::Up, onBoard, {}}}},
    };
    for (const auto& c : cases) {
        group->SetBlocksRaycasts(true);
        for (const auto& e : c.events)
            engine::Input::Queue(e);
        Frames(1);
        EXPECT_TRUE(boardTaps.empty()) << c.name;
        Frames(static_cast<int>(c.events.size()));
        EXPECT_TRUE(boardTaps.empty()) << c.name;
    }
    EXPECT_EQ(clicks, 1) << "only the release on the button clicks it";
    // With the page gone a press there is the board's.
    group->SetBlocksRaycasts(false);
    engine::Input::Queue({Kind::Down, onButton, {}});
    engine::Input::Queue({Kind::Up, onButton, {}});
    Frames(2);
    EXPECT_EQ(boardTaps, std::vector<glm::vec2>{onButton});
}

}  // namespace
