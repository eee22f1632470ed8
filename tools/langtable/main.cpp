// Checks the text table source and writes it as a C++ header for the game to
// build in. Any fault fails the build with the line, the column and why.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "localisation/LanguageTableCheck.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: coin_langtable TABLE.tsv OUT.h\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string source = buffer.str();
    const auto faults = LanguageTableCheck::Check(source);
    for (const auto& f : faults)
        std::fprintf(stderr, "%s:%s\n", argv[1], LanguageTableCheck::Describe(f).c_str());
    if (!faults.empty())
        return 1;
    static constexpr const char* kDelimiter = "lang_table";
    if (source.find(std::string(")") + kDelimiter + "\"") != std::string::npos) {
        std::fprintf(stderr, "%s: the table contains the header's closing mark\n", argv[1]);
        return 1;
    }
    const std::string tmp = std::string(argv[2]) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << "#pragma once\n// Generated from the text table; do not edit.\n"
            << "inline constexpr const char kLanguageConfig[] = R\"" << kDelimiter << "(" << source
            << ")" << kDelimiter << "\";\n";
        if (!out) {
            std::fprintf(stderr, "%s: cannot be written\n", tmp.c_str());
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
