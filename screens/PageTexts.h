#pragma once

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// Puts the language table's texts on a page's labels while its template is
// built. The texts are looked up when the objects wake, so a template never
// asks the table during its construction.
class PageTexts {
public:
    // Keys `text` with the table's `key` (a LanguageText on its object);
    // `args` fill the pattern's {0}, {1}, ... Returns `text`; null stays null.
    static engine::ui::Text* Key(engine::ui::Text* text, const std::string& key,
                                 std::vector<std::string> args = {});
    // Keys the label (the child Text named "Label") of a button built by
    // PopupFrame or Theme. Returns the label, or null when it has none.
    static engine::ui::Text* KeyLabel(engine::ui::Button* button, const std::string& key,
                                      std::vector<std::string> args = {});
    // Gives a text that the page fills at run time from the table the
    // current language's font (a LanguageText without a key).
    static engine::ui::Text* Fonted(engine::ui::Text* text);
};
