#include "app/ScriptDriver.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "framework/UIInputRouter.h"
#include "support/GameFixture.h"
#include "support/TempFolder.h"

namespace {

using engine::ui::Button;
using engine::ui::Image;
using engine::ui::UIRect;
using Kind = ScriptDriver::Command::Kind;

TEST(ScriptDriverParseTest, ReadsEveryCommandAndSkipsBlankAndCommentLines) {
    // The text mixes in a comment, a blank line, padding, a space inside a file name and a
    // carriage return. The final argument says the run has a window, without which the screenshot
    // line would be refused.
    auto parsed = ScriptDriver::Parse(
        "# open the shop\n\nwait 1.5\n  press Vo_ShopPanel/BtnClose  \npress 540 1700\n"
        "screenshot /tmp/a b.png\ndump out.json\r\nquit\n",
        "s.txt", true);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    const auto& c = parsed.value().Commands();
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0].kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
    // Lines are counted in the source text, skipped ones included: the comment is 1, the blank is
    // 2, so the first command is on 3 and the last on 8.
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].kind, Kind::PressName);
    EXPECT_EQ(c[1].text, "Vo_ShopPanel/BtnClose");
    // The same word gives two kinds of command: two numbers make a point, a single word makes a
    // name.
    EXPECT_EQ(c[2].kind, Kind::PressPoint);
    EXPECT_EQ(c[2].point, glm::vec2(540.f, 1700.f));
    EXPECT_EQ(c[3].kind, Kind::Screenshot);
    EXPECT_EQ(c[3].text, "/tmp/a b.png");
    EXPECT_EQ(c[4].kind, Kind::Dump);
    EXPECT_EQ(c[4].text, "out.json");
    EXPECT_EQ(c[5].kind, Kind::Quit);
    EXPECT_EQ(c[5].line, 8);
}

TEST(ScriptDriverParseTest, ABadLineIsReportedWithItsNumberBeforeAnythingRuns) {
    struct Case {
        const char* line;
        bool windowed;
        const char* reason;
    };
    const Case cases[] = {
        {"prss BtnCollect", true, "unknown command 'prss'"},
        {"wait", true, "wait needs one number"},
        {"wait soon", true, "wait needs one number"},
        {"wait -1", true, "wait needs one number"},
        {"wait 1 2", true, "wait needs one number"},
        {"wait nan", true, "wait needs one number"},
        {"press", true, "press needs"},
        {"press Two Words Here", true, "press needs"},
        {"press 1081 5", true, "outside the 1080 x 1920 frame"},
        {"press 10 -1", true, "outside the 1080 x 1920 frame"},
        {"dump", true, "dump needs a file"},
        {"screenshot", true, "screenshot needs a file"},
        {"screenshot x.png", false, "this run is headless"},
        {"quit now", true, "quit takes nothing"},
        {"drag 1 2 3", true, "drag needs X1 Y1 X2 Y2"},
        {"drag 0 0 1081 5", true, "drag needs X1 Y1 X2 Y2"},
        {"wait 1e999", true, "'1e999' is out of range"},
        {"press 1e400 5", true, "'1e400' is out of range"},
        {"drag 1 2 3 -1e999", true, "'-1e999' is out of range"},
    };
    for (const Case& c : cases) {
        // The bad line comes late, after good ones.
        const std::string text = "wait 1\n# note\npress BtnCollect\n" + std::string(c.line) + "\n";
        auto parsed = ScriptDriver::Parse(text, "play.txt", c.windowed);
        ASSERT_FALSE(parsed.ok()) << c.line;
        EXPECT_EQ(parsed.error().message.rfind("play.txt:4: ", 0), 0u) << parsed.error().message;
        EXPECT_NE(parsed.error().message.find(c.reason), std::string::npos)
            << parsed.error().message;
    }
}

TEST(ScriptDriverParseTest, AMissingFileIsAnError) {
    auto loaded = ScriptDriver::Load("/nonexistent/steps.txt", false);
    ASSERT_FALSE(loaded.ok());
    EXPECT_NE(loaded.error().message.find("/nonexistent/steps.txt"), std::string::npos);
}

