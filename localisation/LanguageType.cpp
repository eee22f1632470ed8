/*
 * Maps a LanguageType to its name and its tag by indexing two constant tables with the enum's
 * value, and maps a name back by searching the first table. Both tables follow the enum's order,
 * so a new language needs an entry at the same place in each.
 */
#include "localisation/LanguageType.h"

namespace {

// With fewer than kCount entries this still compiles, and the tail is left as empty views.
constexpr std::array<std::string_view, LanguageTypes::kCount> kNames = {
    "Key",        "ChineseSimplified",
    "English",    "ChineseTraditional",
    "French",     "German",
    "Italian",    "Spanish",
    "Portugal",   "Japanese",
    "Korean",     "Russian",
    "Brazil",     "Netherland",
    "Turkish",    "Philippines",
    "Indonesian", "Malaysia",
    "Thai",       "Vietnam",
    "Arabic",     "Hindi"};

constexpr std::array<std::string_view, LanguageTypes::kCount> kTags = {
    "",   "zh-Hans", "en", "zh-Hant", "fr",  "de", "it", "es", "pt", "ja", "ko",
    "ru", "pt-BR",   "nl", "tr",      "fil", "id", "ms", "th", "vi", "ar", "hi"};

}  // namespace

std::string_view LanguageTypes::Name(LanguageType language) {
    const int i = static_cast<int>(language);
    return i >= 0 && i < kCount ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

std::optional<LanguageType> LanguageTypes::Parse(std::string_view name) {
    for (int i = 0; i < kCount; ++i)
        if (kNames[static_cast<size_t>(i)] == name)
            return static_cast<LanguageType>(i);
    return std::nullopt;
}

std::string_view LanguageTypes::Tag(LanguageType language) {
    const int i = static_cast<int>(language);
    return i >= 0 && i < kCount ? kTags[static_cast<size_t>(i)] : std::string_view{};
}
