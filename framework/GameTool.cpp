#include "framework/GameTool.h"

#include <utility>

#include "engine/core/Random.h"

namespace arcade {

std::vector<int> GameTool::RandomTheNum(int length) {
    std::vector<int> a(length > 0 ? static_cast<size_t>(length) : 0);
    for (int i = 0; i < length; ++i)
        a[static_cast<size_t>(i)] = i;
    for (int i = length - 1; i >= 1; --i) {
        const int j = engine::Random::Range(0, i + 1);
        std::swap(a[static_cast<size_t>(i)], a[static_cast<size_t>(j)]);
    }
    return a;
}

}  // namespace arcade
