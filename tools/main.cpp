/*
 * Hands the arguments after the program name to ConfigTool::Run and returns its result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/ConfigTool.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return ConfigTool::Run(args, std::cin, std::cout, std::cerr);
}
