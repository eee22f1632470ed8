#include <iostream>
#include <string>
#include <vector>

#include "lab/OddsCommand.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "odds")
        return OddsCommand::Main({args.begin() + 1, args.end()}, std::cout, std::cerr);
    std::cerr << "usage: coinpusher-lab odds --draws N --seed S --out DIR\n";
    return 2;
}
