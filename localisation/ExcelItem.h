#pragma once

#include <string>
#include <vector>

#include "localisation/LanguageType.h"

// One row of the text table: the key, then the text in each language, one
// string per LanguageType value in value order.
class ExcelItem {
public:
    std::vector<std::string> Items;

    // The cell of `language`; empty when the row has no such cell.
    const std::string& Cell(LanguageType language) const;
};