TEST(ScriptDriverParseTest, AHugeNumberIsOutOfRangeAndTheMessageStaysShort) {
    const std::string digits(1000000, '9');
    auto parsed = ScriptDriver::Parse("wait " + digits + "\n", "s.txt", false);
    ASSERT_FALSE(parsed.ok());
    const std::string& why = parsed.error().message;
    EXPECT_EQ(why.rfind("s.txt:1: ", 0), 0u) << why.substr(0, 200);
    EXPECT_NE(why.find("out of range"), std::string::npos) << why.substr(0, 200);
    EXPECT_LT(why.size(), 200u) << "the line is not echoed whole";
    // As long, but an ordinary number, it reads.
    auto one = ScriptDriver::Parse("wait 1." + std::string(1000000, '0') + "\n", "s.txt", false);
    ASSERT_TRUE(one.ok()) << one.error().message.substr(0, 200);
    EXPECT_DOUBLE_EQ(one.value().Commands()[0].seconds, 1.0);
}

TEST(ScriptDriverParseTest, AFolderIsRefusedAndAByteOrderMarkIsRead) {
    TempFolder tmp;
    auto folder = ScriptDriver::Load(tmp.Path(), false);
    ASSERT_FALSE(folder.ok()) << "a folder is not an empty script";
    EXPECT_NE(folder.error().message.find(tmp.Path() + " is a folder"), std::string::npos)
        << folder.error().message;

    // An editor's byte-order mark before the first word.
    const std::string file = tmp.Path("s.txt");
    std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBFwait 1\nquit\n";
    auto marked = ScriptDriver::Load(file, false);
    ASSERT_TRUE(marked.ok()) << marked.error().message;
    ASSERT_EQ(marked.value().Commands().size(), 2u);
    EXPECT_EQ(marked.value().Commands()[0].kind, Kind::Wait);
    // Only at the very start: elsewhere it is part of a word.
    auto inside = ScriptDriver::Parse("wait 1\n\xEF\xBB\xBFquit\n", "s.txt", false);
    ASSERT_FALSE(inside.ok());
    EXPECT_NE(inside.error().message.find("s.txt:2: unknown command"), std::string::npos)
        << inside.error().message;
}

// A canvas on a half-size screen, so reference units and pixels differ.
class ScriptDriverTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::ui::EventSystem::Main().Reset();
        engine::ui::Canvas::SetScreenSize({540.f, 960.f});
        engine::Input::Reset();
        engine::Input::SetScreenSize({540.f, 960.f});
        arcade::UIInputRouter::Reset();
        arcade::UIInputRouter::Install(*loop);
        loop->AddStep(engine::FramePhase::Input, [this] {
            if (current)
                current->Step();
        });
        loop->AddStep(engine::FramePhase::Update, [this] {
            if (engine::Input::GetMouseButtonDown())
                boardPresses.push_back(engine::Input::mousePosition());
        });
        canvas = engine::GameObject::Create("UIRoot");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::GraphicRaycaster>();
        pageA = Node("PageA", UIRect::Of(*canvas), {0.f, 0.f}, {1080.f, 1920.f});
        pageB = Node("PageB", UIRect::Of(*canvas), {0.f, 0.f}, {1080.f, 1920.f});
        UIRect* card = Node("Card", pageA, {0.f, 300.f}, {600.f, 400.f});
        collectA = MakeButton("BtnCollect", card, {0.f, -100.f});
        collectB = MakeButton("BtnCollect", pageB, {0.f, -500.f});
        UIRect* label = Node("Label", collectA->rectTransform(), {0.f, 0.f}, {200.f, 60.f});
        label->gameObject()->AddComponent<engine::ui::Text>()->SetText("COLLECT");
    }
    void TearDown() override {
        engine::ui::EventSystem::Main().Reset();
        engine::ui::Canvas::SetScreenSize({1080.f, 1920.f});
        engine::Input::Reset();
        engine::Application::ClearQuit();
        GameFixture::TearDown();
    }
    static UIRect* Node(const char* name, UIRect* parent, glm::vec2 at, glm::vec2 size) {
        UIRect* r = UIRect::Create(name, parent);
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(at);
        return r;
    }
    Button* MakeButton(const char* name, UIRect* parent, glm::vec2 at) {
        UIRect* r = Node(name, parent, at, {300.f, 120.f});
        r->gameObject()->AddComponent<Image>();
        auto* b = r->gameObject()->AddComponent<Button>();
        b->onClick.AddListener([this, b] { ++clicks[b]; });
        return b;
    }
    // Runs the script until it ends or fails, at most `seconds` of game time.
    ScriptDriver Play(const std::string& text, double seconds = 5.0) {
        auto parsed = ScriptDriver::Parse(text, "s.txt", false);
        EXPECT_TRUE(parsed.ok()) << parsed.error().message;
        ScriptDriver driver = std::move(parsed).value();
        current = &driver;
        const double end = engine::Time::GameTime() + seconds;
        while (!driver.Finished() && !driver.Failed() && engine::Time::GameTime() < end)
            Frames(1);
        // Lets the release of a last press through.
        Frames(1);
        current = nullptr;
        return driver;
    }

    ScriptDriver* current = nullptr;
    engine::GameObject* canvas = nullptr;
    UIRect* pageA = nullptr;
    UIRect* pageB = nullptr;
    Button* collectA = nullptr;
    Button* collectB = nullptr;
    // Reading a button that was never clicked adds it with a count of 0, so the checks need no
    // lookup first.
    std::map<Button*, int> clicks;
    std::vector<glm::vec2> boardPresses;
};

