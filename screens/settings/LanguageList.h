#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRect.h"

// The settings page's list of languages, in the page's look over it: a row a
// language, each name written in its own script, so that a player who chose
// a language they cannot read still finds theirs; the current one is
// marked, and the list scrolls inside a card that stays within the page (and
// so above a banner). It shows a picker's options and chooses through it.
class LanguageList : public engine::Component {
public:
    // Builds the list, hidden, over the page whose root rect is `page`.
    static LanguageList* Build(engine::ui::UIRect* page);

    engine::Ref<engine::ui::UIRect> Content;
    engine::Ref<engine::ui::ScrollView> Scroll;

    // Shows `picker`'s options with its value marked and scrolled into view.
    void Open(engine::ui::Dropdown& picker);
    // Closes without choosing.
    void Close();
    bool IsOpen() const;
    // The row of option `index` while open, else null.
    engine::GameObject* Row(int index) const;

    static constexpr float kRowHeight = 116.f;
    static constexpr float kRowGap = 14.f;
    // The mark on the current language's row (a child of the row).
    static constexpr const char* kCurrent = "Current";

private:
    void Choose(int index);

    engine::Ref<engine::ui::Dropdown> picker_;
    std::vector<engine::Ref<engine::GameObject>> rows_;
};
