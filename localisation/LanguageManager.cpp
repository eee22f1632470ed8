#include "localisation/LanguageManager.h"

#include "engine/core/Log.h"
#include "engine/device/SystemLanguage.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"
#include "services/core/ServicesLog.h"

void LanguageManager::Awake() {
    std::vector<ExcelManager::Problem> problems;
    engine::Result<ExcelManager> table =
        tableOverride_ ? engine::Result<ExcelManager>(*tableOverride_)
                       : ExcelManager::Load(ExcelManager::kResourcePath, &problems);
    if (!table)
        engine::Log::Error("LanguageManager: " + table.error().message +
                           "; every text shows its key");
    for (const auto& p : problems)
        engine::Log::Warning("LanguageManager: text table line " + std::to_string(p.line) + ": " +
                             p.reason);
    if (table)
        for (const ExcelItem& row : table.value()._dataArray)
            _dicLanguageManager.try_emplace(row.Cell(LanguageType::Key), row);

    engine::KeyValueStore& prefs = engine::Storage::Prefs();
    if (prefs.HasKey(kStoreKey)) {
        const std::string stored = prefs.GetString(kStoreKey);
        const auto parsed = LanguageTypes::Parse(stored);
        if (parsed && *parsed != LanguageType::Key) {
            languageKey = *parsed;
            return;
        }
        // Not a name SetLanguage writes: chosen again as on a first start,
        // with what was stored kept aside as it was.
        const std::string aside = std::string(kStoreKey) + ".unreadable";
        std::string kept = "kept under " + aside;
        if (!prefs.SameValue(aside, kStoreKey))
            if (engine::Status s = prefs.CopyKey(kStoreKey, aside); !s)
                kept = "not kept aside: " + s.error().message;
        engine::Log::Warning("LanguageManager: stored \"CurrentLanguage\" " +
                             prefs.ShownValue(kStoreKey) + " is not a language (" + kept +
                             "); the device's language replaces it");
    }
    const std::string system =
        systemLanguage_ ? systemLanguage_() : engine::SystemLanguage::Current();
    SetLanguage(DefaultFor(system));
}

void LanguageManager::SetLanguage(LanguageType language) {
    const std::string_view name = LanguageTypes::Name(language);
    if (language == LanguageType::Key || name.empty()) {
        engine::Log::Warning("LanguageManager: SetLanguage of a value that is no language ignored");
        return;
    }
    ServicesLog::Instance().L("SetLanguage " + std::string(name));
    languageKey = language;
    if (engine::Status s = engine::Storage::Prefs().SetString(kStoreKey, name); !s)
        engine::Log::Warning("LanguageManager: the language choice was not stored: " +
                             s.error().message);
}

// The pointer leads into the map, which only Awake fills, so it stays good for the manager's
// lifetime.
const ExcelItem* LanguageManager::Row(const std::string& key) const {
    auto it = _dicLanguageManager.find(key);
    return it == _dicLanguageManager.end() ? nullptr : &it->second;
}

std::string LanguageManager::GetTextByKey(const std::string& key, const engine::ui::Text*) {
    if (key.empty()) {
        engine::Log::Warning("LanguageManager: a text was asked for with an empty key");
        return key;
    }
    const ExcelItem* row = Row(key);
    std::string result = row ? row->Cell(languageKey) : key;
    if (result.empty() && row)
        result = row->Cell(LanguageType::English);
    if (result.empty()) {
        ServicesLog::Instance().L(key + " Language is null or empty!");
        return key;
    }
    return result;
}

std::string LanguageManager::GetTextByKey(const std::string& key, const std::string& type) {
    const auto language = LanguageTypes::Parse(type);
    if (!language || *language == LanguageType::Key) {
        engine::Log::Warning("LanguageManager: \"" + type + "\" is not a language; \"" + key +
                             "\" shows its key");
        return key;
    }
    const ExcelItem* row = Row(key);
    if (!row)
        return key;
    const std::string& cell = row->Cell(*language);
    if (cell.empty()) {
        ServicesLog::Instance().L(key + " Language is null or empty!");
        return key;
    }
    return cell;
}

std::string LanguageManager::Format(const std::string& key,
                                    std::initializer_list<std::string> args) {
    return Format(key, std::vector<std::string>(args));
}

std::string LanguageManager::Format(const std::string& key, const std::vector<std::string>& args) {
    std::string text = GetTextByKey(key);
    size_t index = 0;
    for (const std::string& arg : args) {
        const std::string mark = "{" + std::to_string(index++) + "}";
        // The search resumes behind the inserted text, so an argument that contains its own mark
        // is not replaced endlessly. With "3" and "10", "{0}/{1}" becomes "3/{1}" and then "3/10".
        for (size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + arg.size()))
            text.replace(at, mark.size(), arg);
    }
    return text;
}

LanguageType LanguageManager::DefaultFor(std::string_view system) {
    struct Entry {
        std::string_view system;
        LanguageType language;
    };
    static constexpr Entry kTable[] = {
        {"Arabic", LanguageType::Arabic},
        {"Chinese", LanguageType::ChineseSimplified},
        {"ChineseSimplified", LanguageType::ChineseSimplified},
        {"ChineseTraditional", LanguageType::ChineseTraditional},
        {"French", LanguageType::French},
        {"German", LanguageType::German},
        {"Indonesian", LanguageType::Indonesian},
        {"Italian", LanguageType::Italian},
        {"Japanese", LanguageType::Japanese},
        {"Korean", LanguageType::Korean},
        {"Portuguese", LanguageType::Portugal},
        {"Russian", LanguageType::Russian},
        {"Spanish", LanguageType::Spanish},
        {"Thai", LanguageType::Thai},
        {"Turkish", LanguageType::Turkish},
        {"Vietnamese", LanguageType::Vietnam},
        {"Hindi", LanguageType::Hindi},
    };
    // Names must match exactly. Plain "Chinese" gives the simplified column, and a name outside
    // the table, such as "Dutch", drops through to English.
    for (const Entry& e : kTable)
        if (e.system == system)
            return e.language;
    return LanguageType::English;
}

// An existing manager keeps the rows it has loaded; call ResetInstance to have the new table read.
void LanguageManager::UseTable(std::optional<ExcelManager> table) {
    tableOverride_ = std::move(table);
}

// Consulted only when no usable language is stored, so a stored choice hides it.
void LanguageManager::UseSystemLanguage(std::function<std::string()> source) {
    systemLanguage_ = std::move(source);
}

// Takes the whole game object down with the manager. The stored language and the overrides remain
// and shape the next one.
void LanguageManager::ResetInstance() {
    if (LanguageManager* held = Existing())
        engine::World::Main().DestroyImmediate(held->gameObject());
}
