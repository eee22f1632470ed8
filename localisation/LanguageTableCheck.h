#pragma once

#include <string>
#include <string_view>
#include <vector>

// The build's check of the text table source (see ExcelManager for its
// format): every fault it finds, each naming the line, the column and why.
class LanguageTableCheck {
public:
    struct Fault {
        int line = 0;
        std::string column;
        std::string reason;
    };

    // Faults: a header that does not name the 22 columns in order, a row with
    // another number of cells, a cell that is not valid UTF-8, an empty or
    // repeated key, a translation that lacks a placeholder ("{0}") or a colour
    // tag ("<color=#rrggbb>", "</color>") of its English cell. Empty
    // translations are allowed: they fall back to English.
    static std::vector<Fault> Check(std::string_view source);
    // "LINE: column COLUMN: REASON".
    static std::string Describe(const Fault& fault);

    // One source line split at tabs, each cell unescaped ("\n", "\\", "\t").
    static std::vector<std::string> SplitCells(std::string_view line);
    // Lines with their 1-based numbers, blank and '#' lines left out; a
    // trailing '\r' is dropped.
    static std::vector<std::pair<int, std::string_view>> Lines(std::string_view source);
    // The placeholders and colour tags of `text`, sorted.
    static std::vector<std::string> Markers(std::string_view text);
    static bool ValidUtf8(std::string_view text);
};
