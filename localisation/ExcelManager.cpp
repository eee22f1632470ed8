/*
 * Turns the tab-separated text table into rows indexed by LanguageType. Load hands the built-in
 * source to Parse, which splits lines and cells with LanguageTableCheck's functions, so the game
 * and the check read a source alike. A wrong header fails the whole parse, while a row of the
 * wrong length is only mended.
 */
#include "localisation/ExcelManager.h"

#include "localisation/LanguageConfig.h"
#include "localisation/LanguageTableCheck.h"

engine::Result<ExcelManager> ExcelManager::Parse(std::string_view source,
                                                 std::vector<Problem>* problems) {
    const auto lines = LanguageTableCheck::Lines(source);
    if (lines.empty())
        return engine::Error{"the text table has no header row"};
    const auto header = LanguageTableCheck::SplitCells(lines.front().second);
    // Cells are later read by number, so a swapped column would show texts in the wrong language.
    for (int c = 0; c < LanguageTypes::kCount; ++c) {
        const std::string_view want = LanguageTypes::Name(static_cast<LanguageType>(c));
        if (static_cast<int>(header.size()) <= c || header[static_cast<size_t>(c)] != want)
            return engine::Error{"line " + std::to_string(lines.front().first) +
                                 ": the header must name column " + std::to_string(c) + " \"" +
                                 std::string(want) + "\""};
    }
    ExcelManager table;
    for (size_t r = 1; r < lines.size(); ++r) {
        ExcelItem item;
        item.Items = LanguageTableCheck::SplitCells(lines[r].second);
        const size_t count = item.Items.size();
        if (count != static_cast<size_t>(LanguageTypes::kCount) && problems)
            problems->push_back(
                {lines[r].first,
                 "the row has " + std::to_string(count) + " cells of 22; " +
                     (count < 22 ? "the missing ones are empty" : "the extra ones are dropped")});
        // Done even when `problems` is null: a row of 20 cells gains two empty ones, a row of 24
        // loses its last two.
        item.Items.resize(static_cast<size_t>(LanguageTypes::kCount));
        table._dataArray.push_back(std::move(item));
    }
    return table;
}

engine::Result<ExcelManager> ExcelManager::Load(std::string_view path,
                                                std::vector<Problem>* problems) {
    if (path != kResourcePath)
        return engine::Error{"no table resource at \"" + std::string(path) + "\""};
    return Parse(kLanguageConfig, problems);
}
