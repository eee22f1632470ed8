#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "localisation/ExcelItem.h"

// The text table resource: its rows in table order. The table's source is a
// tab-separated UTF-8 text with a header row naming the 22 columns; in a cell
// "\n" stands for a line break and "\\" for a backslash. Lines starting with
// '#' and blank lines are skipped.
class ExcelManager {
public:
    std::vector<ExcelItem> _dataArray;

    // The one resource the game ships.
    static constexpr std::string_view kResourcePath = "DataAssets/LanguageConfig";

    // A row the parser had to mend, by its 1-based line in the source.
    struct Problem {
        int line = 0;
        std::string reason;
    };

    // Rows of `source` after its header. A row with too few cells is kept with
    // the missing cells empty, a row with too many loses the extra ones; both
    // are reported in `problems`. Fails only when the header is missing or
    // does not name the 22 columns in order.
    static engine::Result<ExcelManager> Parse(std::string_view source,
                                              std::vector<Problem>* problems = nullptr);
    // The table built into the game at `path`; fails for any other path.
    static engine::Result<ExcelManager> Load(std::string_view path,
                                             std::vector<Problem>* problems = nullptr);
};
