#pragma once

#include <array>
#include <optional>
#include <string_view>

// A language of the text table; its value is the language's column in every
// row (column 0 holds the row's key).
enum class LanguageType : int {
    Key = 0,
    ChineseSimplified = 1,
    English = 2,
    ChineseTraditional = 3,
    French = 4,
    German = 5,
    Italian = 6,
    Spanish = 7,
    Portugal = 8,
    Japanese = 9,
    Korean = 10,
    Russian = 11,
    Brazil = 12,
    Netherland = 13,
    Turkish = 14,
    Philippines = 15,
    Indonesian = 16,
    Malaysia = 17,
    Thai = 18,
    Vietnam = 19,
    Arabic = 20,
    Hindi = 21,
};

// Names and parsing of LanguageType values.
class LanguageTypes {
public:
    // Every value, `Key` included.
    static constexpr int kCount = 22;

    // The value's name ("ChineseSimplified"); empty for a value out of range.
    static std::string_view Name(LanguageType language);
    // The value named exactly `name`; nullopt for any other text.
    static std::optional<LanguageType> Parse(std::string_view name);
    // The BCP 47 tag that selects regional glyphs and shaping ("zh-Hant").
    static std::string_view Tag(LanguageType language);
    static bool RightToLeft(LanguageType language) { return language == LanguageType::Arabic; }
};
