/*
 * Gives a page's text a LanguageText component, directly or through a button's child named
 * "Label", and returns the text. A null text or button, or a missing label, comes back as null.
 */
#include "screens/PageTexts.h"

#include "engine/scene/GameObject.h"
#include "localisation/LanguageText.h"

engine::ui::Text* PageTexts::Key(engine::ui::Text* text, const std::string& key,
                                 std::vector<std::string> args) {
    if (!text)
        return nullptr;
    auto* keyed = text->gameObject()->AddComponent<LanguageText>();
    keyed->LanguageKey = key;
    keyed->Args = std::move(args);
    return text;
}

engine::ui::Text* PageTexts::KeyLabel(engine::ui::Button* button, const std::string& key,
                                      std::vector<std::string> args) {
    if (!button)
        return nullptr;
    engine::Transform* label = button->transform()->Find("Label");
    if (!label)
        return nullptr;
    return Key(label->gameObject()->GetComponent<engine::ui::Text>(), key, std::move(args));
}

engine::ui::Text* PageTexts::Fonted(engine::ui::Text* text) {
    // The check leaves a text that already has the component untouched, so its key and arguments
    // survive.
    if (text && !text->gameObject()->GetComponent<LanguageText>())
        text->gameObject()->AddComponent<LanguageText>();
    return text;
}
