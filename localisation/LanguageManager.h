#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/SingletonMono.h"
#include "localisation/ExcelItem.h"
#include "localisation/ExcelManager.h"
#include "localisation/LanguageType.h"

namespace engine::ui {
class Text;
}

// The current language and the texts of the table in it. Created on first use
// (Instance()): reads the table once, then takes the stored "CurrentLanguage"
// or, on a first start, the device's language. Main thread only.
class LanguageManager : public arcade::SingletonMono<LanguageManager> {
public:
    static constexpr std::string_view kStoreKey = "CurrentLanguage";

    // The current language; English until creation has chosen one.
    LanguageType languageKey = LanguageType::English;

    void Awake() override;

    // Makes `language` current and stores its name. Texts already built keep
    // their language. `Key` is refused with a warning.
    void SetLanguage(LanguageType language);

    // The text of `key` in the current language, else its English text, else
    // the key itself (logged). An empty key yields "" with a warning.
    std::string GetTextByKey(const std::string& key, const engine::ui::Text* text = nullptr);
    // The text of `key` in the language named `type`, without the English
    // fallback: the key itself when the row or the cell is missing, or when
    // `type` names no language (with a warning).
    std::string GetTextByKey(const std::string& key, const std::string& type);
    // GetTextByKey(key) with each "{0}", "{1}", ... replaced by its argument.
    std::string Format(const std::string& key, std::initializer_list<std::string> args);
    std::string Format(const std::string& key, const std::vector<std::string>& args);

    // The first-start language for a system language as engine::SystemLanguage
    // names it; English for any language without a column of its own.
    static LanguageType DefaultFor(std::string_view systemLanguage);

    // The rows in use, by key (first row of a key wins).
    size_t RowCount() const { return _dicLanguageManager.size(); }

    // For tests: the table and the system language the next created manager
    // uses (nullopt / empty: the built-in table, the device's language).
    static void UseTable(std::optional<ExcelManager> table);
    static void UseSystemLanguage(std::function<std::string()> source);
    // Destroys the current manager at once, so the next use creates another.
    static void ResetInstance();

private:
    const ExcelItem* Row(const std::string& key) const;

    std::unordered_map<std::string, ExcelItem> _dicLanguageManager;
    static inline std::optional<ExcelManager> tableOverride_;
    static inline std::function<std::string()> systemLanguage_;
};
