#pragma once

#include <string>
#include <vector>

#include "localisation/ExcelManager.h"
#include "localisation/LanguageManager.h"
#include "services/core/ServicesLog.h"
#include "support/GameFixture.h"

namespace testsupport {

// A table source: the header, then one line per row given as key and
// (language, text) cells; the other cells empty.
struct TableRow {
    std::string key;
    std::vector<std::pair<LanguageType, std::string>> cells;
};

inline std::string TableSource(const std::vector<TableRow>& rows) {
    std::string out;
    for (int c = 0; c < LanguageTypes::kCount; ++c)
        out += (c ? "\t" : "") + std::string(LanguageTypes::Name(static_cast<LanguageType>(c)));
    out += "\n";
    for (const TableRow& r : rows) {
        std::vector<std::string> cells(LanguageTypes::kCount);
        cells[0] = r.key;
        for (const auto& [language, text] : r.cells)
            cells[static_cast<size_t>(language)] = text;
        for (size_t c = 0; c < cells.size(); ++c)
            out += (c ? "\t" : "") + cells[c];
        out += "\n";
    }
    return out;
}

// GameFixture with the services log written and a fresh language manager
// for each test, on a table and system language the test chooses.
class LanguageFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ServicesLog::SetDevelopment(true);
        LanguageManager::UseSystemLanguage([this] { return systemLanguage; });
    }
    void TearDown() override {
        LanguageManager::ResetInstance();
        LanguageManager::UseTable(std::nullopt);
        LanguageManager::UseSystemLanguage(nullptr);
        ServicesLog::SetDevelopment(false);
        engine::Log::SetEnabled(true);
        GameFixture::TearDown();
    }
    void UseRows(const std::vector<TableRow>& rows) {
        auto table = ExcelManager::Parse(TableSource(rows));
        ASSERT_TRUE(table.ok()) << table.error().message;
        LanguageManager::UseTable(std::move(table).value());
    }
    // A new manager, as after a restart.
    LanguageManager& Restart() {
        LanguageManager::ResetInstance();
        return *LanguageManager::Instance();
    }

    // Whether the services debug log received exactly `line`.
    bool DebugLogged(const std::string& line) const {
        for (const auto& l : logs)
            if (l.level == engine::LogLevel::Debug && l.text == line)
                return true;
        return false;
    }

    std::string systemLanguage = "English";
};

}  // namespace testsupport
