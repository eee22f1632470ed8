#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// The namespace-qualified class name with "." between the parts, e.g.
// "Zorl.TipsPanel" for Zorl::TipsPanel. Pools, pages and saved pieces are
// named this way. The result is cached per type.
const std::string& ClassName(const std::type_info& type);

// The class name without its namespace, e.g. "TipsPanel".
const std::string& SimpleClassName(const std::type_info& type);

template <typename T>
const std::string& ClassNameOf() {
    return ClassName(typeid(T));
}

template <typename T>
const std::string& SimpleClassNameOf() {
    return SimpleClassName(typeid(T));
}

}  // namespace engine
