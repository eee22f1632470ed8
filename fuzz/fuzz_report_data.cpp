// The report tool's data.json: any bytes are refused or give a page in which
// the data cannot end the inlined script or open a comment.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lab/LabReport.h"

namespace {

size_t Count(std::string_view page, std::string_view what) {
    size_t n = 0;
    for (size_t at = page.find(what); at != std::string_view::npos; at = page.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string plain = [] {
        auto page =
            LabReport::Render(nlohmann::json{{"kind", "play"}, {"runs", nlohmann::json::array()}});
        return page.ok() ? page.value() : std::string();
    }();
    if (plain.empty())
        std::abort();
    static const size_t closings = Count(plain, "</script");
    static const size_t comments = Count(plain, "<!--");

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded())
        return 0;
    auto page = LabReport::Render(doc);
    if (!page.ok())
        return 0;
    std::string lower = page.value();
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (Count(lower, "</script") != closings || Count(page.value(), "<!--") != comments)
        std::abort();
    return 0;
}
