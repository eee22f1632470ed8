/*
 * Splits the text table source into numbered lines and unescaped cells, and collects the faults
 * found in them. Lines and SplitCells also serve ExcelManager::Parse, so a change to either alters
 * the texts the game loads. Check takes the header first and then each row; a wrong cell count or
 * invalid UTF-8 ends the checks of that row, but not of the table.
 */
#include "localisation/LanguageTableCheck.h"

#include <algorithm>
#include <set>

#include "localisation/LanguageType.h"

std::vector<std::pair<int, std::string_view>> LanguageTableCheck::Lines(std::string_view source) {
    std::vector<std::pair<int, std::string_view>> out;
    int number = 0;
    size_t start = 0;
    // With `<=`, an empty source or the empty piece after a final newline still passes through
    // once; it counts as blank and is dropped.
    while (start <= source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string_view::npos)
            end = source.size();
        std::string_view line = source.substr(start, end - start);
        // Counted before any line is left out, so the numbers match the source as an editor shows
        // it.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Tested first because front() must not be called on an empty view.
        const bool blank = line.find_first_not_of(" \t") == std::string_view::npos;
        if (!blank && line.front() != '#')
            out.emplace_back(number, line);
        if (end == source.size())
            break;
        start = end + 1;
    }
    return out;
}

std::vector<std::string> LanguageTableCheck::SplitCells(std::string_view line) {
    // Begins with one cell, so n tabs give n + 1 cells and a trailing tab gives an empty last
    // cell.
    std::vector<std::string> cells(1);
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            cells.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            // Consumes the escaped character, so two backslashes followed by an n give a backslash
            // and an n, not a line break. An unknown escape yields the character itself, and a
            // lone backslash ending the line is kept.
            const char n = line[++i];
            cells.back() += n == 'n' ? '\n' : n == 't' ? '\t' : n;
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

std::vector<std::string> LanguageTableCheck::Markers(std::string_view text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            size_t j = i + 1;
            while (j < text.size() && text[j] >= '0' && text[j] <= '9')
                ++j;
            // At least one digit is needed: "{12}" is a marker, while "{}" and "{x}" are plain
            // text.
            if (j > i + 1 && j < text.size() && text[j] == '}') {
                out.emplace_back(text.substr(i, j - i + 1));
                i = j;
            }
        } else if (text.substr(i, 7) == "<color=") {
            const size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                out.emplace_back(text.substr(i, close - i + 1));
                i = close;
            }
        } else if (text.substr(i, 8) == "</color>") {
            out.emplace_back("</color>");
            // Together with the loop's own step this passes all 8 characters of the tag.
            i += 7;
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool LanguageTableCheck::ValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            // The lead byte tells how many continuation bytes follow and holds the top bits of the
            // code point; each continuation byte adds six more.
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Refuses a sequence cut off by the end of the text before the loop below could read past
        // it.
        if (i + static_cast<size_t>(extra) >= text.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // The bytes C0 80 decode to 0, below the minimum of 0x80 for a two-byte form, and are
        // refused as overlong.
        if (cp < kMin[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

std::vector<LanguageTableCheck::Fault> LanguageTableCheck::Check(std::string_view source) {
    std::vector<Fault> faults;
    const auto lines = Lines(source);
    if (lines.empty()) {
        faults.push_back({1, "Key", "the table has no header row"});
        return faults;
    }
    const auto header = SplitCells(lines.front().second);
    // Unlike ExcelManager::Parse, this goes on after a wrong column, so one run reports the other
    // columns and the rows too.
    for (int c = 0; c < LanguageTypes::kCount; ++c) {
        const std::string_view want = LanguageTypes::Name(static_cast<LanguageType>(c));
        if (static_cast<int>(header.size()) <= c || header[static_cast<size_t>(c)] != want)
            faults.push_back({lines.front().first, std::string(want),
                              "the header must name column " + std::to_string(c) + " \"" +
                                  std::string(want) + "\""});
    }
    if (static_cast<int>(header.size()) > LanguageTypes::kCount)
        faults.push_back({lines.front().first, "Key", "the header has more than 22 columns"});

    std::set<std::string> keys;
    const size_t english = static_cast<size_t>(LanguageType::English);
    for (size_t r = 1; r < lines.size(); ++r) {
        const int line = lines[r].first;
        const auto cells = SplitCells(lines[r].second);
        if (cells.size() != static_cast<size_t>(LanguageTypes::kCount)) {
            faults.push_back(
                {line, "Key",
                 "the row has " + std::to_string(cells.size()) + " cells; every row has 22"});
            // With a wrong count, cells can no longer be matched to their columns.
            continue;
        }
        bool utf8 = true;
        for (size_t c = 0; c < cells.size(); ++c)
            if (!ValidUtf8(cells[c])) {
                faults.push_back({line,
                                  std::string(LanguageTypes::Name(static_cast<LanguageType>(c))),
                                  "the cell is not valid UTF-8"});
                utf8 = false;
            }
        if (!utf8)
            continue;
        const std::string& key = cells[0];
        // An empty key never enters the set, so a second one is reported as empty, not as
        // repeated.
        if (key.empty() || key.find_first_not_of(" ") == std::string::npos)
            faults.push_back({line, "Key", "the key is empty"});
        else if (!keys.insert(key).second)
            faults.push_back({line, "Key", "the key \"" + key + "\" is already used above"});
        if (cells[english].empty())
            faults.push_back(
                {line, "English", "the English cell is empty; it is every row's fallback"});
        const auto want = Markers(cells[english]);
        for (size_t c = 1; c < cells.size(); ++c) {
            if (c == english || cells[c].empty())
                continue;
            const auto have = Markers(cells[c]);
            // Compares counts and not positions: an English cell with "{0}" twice needs it twice
            // in the translation, in any order, and extra markers pass. The break limits the
            // report to one marker a cell.
            for (const std::string& m : want)
                if (std::count(have.begin(), have.end(), m) <
                    std::count(want.begin(), want.end(), m)) {
                    faults.push_back(
                        {line, std::string(LanguageTypes::Name(static_cast<LanguageType>(c))),
                         "the translation lacks \"" + m + "\" of its English cell"});
                    break;
                }
        }
    }
    return faults;
}

std::string LanguageTableCheck::Describe(const Fault& fault) {
    return std::to_string(fault.line) + ": column " + fault.column + ": " + fault.reason;
}
