#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "framework/ViewMgr.h"
#include "game/rules/OddsTables.h"
#include "screens/PageFixture.h"
#include "screens/menu/MenuPanel.h"
#include "screens/minigames/FlipCardPanel.h"
#include "screens/minigames/ScratchCardPanel.h"
#include "screens/minigames/SpinWheelPanel.h"
#include "screens/popups/OddsPanel.h"

namespace {

class OddsPageTest : public PageFixture {
protected:
    OddsPanel* OpenOdds() {
        arcade::ViewMgr::ShowViewPage<OddsPanel>();
        Seconds(0.6);
        return Page<OddsPanel>();
    }
    static std::string TextAt(OddsPanel* page, const std::string& row, const char* part) {
        engine::Transform* r = page->Content->transform()->Find(row);
        if (!r || !r->Find(part))
            return "(missing " + row + "/" + part + ")";
        return r->Find(part)->gameObject()->GetComponent<engine::ui::Text>()->text();
    }
    static bool OnTop(const arcade::ViewPage* page) {
        const auto& siblings = page->transform()->parent()->children();
        for (auto it = siblings.rbegin(); it != siblings.rend(); ++it)
            if ((*it)->gameObject()->activeSelf())
                return (*it) == page->transform();
        return false;
    }
};

}  // namespace

