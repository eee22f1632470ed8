#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "localisation/ExcelManager.h"
#include "localisation/LanguageManager.h"
#include "localisation/LanguageText.h"

namespace testsupport {

// Whether `text` is what the table's `cell` gives with some argument in each
// of its "{n}" places.
inline bool MatchesPattern(const std::string& cell, const std::string& text) {
    std::vector<std::string> pieces{""};
    for (size_t i = 0; i < cell.size();) {
        if (cell[i] == '{') {
            const size_t close = cell.find('}', i);
            if (close != std::string::npos && close > i + 1 &&
                cell.find_first_not_of("0123456789", i + 1) == close) {
                pieces.emplace_back();
                i = close + 1;
                continue;
            }
        }
        pieces.back() += cell[i++];
    }
    if (pieces.size() == 1)
        return cell == text;
    if (text.rfind(pieces.front(), 0) != 0)
        return false;
    size_t at = pieces.front().size();
    for (size_t p = 1; p + 1 < pieces.size(); ++p) {
        // Each argument is at least one character.
        const size_t found = pieces[p].empty() ? at + 1 : text.find(pieces[p], at + 1);
        if (found == std::string::npos)
            return false;
        at = found + pieces[p].size();
    }
    const std::string& last = pieces.back();
    return text.size() >= at + 1 + last.size() &&
           text.compare(text.size() - last.size(), last.size(), last) == 0;
}

// Whether `text` holds no word: digits, signs and emoji only, an "x" by a
// number ("x2", "X0") or a lone "X" (a close mark) included.
inline bool HasNoWord(const std::string& text) {
    auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter)
            continue;
        const bool times =
            (c == 'x' || c == 'X') && (text.size() == 1 || digit(i + 1) || (i > 0 && digit(i - 1)));
        if (!times)
            return false;
    }
    return true;
}

// Checks each Text shown under `root` (active in the hierarchy) in the
// current language: a keyed text reads its row's own cell of the language
// (so it is translated, not fallen back to English); any other text is
// either no word at all or one of the table's texts of the language, a
// pattern's arguments filled in. Returns how many texts were keyed.
inline int ExpectTextsFromTable(engine::GameObject* root, const std::string& where) {
    static const ExcelManager table = [] {
        auto loaded = ExcelManager::Load(ExcelManager::kResourcePath);
        return loaded.ok() ? std::move(loaded).value() : ExcelManager{};
    }();
    EXPECT_FALSE(table._dataArray.empty());
    LanguageManager* manager = LanguageManager::Instance();
    const LanguageType language = manager->languageKey;
    auto row = [&](const std::string& key) -> const ExcelItem* {
        for (const ExcelItem& r : table._dataArray)
            if (!r.Items.empty() && r.Items[0] == key)
                return &r;
        return nullptr;
    };
    int keyed = 0;
    for (engine::ui::Text* text : root->GetComponentsInChildren<engine::ui::Text>()) {
        if (!text->gameObject()->activeInHierarchy())
            continue;
        const std::string& shown = text->text();
        const std::string name = text->gameObject()->name();
        const LanguageText* lt = text->gameObject()->GetComponent<LanguageText>();
        if (lt && !lt->LanguageKey.empty()) {
            ++keyed;
            const ExcelItem* r = row(lt->LanguageKey);
            if (!r) {
                ADD_FAILURE() << where << ": " << name << " is keyed by \"" << lt->LanguageKey
                              << "\", which the table does not have";
                continue;
            }
            EXPECT_FALSE(r->Cell(language).empty())
                << where << ": \"" << lt->LanguageKey << "\" has no translation";
            EXPECT_EQ(shown, r->Cell(language)) << where << ": " << name;
            continue;
        }
        if (shown.empty() || HasNoWord(shown))
            continue;
        bool found = false;
        for (const ExcelItem& r : table._dataArray)
            if (!r.Cell(language).empty() && MatchesPattern(r.Cell(language), shown)) {
                found = true;
                break;
            }
        EXPECT_TRUE(found) << where << ": " << name << " shows \"" << shown
                           << "\", which is no text of the table in this language";
    }
    return keyed;
}

}  // namespace testsupport
