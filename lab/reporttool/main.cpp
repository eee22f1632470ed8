// coinpusher-lab-report DATA.json DIR: writes DIR/report.html from a lab data
// file, to look at a run's data again after the page has changed.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "lab/LabReport.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: coinpusher-lab-report DATA.json DIR\n"
                     "Writes DIR/report.html from the lab's data.json.\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "coinpusher-lab-report: cannot read " << argv[1] << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json data = nlohmann::json::parse(text.str(), nullptr, false);
    if (data.is_discarded()) {
        std::cerr << "coinpusher-lab-report: " << argv[1] << " is not valid JSON\n";
        return 2;
    }
    if (engine::Status s = LabReport::Write(argv[2], data); !s) {
        std::cerr << "coinpusher-lab-report: " << s.error().message << "\n";
        return 1;
    }
    std::cout << argv[2] << "/report.html\n";
    return 0;
}
