#pragma once

#include <string>

namespace webcheck {

// What the coroutine, bit_cast and floating-point to_chars/from_chars code of
// this build writes for a fixed set of inputs, one result a line. The browser
// build and the native build must write the same text.
std::string CompatProbe();

// Where every text of the language table may wrap, in its own language: one
// line a cell ("key<TAB>language<TAB>code point positions"). The same for
// both builds when their line breaking agrees.
std::string LineBreaks();

}  // namespace webcheck
