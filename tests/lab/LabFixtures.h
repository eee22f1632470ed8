/*
 * Two readers for the lab tests, one parsing a named JSON fixture from the source tree and one
 * returning a file's bytes unchanged.
 */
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
