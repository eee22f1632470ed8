#pragma once

#include <string>
#include <string_view>

namespace engine {

// The 32 object layers by name; masks are bit sets of layer indices.
class Layers {
public:
    // Index of the named layer, or -1.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // Names a layer; out-of-range indices are ignored.
    static void Define(int layer, std::string name);
    static unsigned Mask(std::string_view name) {
        int l = NameToLayer(name);
        return l < 0 ? 0u : (1u << l);
    }
};

}  // namespace engine
