#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Template.h"

namespace engine {

// Templates registered under resource paths such as "Prefabs/Game/Vo_Coin".
// Registration happens at start-up; the registry lives for the process.
class Resources {
public:
    // Registers (or replaces) the template at `path`.
    static const Template& Register(std::string path, Template::Build build);
    // The template at `path`, or null.
    static const Template* Load(std::string_view path);
    // Every template directly or indirectly under `folder`, in registration order.
    static std::vector<const Template*> LoadAll(std::string_view folder);
    static void Clear();
};

}  // namespace engine