TEST_F(ScriptDriverTest, ADragSwipesAListAndWhatItHidesCannotBePressed) {
    pageA->gameObject()->SetActive(false);
    pageB->gameObject()->SetActive(false);
    UIRect* view = Node("View", UIRect::Of(*canvas), {0.f, 0.f}, {800.f, 1000.f});
    // Fully transparent, but still there to catch the drag.
    view->gameObject()->AddComponent<Image>()->SetColor({0.f, 0.f, 0.f, 0.f});
    auto* scroll = view->gameObject()->AddComponent<engine::ui::ScrollView>();
    UIRect* content = Node("Content", view, {0.f, 0.f}, {0.f, 3000.f});
    // Stretched across the view and hung from its top edge, so the content is as wide as the view,
    // and its y offset is the distance scrolled.
    content->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    content->SetPivot({0.5f, 1.f});
    scroll->SetContent(content);
    Button* row = MakeButton("Row", content, {0.f, -1800.f});
    // Measured from the content's top, the row's centre is 1800 units down, while the view shows
    // the first 1000.
    row->rectTransform()->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});

    ScriptDriver hidden = Play("press Row\n");
    ASSERT_TRUE(hidden.Failed());
    EXPECT_NE(hidden.Failure().find("'Row' is not visible"), std::string::npos) << hidden.Failure();

    // The drag moves 1400 - 500 = 900 units up, which brings the row to 1800 - 900 = 900 below the
    // view's top, inside its 1000. The wait lets the list glide and settle before the press.
    ScriptDriver swipe = Play("drag 540 1400 540 500\nwait 3\npress Row\n", 10.0);
    EXPECT_FALSE(swipe.Failed()) << swipe.Failure();
    EXPECT_GT(content->anchoredPosition().y, 900.f) << "the list followed the swipe and glided on";
    EXPECT_EQ(clicks[row], 1);
}

TEST_F(ScriptDriverTest, APressByPathClicksThatElementThroughTheRealInputPath) {
    ScriptDriver run = Play("press PageA/BtnCollect\n");
    EXPECT_FALSE(run.Failed()) << run.Failure();
    EXPECT_EQ(clicks[collectA], 1);
    EXPECT_EQ(clicks[collectB], 0);
    // The board's polling saw the same press, at the button's centre.
    ASSERT_EQ(boardPresses.size(), 1u);
    EXPECT_EQ(boardPresses[0], collectA->rectTransform()->ScreenRect().center());

    // Once the other is hidden the bare name is no longer ambiguous.
    pageB->gameObject()->SetActive(false);
    run = Play("press BtnCollect\npress BtnCollect\n");
    EXPECT_FALSE(run.Failed()) << run.Failure();
    // One click from the first script and two from this one; the counts carry over between Play
    // calls.
    EXPECT_EQ(clicks[collectA], 3);
}

