#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "localisation/LanguageType.h"

// Puts the table's text for its key on the Text of its object when the object
// is created, and picks the current language's font and the outline. Set the
// fields before the object wakes (in its template).
class LanguageText : public engine::Component {
public:
    enum class Type { None = 0, Num = 1 };

    // The LanguageText created last.
    static inline engine::Ref<LanguageText> Ins;

    // The table key; empty keeps the template's text.
    std::string LanguageKey;
    // When the key's text is a pattern, what fills its {0}, {1}, ... (numbers
    // formatted by the template).
    std::vector<std::string> Args;
    // Num keeps the template's font (number texts).
    Type TextStyle = Type::None;
    // The outline colour; alpha 0 leaves the outline as the template has it.
    glm::vec4 selectedColor{0.f, 0.f, 0.f, 0.f};

    void Awake() override;

    // The font of the current language, with the language's tag for regional
    // glyphs: Chinese (bold) for both Chinese, Japanese and Vietnam, Korean
    // (style kept) for Korean, English (bold) for every other language.
    void ChangeLanguageFont();
    // Draws `text` in the script of `language`, whatever the current one: its
    // font as above, its language tag and, for a right-to-left language, its
    // direction (the alignment is left alone). For texts written in a
    // language of their own, such as a language's name in a list of them.
    static void UseScriptOf(engine::ui::Text& text, LanguageType language);
    void ChangeOutline();
    // In a right-to-left language a keyed text reads right to left and its
    // template's alignment is mirrored (left becomes right, centred stays);
    // elsewhere the template's alignment is kept. Rows are not mirrored, so a
    // label aligned towards something beside it in its row (an icon to the
    // left of a left-aligned label) keeps its alignment and stays by it.
    // Number texts and texts without a key keep theirs.
    void ChangeDirection();

    // `anchor` with left and right swapped.
    static engine::ui::TextAnchor Mirrored(engine::ui::TextAnchor anchor);

    // Outline width in em of the text's size: a quarter of the outline's full
    // reach of a quarter em.
    static constexpr float kOutlineEm = 0.25f * 0.25f;

private:
    std::optional<engine::ui::TextAnchor> templateAlignment_;
};
