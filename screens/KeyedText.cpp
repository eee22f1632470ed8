/*
 * Attaches a LanguageText to a label and fills in its key and pattern arguments. The shorter
 * overloads pass an empty argument list on to the longer ones, and the button overloads find the
 * label first, so each call ends in the Key that takes arguments.
 */
#include "screens/KeyedText.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "localisation/LanguageText.h"

engine::ui::Text* KeyedText::Key(engine::ui::Text* text, const std::string& key, float minSize) {
    return Key(text, key, {}, minSize);
}

engine::ui::Text* KeyedText::Key(engine::ui::Text* text, const std::string& key,
                                 std::vector<std::string> args, float minSize) {
    if (!text)
        return nullptr;
    LanguageText* keyed = text->gameObject()->GetComponent<LanguageText>();
    // An existing component is reused, so keying a text twice replaces its key and arguments
    // instead of adding a second LanguageText.
    if (!keyed)
        keyed = text->gameObject()->AddComponent<LanguageText>();
    keyed->LanguageKey = key;
    keyed->Args = std::move(args);
    // At zero or below the template's own best-fit setting stays as it is.
    if (minSize > 0.f)
        text->SetBestFit(true, minSize);
    return text;
}

engine::ui::Text* KeyedText::Button(engine::ui::Button* button, const std::string& key,
                                    float minSize) {
    return Button(button, key, {}, minSize);
}

engine::ui::Text* KeyedText::Button(engine::ui::Button* button, const std::string& key,
                                    std::vector<std::string> args, float minSize) {
    if (!button)
        return nullptr;
    // A video button's first text is its play mark; the label is named.
    engine::Transform* label = button->transform()->Find("Label");
    engine::ui::Text* text =
        label ? label->gameObject()->GetComponent<engine::ui::Text>() : nullptr;
    return Key(text, key, std::move(args), minSize);
}

engine::ui::Text* KeyedText::Patterned(engine::ui::Text* text, float minSize) {
    return Key(text, "", minSize);
}
