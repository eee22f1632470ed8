#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRect.h"
#include "framework/ViewPage.h"
#include "game/rules/OddsTables.h"
#include "game/state/OddsTable.h"

// The odds page: the chance of every random reward, one section a table and
// a line an outcome ("250 coins  1 %"), read from the very tables the game
// draws from and as they stand for the player now (their level and quest
// progress). Opened from the menu and from each bonus game; a scrolling list.
class OddsPanel : public arcade::ViewPage {
public:
    static void BuildTemplate(engine::GameObject& root);

    engine::Ref<engine::ui::Button> btn_Close;
    engine::Ref<engine::ui::ScrollView> Scroll;
    engine::Ref<engine::ui::UIRect> Content;

    void PoolAwake() override;
    // Lists the tables for the player as they stand now, from the top.
    void Show() override;

    // Opens the page over whatever is on screen, scrolled to the first table
    // whose name starts with `focus` (the top when empty or none does).
    static void Open(const std::string& focus = "");
    // The control that opens it from another page: a round gold button with
    // a die, "btn_Odds", centred at `pos` from `anchor` of `parent`, and its
    // caption below; it opens the page at `focus`.
    static engine::ui::Button* OpenButton(engine::ui::UIRect* parent, glm::vec2 anchor,
                                          glm::vec2 pos, const std::string& focus = "");

    // A share as the page shows it: one decimal at most ("2.8 %", "50 %"),
    // "<0.1 %" for a possible outcome below a tenth of a percent, "0 %" only
    // for one that cannot happen.
    static std::string Percent(double share);
    // `text` in the current language, its arguments put in.
    static std::string TextOf(const OddsTable::Text& text);

    // Object names of a table's heading and of outcome `i`'s row.
    static std::string SectionName(const OddsTable& table);
    static std::string RowName(const OddsTable& table, size_t i);

private:
    void Rebuild(const OddsTables::Player& player);

    void ScrollTo(const std::string& focus);

    bool built_ = false;
    OddsTables::Player shownFor_;
    // Each table's name and the top of its section in the list.
    std::vector<std::pair<std::string, float>> sectionTops_;
    float listHeight_ = 0.f;
    static inline std::string pendingFocus_;
};
