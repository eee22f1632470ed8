/*
 * Turns locale codes into language names. Current asks SDL for the preferred locales and falls
 * back to the environment; both ways end in FromCodes, with FromLocale first splitting the
 * environment's text into a language and a script or territory. FromCodes compares in lower case
 * against a fixed table and treats Chinese apart, because its name depends on that second part.
 */
#include "engine/device/SystemLanguage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <SDL.h>

namespace engine {
namespace {

constexpr std::string_view kUnknown = "Unknown";

struct Code {
    std::string_view iso;
    std::string_view name;
};

// ISO 639-1 codes (and the old ones still seen, "in" and "iw").
constexpr Code kLanguages[] = {
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},
    {"be", "Belarusian"},    {"bg", "Bulgarian"},     {"ca", "Catalan"},
    {"cs", "Czech"},         {"da", "Danish"},        {"nl", "Dutch"},
    {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
    {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},
    {"el", "Greek"},         {"he", "Hebrew"},        {"iw", "Hebrew"},
    {"hu", "Hungarian"},     {"is", "Icelandic"},     {"id", "Indonesian"},
    {"in", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},
    {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},
    {"nb", "Norwegian"},     {"nn", "Norwegian"},     {"no", "Norwegian"},
    {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},
    {"ru", "Russian"},       {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"},
    {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"},
    {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},
    {"th", "Thai"},          {"tr", "Turkish"},       {"uk", "Ukrainian"},
    {"vi", "Vietnamese"},    {"hi", "Hindi"},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, so each char passes through unsigned char.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::string SystemLanguage::FromCodes(std::string_view language, std::string_view country) {
    const std::string lang = Lower(language);
    const std::string where = Lower(country);
    // The second part may be a script or a territory: "Hant" and "TW" both give the traditional
    // name. Anything unlisted, or nothing at all, gives plain "Chinese".
    if (lang == "zh") {
        if (where == "hant" || where == "tw" || where == "hk" || where == "mo")
            return "ChineseTraditional";
        if (where == "hans" || where == "cn" || where == "sg")
            return "ChineseSimplified";
        return "Chinese";
    }
    for (const Code& c : kLanguages)
        if (c.iso == lang)
            return std::string(c.name);
    return std::string(kUnknown);
}

std::string SystemLanguage::FromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier], or BCP 47 with '-'.
    const size_t cut = locale.find_first_of(".@");
    // Drops the codeset and modifier: "pt_BR.UTF-8" becomes "pt_BR".
    if (cut != std::string_view::npos)
        locale = locale.substr(0, cut);
    const size_t sep = locale.find_first_of("_-");
    const std::string_view language = locale.substr(0, sep);
    // Rejects "C" and "POSIX" by length, 1 and 5. Three-letter codes pass but match no table
    // entry, so they end as unknown too.
    if (language.size() < 2 || language.size() > 3)
        return std::string(kUnknown);
    std::string_view rest =
        sep == std::string_view::npos ? std::string_view{} : locale.substr(sep + 1);
    // For "zh-Hant-TW" the script decides; for "zh_TW" the territory does.
    const std::string_view country = rest.substr(0, rest.find_first_of("_-"));
    return FromCodes(language, country);
}

std::string SystemLanguage::Current() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string found;
        // SDL ends the list with an entry whose language is null. Languages missing from the table
        // are passed over, so "cy" followed by "fr" gives French.
        for (const SDL_Locale* l = locales; l->language && found.empty(); ++l) {
            std::string name = FromCodes(l->language, l->country ? l->country : "");
            if (name != kUnknown)
                found = std::move(name);
        }
        SDL_free(locales);
        if (!found.empty())
            return found;
    }
    // Also reached when SDL listed locales but none was known. The first variable with text
    // decides even if it names no language: LC_ALL=C gives "Unknown" although LANG is "de_DE".
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value)
            return FromLocale(value);
    }
    return std::string(kUnknown);
}

}  // namespace engine
