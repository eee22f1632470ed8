// The native side of the browser build's checks: writes what Probe.cpp
// computes, for tests/web/web-checks.mjs to compare with the page's text.
//
//   coin_webprobe compat|breaks
#include <cstdio>
#include <string_view>

#include "web/check/Probe.h"

int main(int argc, char** argv) {
    const std::string_view what = argc == 2 ? argv[1] : "";
    if (what != "compat" && what != "breaks") {
        std::fprintf(stderr, "usage: coin_webprobe compat|breaks\n");
        return 2;
    }
    const std::string text = what == "compat" ? webcheck::CompatProbe() : webcheck::LineBreaks();
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
