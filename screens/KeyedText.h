#pragma once

#include <string>
#include <vector>

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

// Puts page templates' texts through the language table: a LanguageText on
// the label, so that the page reads its texts in the player's language each
// time the scene builds it. The texts are looked up when the objects wake,
// so a template never asks the table during its construction.
class KeyedText {
public:
    // Keys `text` with the table's `key`. With `minSize` above zero the text
    // shrinks down to it where a translation is longer than its box. A null
    // `text` is left alone; returns `text`.
    static engine::ui::Text* Key(engine::ui::Text* text, const std::string& key,
                                 float minSize = 0.f);
    // The same for a pattern: `args` fill its {0}, {1}, ... (numbers
    // formatted by the template).
    static engine::ui::Text* Key(engine::ui::Text* text, const std::string& key,
                                 std::vector<std::string> args, float minSize = 0.f);
    // Keys the label of a PopupFrame or Theme button (its child "Label");
    // returns it, or null when the button has no label.
    static engine::ui::Text* Button(engine::ui::Button* button, const std::string& key,
                                    float minSize = 0.f);
    static engine::ui::Text* Button(engine::ui::Button* button, const std::string& key,
                                    std::vector<std::string> args, float minSize = 0.f);
    // For a text the page writes at run time from a pattern of the table: the
    // language's font and regional glyphs, and best fit down to `minSize`.
    static engine::ui::Text* Patterned(engine::ui::Text* text, float minSize = 0.f);
};