TEST_F(ScriptDriverTest, APressThatCannotBeCarriedOutStopsWithTheLineAndTheReason) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* reason;
    };
    // Set by the fifth row and used by the sixth, hence the captures by reference. The rows share
    // one scene and each builds on the state left before it, so their order cannot change.
    UIRect* cover = nullptr;
    const Case cases[] = {
        {"press NoSuchButton", [] {}, "no element named 'NoSuchButton'"},
        {"press BtnCollect", [] {},
         "ambiguous (UIRoot/PageA/Card/BtnCollect, UIRoot/PageB/BtnCollect)"},
        {"press PageB/BtnCollect", [this] { pageB->gameObject()->SetActive(false); },
         "'PageB/BtnCollect' is not visible"},
        {"press PageB/BtnCollect",
         [this] {
             pageB->gameObject()->SetActive(true);
             collectB->SetInteractable(false);
         },
         "'PageB/BtnCollect' is not interactable"},
        {"press PageA/BtnCollect",
         [&] {
             // A later sibling draws above the page and takes the press.
             cover = Node("Veil", UIRect::Of(*canvas), {0.f, 0.f}, {1080.f, 1920.f});
             cover->gameObject()->AddComponent<Image>();
         },
         "covered by 'UIRoot/Veil'"},
        {"press Label", [&] { cover->gameObject()->SetActive(false); },
         "'Label' is not interactable"},
    };
    for (const Case& c : cases) {
        c.arrange();
        // The failing line is the second, and a valid press follows it; that press would show in
        // boardPresses if the driver went on after a failure.
        ScriptDriver run = Play("wait 0.2\n" + std::string(c.name) + "\npress 1 1\n");
        ASSERT_TRUE(run.Failed()) << c.name;
        EXPECT_EQ(run.Failure().rfind("s.txt:2: ", 0), 0u) << run.Failure();
        EXPECT_NE(run.Failure().find(c.reason), std::string::npos) << run.Failure();
    }
    EXPECT_TRUE(boardPresses.empty()) << "a failed line presses nothing, nor any line after it";
    EXPECT_EQ(clicks[collectA] + clicks[collectB], 0);
}

TEST_F(ScriptDriverTest, APointIsInTheReferenceFrameAndWaitsCountGameTime) {
    // PageB's button sits 500 units below the centre: reference (540, 1460).
    const double start = engine::Time::GameTime();
    ScriptDriver run = Play("wait 1\npress 540 1460\n");
    EXPECT_FALSE(run.Failed()) << run.Failure();
    EXPECT_EQ(clicks[collectB], 1);
    ASSERT_EQ(boardPresses.size(), 1u);
    EXPECT_EQ(boardPresses[0], glm::vec2(270.f, 730.f)) << "half-size screen pixels";
    EXPECT_GE(engine::Time::GameTime() - start, 1.0 - 1e-6);
    EXPECT_LT(engine::Time::GameTime() - start, 1.0 + 5.5 * dt);
}

TEST_F(ScriptDriverTest, ADumpListsTheVisibleElementsInReferenceUnits) {
    TempFolder tmp;
    const std::string file = tmp.Path("ui.json");
    pageB->gameObject()->SetActive(false);
    ScriptDriver run = Play("dump " + file + "\nquit\n");
    EXPECT_FALSE(run.Failed()) << run.Failure();
    EXPECT_TRUE(run.Finished());
    // Quitting raises a request for the application to act on, so the test carries on and can read
    // the file.
    EXPECT_TRUE(engine::Application::QuitRequested());

    std::ifstream in(file);
    auto dump = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump.contains("now"));
    // Keyed by path because names repeat across pages.
    std::map<std::string, nlohmann::json> byPath;
    for (const auto& e : dump["elements"])
        byPath[e["path"]] = e;
    EXPECT_FALSE(byPath.count("UIRoot/PageB/BtnCollect")) << "hidden elements are left out";
    ASSERT_TRUE(byPath.count("UIRoot/PageA/Card/BtnCollect"));
    // The numbers are in reference units although the screen is half that size: the left edge is
    // 540 - 150 = 390, where pixels would give 195.
    const auto& button = byPath["UIRoot/PageA/Card/BtnCollect"];
    EXPECT_EQ(button["name"], "BtnCollect");
    EXPECT_EQ(button["interactable"], true);
    // Centred, 300 wide, 300 + (-100) above the middle: rows 1920/2 - 200 - 60.
    EXPECT_EQ(button["rect"], nlohmann::json({390.0, 700.0, 300.0, 120.0}));
    const auto& label = byPath["UIRoot/PageA/Card/BtnCollect/Label"];
    EXPECT_EQ(label["text"], "COLLECT");
    // The flag speaks for the element itself, so a label inside a button that takes presses is
    // still false.
    EXPECT_EQ(label["interactable"], false);

    // The path is read without complaint at parse time; the failure comes when the line runs, and
    // still names the script and its line.
    run = Play("dump /nonexistent/dir/ui.json\n");
    ASSERT_TRUE(run.Failed());
    EXPECT_NE(run.Failure().find("s.txt:1: dump: cannot write /nonexistent/dir/ui.json"),
              std::string::npos)
        << run.Failure();
}

}  // namespace
