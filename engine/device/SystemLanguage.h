#pragma once

#include <string>
#include <string_view>

namespace engine {

// The device's system language as a language name: "English", "Portuguese",
// "ChineseSimplified", "ChineseTraditional", "Chinese" (no script or region
// known), "Dutch", ... or "Unknown". Main thread only.
class SystemLanguage {
public:
    // The first of the user's preferred locales that names a known language;
    // when SDL reports none, the first of LC_ALL, LC_MESSAGES and LANG that is
    // set. "Unknown" when nothing names a language.
    static std::string Current();

    // The language of one locale text such as "pt_BR.UTF-8", "zh-Hant-TW",
    // "de" or "sr@latin"; "Unknown" for "C", "POSIX", an empty text or a
    // language this table does not know.
    static std::string FromLocale(std::string_view locale);
    // The language of an ISO 639 code with an optional country (for Chinese);
    // "Unknown" when not known.
    static std::string FromCodes(std::string_view language, std::string_view country);
};

}  // namespace engine