TEST(OddsPercentTest, RoundsToATenthAndNeverHidesAPossiblePrize) {
    const struct {
        double share;
        const char* shown;
    } cases[] = {
        {0.0, "0 %"},         {1e-60, "<0.1 %"}, {0.0009, "<0.1 %"}, {0.001, "0.1 %"},
        {0.01, "1 %"},        {0.0278, "2.8 %"}, {0.125, "12.5 %"},  {0.5, "50 %"},
        {0.99999, ">99.9 %"}, {1.0, "100 %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OddsPanel::Percent(c.share), c.shown) << c.share;
}

TEST_F(OddsPageTest, ListsEveryTableWithTheSharesItPromises) {
    StartPlaying();
    OddsPanel* page = OpenOdds();
    ASSERT_NE(page, nullptr);
    const auto tables = OddsTables::For(OddsTables::Current());
    for (const OddsTable& t : tables) {
        EXPECT_NE(page->Content->transform()->Find(OddsPanel::SectionName(t)), nullptr) << t.name;
        for (size_t i = 0; i < t.outcomes.size(); ++i) {
            const std::string row = OddsPanel::RowName(t, i);
            EXPECT_EQ(TextAt(page, row, "Chance"), OddsPanel::Percent(t.outcomes[i].promised))
                << row;
            const std::string prize = TextAt(page, row, "Prize");
            EXPECT_EQ(prize, OddsPanel::TextOf(t.outcomes[i].text)) << row;
            // A key missing from the text table would show itself.
            EXPECT_EQ(prize.find("odds_"), std::string::npos) << row;
            EXPECT_EQ(prize.find("piece_"), std::string::npos) << row;
        }
    }
    const OddsTable coins = OddsTables::SpinWheel(false);
    const std::string big = OddsPanel::RowName(coins, static_cast<size_t>(coins.Find("250 coins")));
    EXPECT_EQ(TextAt(page, big, "Prize"), "250 coins");
    EXPECT_EQ(TextAt(page, big, "Chance"), "1 %");
    const OddsTable quest = OddsTables::DailyQuest();
    EXPECT_EQ(TextAt(page, OddsPanel::RowName(quest, 4), "Prize"), "Collect 3 × Wall chip");

    // The chests say, once and before their first section, that a chest
    // holds several prizes and how their lines are to be read.
    int notes = 0;
    for (engine::Transform* child : page->Content->transform()->children())
        notes += child->gameObject()->name() == "ChestNote";
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(TextAt(page, "ChestNote", "Text"),
              OddsPanel::TextOf(OddsTable::Key("odds_chest_note")));
    EXPECT_NE(TextAt(page, "ChestNote", "Text").find("100 %"), std::string::npos);
}

TEST_F(OddsPageTest, APlayersProgressChangesTheSharesShown) {
    StartPlaying();
    OddsPanel* page = OpenOdds();
    const OddsTable offer = OddsTables::OfferBubble(OddsTables::Current());
    const std::string prize =
        OddsPanel::RowName(offer, static_cast<size_t>(offer.Find("Prize chip")));
    // A new player never sees the prize offer.
    EXPECT_EQ(TextAt(page, prize, "Chance"), "0 %");
    page->Hide();
    Seconds(0.6);

    char key[32];
    for (int n = 1; n <= 10; ++n) {
        std::snprintf(key, sizeof key, "fix_puzzle_start_%05d", n);
        EXPECT_TRUE(Store().SetInt(key, 1));
    }
    page = OpenOdds();
    const OddsTable done = OddsTables::OfferBubble(OddsTables::Current());
    EXPECT_EQ(done.name, "offer_bubble_finished_level1");
    EXPECT_EQ(TextAt(page, OddsPanel::RowName(done, static_cast<size_t>(done.Find("Prize chip"))),
                     "Chance"),
              "11.1 %");
}

TEST_F(OddsPageTest, OpensFromTheMenuAndEachBonusGameAndTheBackKeyCloses) {
    StartPlaying();
    struct Case {
        const char* host;
        // The tables the page opens at.
        const char* focus;
        std::function<arcade::ViewPage*()> open;
        std::function<engine::Ref<engine::ui::Button>()> button;
    };
    const std::vector<Case> cases = {
        {"menu", "tap_special", [] { return arcade::ViewMgr::ShowViewPage<MenuPanel>(); },
         [] { return arcade::ViewMgr::GetViewPage<MenuPanel>()->btn_Odds; }},
        {"flip cards", "flip_cards", [] { return arcade::ViewMgr::ShowViewPage<FlipCardPanel>(); },
         [] { return arcade::ViewMgr::GetViewPage<FlipCardPanel>()->btn_Odds; }},
        {"scratch card", "scratch_card",
         [] { return arcade::ViewMgr::ShowViewPage<ScratchCardPanel>(); },
         [] { return arcade::ViewMgr::GetViewPage<ScratchCardPanel>()->btn_Odds; }},
        {"spin wheel", "spin_wheel", [] { return arcade::ViewMgr::ShowViewPage<SpinWheelPanel>(); },
         [] { return arcade::ViewMgr::GetViewPage<SpinWheelPanel>()->btn_Odds; }},
    };
    for (const Case& c : cases) {
        arcade::ViewPage* host = c.open();
        Seconds(0.8);
        ASSERT_TRUE(host && host->IsOnScreen()) << c.host;
        PressButton(c.button());
        Seconds(0.6);
        OddsPanel* odds = Page<OddsPanel>();
        ASSERT_NE(odds, nullptr) << c.host;
        EXPECT_TRUE(odds->IsOnScreen()) << c.host;
        EXPECT_TRUE(OnTop(odds)) << c.host;
        // Its game's first table is in view.
        const engine::ui::Rect view =
            odds->Scroll->gameObject()->GetComponent<engine::ui::UIRect>()->ScreenRect();
        engine::Transform* section = nullptr;
        for (engine::Transform* child : odds->Content->transform()->children())
            if (child->gameObject()->activeSelf() &&
                child->gameObject()->name().rfind(std::string("Section_") + c.focus, 0) == 0) {
                section = child;
                break;
            }
        ASSERT_NE(section, nullptr) << c.host;
        const engine::ui::Rect at =
            section->gameObject()->GetComponent<engine::ui::UIRect>()->ScreenRect();
        EXPECT_GE(at.yMin(), view.yMin() - 1.f) << c.host;
        EXPECT_LE(at.yMax(), view.yMax() + 1.f) << c.host;

        engine::Input::PressBack();
        Frames(1);
        Seconds(0.6);
        EXPECT_FALSE(odds->IsOnScreen()) << c.host;
        EXPECT_TRUE(host->IsOnScreen()) << c.host << " stays under it";
        host->Hide();
        Seconds(0.6);
    }
}
