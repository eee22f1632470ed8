#pragma once

#include <cstdint>

namespace engine {

// A mesh held by the MeshLibrary. Zero is no mesh.
struct MeshId {
    uint32_t value = 0;
    bool valid() const { return value != 0; }
    bool operator==(const MeshId&) const = default;
    auto operator<=>(const MeshId&) const = default;
};

}  // namespace engine
