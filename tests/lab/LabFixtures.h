#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

// The hand-made lab data in tests/lab/fixtures (made by make_fixtures.py).
inline nlohmann::json LabFixture(const std::string& name) {
    std::ifstream in(std::string(COIN_SOURCE_DIR) + "/tests/lab/fixtures/" + name,
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A missing file reads as empty text, which makes parse throw.
    return nlohmann::json::parse(text.str());
}

// Gives an empty string when the file cannot be opened.
inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The figures a report page embeds beside its data (null when it has none).
inline nlohmann::json ReportFigures(const std::string& reportPath) {
    const std::string page = ReadWhole(reportPath);
    const std::string open = "<script type=\"application/json\" id=\"lab-figures\">";
    const size_t from = page.find(open);
    if (from == std::string::npos)
        return nlohmann::json::parse("\"no figures\"");
    const size_t start = from + open.size();
    return nlohmann::json::parse(page.substr(start, page.find("</script>", start) - start), nullptr,
                                 false);
}
