#pragma once

#include <vector>

namespace arcade {

class GameTool {
public:
    // A uniformly random permutation of 0 .. length-1 (Fisher-Yates from the
    // back), drawing length-1 integers from the shared generator. Empty for a
    // length of 0 or less.
    static std::vector<int> RandomTheNum(int length);
};

}  // namespace arcade
