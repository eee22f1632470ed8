#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "localisation/ExcelManager.h"
#include "localisation/LanguageText.h"
#include "localisation/LanguageType.h"

namespace testsupport {

// The built-in table's texts in one language, to tell a text a page took
// from the table from one written into its template. A text passes when it
// has no word (digits, signs, emoji, a lone letter such as the "x" of "x5")
// or when it is a cell of the language (English where the cell is empty),
// each {n} of the cell filled by a text without words or by another cell.
class PageTableTexts {
public:
    explicit PageTableTexts(LanguageType language) : language_(language) {
        auto table = ExcelManager::Load(ExcelManager::kResourcePath);
        if (!table.ok()) {
            ADD_FAILURE() << "the built-in table does not load: " << table.error().message;
            return;
        }
        for (const ExcelItem& row : table.value()._dataArray) {
            std::string cell = row.Cell(language);
            if (cell.empty())
                cell = row.Cell(LanguageType::English);
            if (!row.Items.empty() && !row.Items[0].empty())
                rows_.emplace(row.Items[0], row.Cell(language));
            cells_.push_back(cell);
        }
    }

    // Whether `text` has a word: two Latin letters in a row.
    static bool HasWord(std::string_view text) {
        int run = 0;
        for (const char c : text) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            run = letter ? run + 1 : 0;
            if (run >= 2)
                return true;
        }
        return false;
    }

    bool Has(std::string_view text) const { return Has(text, 1); }

    // Fails for each text under `root`, shown or not, that has a word but is
    // not from the table, and for each keyed text whose key the table lacks.
    // Returns how many texts under `root` carry a key.
    int ExpectAllFromTable(engine::GameObject* root, const std::string& page) const {
        int keyed = 0;
        for (engine::ui::Text* text : root->GetComponentsInChildren<engine::ui::Text>(true))
            keyed += Expect(*text, page, false);
        return keyed;
    }

    // For the texts shown under `root`, stricter: a keyed text, in any script,
    // is its own row's translation in the language (not English standing in
    // for an empty cell), a pattern's places filled, or another row's.
    // Returns how many shown texts carry a key.
    int ExpectShownFromTable(engine::GameObject* root, const std::string& page) const {
        int keyed = 0;
        for (engine::ui::Text* text : root->GetComponentsInChildren<engine::ui::Text>())
            if (text->gameObject()->activeInHierarchy())
                keyed += Expect(*text, page, true);
        return keyed;
    }

private:
    // Checks one text; returns 1 when it carries a key.
    int Expect(const engine::ui::Text& text, const std::string& page, bool ownRow) const {
        const std::string name(LanguageTypes::Name(language_));
        const auto* lt = text.gameObject()->GetComponent<LanguageText>();
        const std::string where = page + "/" + text.gameObject()->name();
        if (HasWord(text.text())) {
            EXPECT_TRUE(Has(text.text())) << where << " shows \"" << text.text() << "\" in " << name
                                          << ", which is no text of the table in that language";
        }
        if (!lt || lt->LanguageKey.empty())
            return 0;
        EXPECT_NE(text.text(), lt->LanguageKey)
            << where << ": the table has no row " << lt->LanguageKey;
        const auto row = rows_.find(lt->LanguageKey);
        if (ownRow && row != rows_.end()) {
            EXPECT_FALSE(row->second.empty())
                << where << ": " << lt->LanguageKey << " has no " << name << " translation";
            // A page may write another row over its template's (the loading
            // page's "Loading..." becomes the video's "Show Ad...").
            EXPECT_TRUE(Match(row->second, 0, text.text(), 0, 1) || Has(text.text()))
                << where << " shows \"" << text.text() << "\", neither " << lt->LanguageKey << "'s "
                << name << " text \"" << row->second << "\" nor another";
        }
        return 1;
    }

    bool Has(std::string_view text, int depth) const {
        for (const std::string& cell : cells_)
            if (Match(cell, 0, text, 0, depth))
                return true;
        return false;
    }

    // The end of a "{n}" at `at`, or `at` when there is none.
    static size_t PlaceholderEnd(std::string_view s, size_t at) {
        if (at >= s.size() || s[at] != '{')
            return at;
        size_t i = at + 1;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i > at + 1 && i < s.size() && s[i] == '}' ? i + 1 : at;
    }

    bool Match(std::string_view cell, size_t c, std::string_view text, size_t t, int depth) const {
        if (c == cell.size())
            return t == text.size();
        if (const size_t end = PlaceholderEnd(cell, c); end != c) {
            for (size_t e = t + 1; e <= text.size(); ++e) {
                const std::string_view arg = text.substr(t, e - t);
                const bool fits = !HasWord(arg) || (depth > 0 && Has(arg, depth - 1));
                if (fits && Match(cell, end, text, e, depth))
                    return true;
            }
            return false;
        }
        return t < text.size() && cell[c] == text[t] && Match(cell, c + 1, text, t + 1, depth);
    }

    LanguageType language_;
    std::vector<std::string> cells_;
    std::map<std::string, std::string> rows_;
};

}  // namespace testsupport
