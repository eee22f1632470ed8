#include "app/Autoplay.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/ViewPage.h"
#include "screens/PopupFrame.h"
#include "screens/ScreenFixture.h"

namespace {

using engine::ui::UIRect;

class TestPage : public arcade::ViewPage {};

// The game's interface with a pop-up built here from the naming convention.
class AutoplayTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        ViewTemplates::CreateSceneUI();
        loop->AddStep(engine::FramePhase::Input, [this] { autoplay.Step(); });
        Frames(1);
    }
    // A dimmed page with the named controls, in `layer`; each press is counted.
    TestPage* MakePage(const std::string& name, const std::vector<std::string>& controls,
                       int layer = ViewTemplates::kLayerPopup) {
        UIRect* r = UIRect::Create(name, arcade::ViewMgr::Container(layer));
        r->Stretch();
        auto* page = r->gameObject()->AddComponent<TestPage>();
        PopupFrame::Parts parts = PopupFrame::Build(*r->gameObject(), name, {840.f, 800.f});
        float y = 60.f;
        for (const std::string& c : controls) {
            engine::ui::Button* b =
                c == PopupFrame::kClose
                    ? PopupFrame::CloseButton(parts.card)
                    : (c == PopupFrame::kVideo
                           ? PopupFrame::VideoButton(parts.card, "DOUBLE", {0.5f, 0.f}, {0.f, y})
                           : PopupFrame::PrimaryButton(parts.card, "COLLECT", {0.5f, 0.f},
                                                       {0.f, y}));
            y += 170.f;
            b->onClick.AddListener([this, name, c] {
                ++presses[name + "/" + c];
                lastPress = engine::Time::GameTime();
            });
        }
        return page;
    }
    // Runs until a press lands or `seconds` pass; the press's key, or "".
    std::string NextPress(double seconds = 5.0) {
        const int before = Total();
        const double end = engine::Time::GameTime() + seconds;
        while (engine::Time::GameTime() < end && Total() == before)
            Frames(1);
        for (const auto& [key, n] : presses)
            if (n != counted[key]) {
                counted[key] = n;
                return key;
            }
        return "";
    }
    int Total() const {
        int n = 0;
        for (const auto& [key, count] : presses)
            n += count;
        return n;
    }

    Autoplay autoplay{0.35f, 11};
    std::map<std::string, int> presses;
    std::map<std::string, int> counted;
    double lastPress = 0.0;
};

TEST_F(AutoplayTest, APageIsAnsweredByItsCollectButtonAfterAPauseAndNowAndThenByItsVideo) {
    TestPage* page =
        MakePage("Reward", {PopupFrame::kCollect, PopupFrame::kVideo, PopupFrame::kClose});
    std::map<std::string, int> choices;
    int tapsUnderPage = 0;
    for (int showing = 0; showing < 60; ++showing) {
        page->gameObject()->SetActive(true);
        const double opened = engine::Time::GameTime();
        const int taps = autoplay.Taps();
        const std::string key = NextPress();
        tapsUnderPage += autoplay.Taps() - taps;
        ASSERT_FALSE(key.empty()) << "showing " << showing << " was never answered";
        ++choices[key];
        EXPECT_GE(lastPress - opened, Autoplay::kThinkMin - 2 * dt) << "pressed without a pause";
        page->gameObject()->SetActive(false);
        // Long enough for a tray tap begun now to land (the frame after, as a
        // finger's does) before the page is back.
        Frames(2);
    }
    EXPECT_EQ(choices["Reward/BtnClose"], 0) << "the close control is for pages with nothing else";
    EXPECT_GT(choices["Reward/BtnVideo"], 3);
    EXPECT_GT(choices["Reward/BtnCollect"], 3 * choices["Reward/BtnVideo"]);
    EXPECT_EQ(tapsUnderPage, 0) << "the board under a page is never tapped";
    EXPECT_EQ(autoplay.VideoPresses(), choices["Reward/BtnVideo"]);
    // With the page gone it goes back to the tray.
    Seconds(2.0);
    EXPECT_GT(autoplay.Taps(), 3);
}

TEST_F(AutoplayTest, WhatItPressesFollowsTheControlsAPageShows) {
    struct Case {
        std::vector<std::string> controls;
        std::vector<std::string> hidden;
        const char* expected;
    };
    // The third row builds a collect button and then hides it, so the choice must follow what is
    // visible and not what exists.
    const Case cases[] = {
        {{PopupFrame::kClose}, {}, "BtnClose"},
        {{PopupFrame::kVideo}, {}, "BtnVideo"},
        {{PopupFrame::kCollect, PopupFrame::kClose}, {PopupFrame::kCollect}, "BtnClose"},
        // An ad counting down shows no control: it is waited out.
        {{PopupFrame::kClose}, {PopupFrame::kClose}, ""},
        {{}, {}, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case keeps its presses apart from those of earlier pages.
        const std::string name = "Page" + std::to_string(n++);
        TestPage* page = MakePage(name, c.controls);
        for (const std::string& h : c.hidden)
            page->transform()->Find("Card/" + h)->gameObject()->SetActive(false);
        const int taps = autoplay.Taps();
        // Where no press is expected, the full 4 seconds must pass without one.
        const std::string key = NextPress(4.0);
        EXPECT_EQ(key, c.expected[0] ? name + "/" + c.expected : "") << name;
        EXPECT_EQ(autoplay.Taps(), taps) << name << ": the board under a page is never tapped";
        page->gameObject()->SetActive(false);
        Frames(2);
    }
}

TEST_F(AutoplayTest, TheTopMostPageTakingPressesIsAnsweredFirst) {
    // "Below" and "Above" share a layer, where the page made later lies on top; "OnTop" is in a
    // higher layer and comes before both.
    MakePage("Below", {PopupFrame::kCollect});
    TestPage* above = MakePage("Above", {PopupFrame::kCollect});
    TestPage* top = MakePage("OnTop", {PopupFrame::kClose}, ViewTemplates::kLayerTop);
    EXPECT_EQ(Autoplay::TopPage(), top);
    EXPECT_EQ(NextPress(), "OnTop/BtnClose");
    top->gameObject()->SetActive(false);
    // A page fading out is gone to the player.
    auto* group = above->gameObject()->GetComponent<engine::ui::CanvasGroup>();
    if (!group)
        group = above->gameObject()->AddComponent<engine::ui::CanvasGroup>();
    // "Above" stays active and visible but no longer takes presses, so the autoplayer must pass
    // over it to "Below".
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(NextPress(), "Below/BtnCollect");
}

TEST_F(AutoplayTest, ItsChoicesLeaveTheGamesRandomSequenceAlone) {
    TestPage* page = MakePage("Reward", {PopupFrame::kCollect, PopupFrame::kVideo});
    engine::Random::Seed(77);
    // The first number drawn after seeding with 77, kept for the comparison at the end.
    const uint64_t expected = [] {
        engine::Random::Seed(77);
        return engine::Random::Next();
    }();
    // Seeds again because the lambda has used up a draw. If ten answered pages took even one
    // number from the shared generator, the last line would get a later one of the sequence.
    engine::Random::Seed(77);
    for (int i = 0; i < 10; ++i) {
        page->gameObject()->SetActive(true);
        ASSERT_FALSE(NextPress().empty());
        page->gameObject()->SetActive(false);
        Frames(1);
    }
    EXPECT_EQ(engine::Random::Next(), expected);
}

}  // namespace
