#include "localisation/LanguageText.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UITextEngine.h"
#include "localisation/LanguageFonts.h"
#include "localisation/LanguageManager.h"

namespace {

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Whether a sibling of `text` in its row sits beside it on the left (or the
// right): vertically overlapping it, and ending (or starting) about where
// the text's rect starts (or ends).
bool HasNeighbourOn(const engine::ui::Text& text, bool left) {
    const engine::Transform* parent = text.gameObject()->transform()->parent();
    if (!parent)
        return false;
    const engine::ui::Rect self = text.rectTransform()->CanvasRect();
    for (const engine::Transform* child : parent->children()) {
        const engine::GameObject* sibling = child->gameObject();
        // Hidden siblings are passed over, so the result depends on what is active at the time of
        // the call.
        if (sibling == text.gameObject() || !sibling->activeSelf())
            continue;
        const engine::ui::UIRect* rect = sibling->GetComponent<engine::ui::UIRect>();
        if (!rect)
            continue;
        const engine::ui::Rect r = rect->CanvasRect();
        const bool overlapsRow = r.yMin() < self.yMax() && r.yMax() > self.yMin();
        // A quarter of the sibling's width may overlap the text. For a text starting at x = 100, a
        // sibling 40 wide from 70 to 110 has a reach of 10 and still counts as being on its left.
        const float reach = 0.25f * r.width;
        const bool beside = left ? r.xMax() <= self.xMin() + reach && r.xMin() < self.xMin()
                                 : r.xMin() >= self.xMax() - reach && r.xMax() > self.xMax();
        if (overlapsRow && beside && r.width > 0.f)
            return true;
    }
    return false;
}

// Relies on the anchors being numbered left, centre, right within each row, so the remainder by 3
// is the column.
bool AlignedLeft(engine::ui::TextAnchor a) {
    return static_cast<int>(a) % 3 == 0;
}
bool AlignedRight(engine::ui::TextAnchor a) {
    return static_cast<int>(a) % 3 == 2;
}

// The font of `language`'s script, with its tag for regional glyphs.
void SetFontOf(engine::ui::Text& text, LanguageType language) {
    text.SetLanguage(std::string(LanguageTypes::Tag(language)));
    switch (language) {
        case LanguageType::ChineseSimplified:
        case LanguageType::ChineseTraditional:
        case LanguageType::Japanese:
        case LanguageType::Vietnam:
            text.SetFont(std::string(LanguageFonts::kChinese));
            text.SetBold(true);
            text.SetItalic(false);
            break;
        case LanguageType::Korean:
            text.SetFont(std::string(LanguageFonts::kKorean));
            break;
        default:
            text.SetFont(std::string(LanguageFonts::kEnglish));
            text.SetBold(true);
            text.SetItalic(false);
            break;
    }
}

}  // namespace

void LanguageText::Awake() {
    Ins = engine::Ref<LanguageText>(this);
    engine::ui::Text* text = gameObject()->GetComponent<engine::ui::Text>();
    if (text && !LanguageKey.empty()) {
        LanguageManager* manager = LanguageManager::Instance();
        const std::string key = Trim(LanguageKey);
        text->SetText(Args.empty() ? manager->GetTextByKey(key) : manager->Format(key, Args));
    }
    // The font changes only when all three families are defined; otherwise the text keeps the one
    // it has, while outline and direction are still applied.
    const bool fonts = LanguageFonts::EnsureIn(engine::ui::UITextEngine::Get().Fonts());
    if (fonts && TextStyle == Type::None)
        ChangeLanguageFont();
    ChangeOutline();
    ChangeDirection();
}

engine::ui::TextAnchor LanguageText::Mirrored(engine::ui::TextAnchor anchor) {
    using engine::ui::TextAnchor;
    // Swaps sides within the same row; centred anchors have no opposite and come back unchanged.
    switch (anchor) {
        case TextAnchor::UpperLeft:
            return TextAnchor::UpperRight;
        case TextAnchor::UpperRight:
            return TextAnchor::UpperLeft;
        case TextAnchor::MiddleLeft:
            return TextAnchor::MiddleRight;
        case TextAnchor::MiddleRight:
            return TextAnchor::MiddleLeft;
        case TextAnchor::LowerLeft:
            return TextAnchor::LowerRight;
        case TextAnchor::LowerRight:
            return TextAnchor::LowerLeft;
        default:
            return anchor;
    }
}

void LanguageText::ChangeDirection() {
    using engine::ui::TextAnchor;
    engine::ui::Text* text = gameObject()->GetComponent<engine::ui::Text>();
    if (!text || LanguageKey.empty() || TextStyle == Type::Num)
        return;
    // Mirrored from the template's alignment, so calling this again never flips it back.
    if (!templateAlignment_)
        templateAlignment_ = text->alignment();
    const bool rtl = LanguageTypes::RightToLeft(LanguageManager::Instance()->languageKey);
    const TextAnchor kept = *templateAlignment_;
    // A text with a neighbour on its aligned side stays there even in a right-to-left language,
    // since mirroring would move it away from that neighbour.
    const bool anchored = (AlignedLeft(kept) && HasNeighbourOn(*text, true)) ||
                          (AlignedRight(kept) && HasNeighbourOn(*text, false));
    text->SetAlignment(rtl && !anchored ? Mirrored(kept) : kept);
    if (rtl)
        text->SetDirection(engine::text::TextDirection::RightToLeft);
}

void LanguageText::ChangeLanguageFont() {
    engine::ui::Text* text = gameObject()->GetComponent<engine::ui::Text>();
    if (!text)
        return;
    SetFontOf(*text, LanguageManager::Instance()->languageKey);
}

void LanguageText::UseScriptOf(engine::ui::Text& text, LanguageType language) {
    // Without every family the text keeps its font, as a keyed text does.
    if (LanguageFonts::EnsureIn(engine::ui::UITextEngine::Get().Fonts()))
        SetFontOf(text, language);
    text.SetDirection(LanguageTypes::RightToLeft(language)
                          ? engine::text::TextDirection::RightToLeft
                          : engine::text::TextDirection::Auto);
}

void LanguageText::ChangeOutline() {
    engine::ui::Text* text = gameObject()->GetComponent<engine::ui::Text>();
    if (!text || selectedColor.a == 0.f)
        return;
    const glm::vec4 black{0.f, 0.f, 0.f, 1.f};
    // Alpha is part of the distance, so only opaque black is replaced; at half alpha d.a is -0.5
    // and the colour stays. The replacement is itself far enough from black to be kept on a second
    // call.
    const glm::vec4 d = selectedColor - black;
    // Pure black outlines vanish against the shadow pass; a near black stays.
    if (d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f)
        selectedColor = {5.f / 255.f, 5.f / 255.f, 5.f / 255.f, 1.f};
    // Clamps each channel and rounds it to a whole 255th: 0.5 becomes 128/255 and 1.2 becomes 1.
    glm::vec4 bytes;
    for (int i = 0; i < 4; ++i)
        bytes[i] = std::round(std::clamp(selectedColor[i], 0.f, 1.f) * 255.f) / 255.f;
    // The width follows the font size at this moment, so a later size change needs another call.
    text->SetOutline(bytes, kOutlineEm * text->fontSize());
}
