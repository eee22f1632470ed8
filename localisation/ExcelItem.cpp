/*
 * Maps a language to its cell; out-of-range lookups share one static empty string.
 */
#include "localisation/ExcelItem.h"

const std::string& ExcelItem::Cell(LanguageType language) const {
    static const std::string empty;
    const auto i = static_cast<size_t>(language);
    return i < Items.size() ? Items[i] : empty;
}
