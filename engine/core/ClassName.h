#pragma once

#include <span>
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

// The namespace-qualified class name with "." between the parts, e.g.
// "Zorl.TipsPanel" for arcade::TipsPanel. Pools, pages and saved pieces are
// named this way. A class or namespace renamed after its name was first
// written keeps its old name here (see StoredNames()). The result is cached
// per type.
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

// One identifier of a class or namespace whose stored name differs from its
// C++ name: saves, store keys, pools, pages, scripts and analytics see
// `stored`.
struct StoredName {
    std::string_view cxx;
    std::string_view stored;
};

// Every renamed class and namespace, sorted by C++ name.
std::span<const StoredName> StoredNames();

namespace detail {

// `dotted` (a demangled name with "." between its parts) with every
// identifier that has a row in `rows` replaced by its stored name.
std::string ApplyStoredNames(std::string_view dotted, std::span<const StoredName> rows);

// Why `rows` cannot be used, or empty: a name given twice, two classes stored
// under one name, a stored name that is another row's C++ name, rows out of
// order or an empty name.
std::string StoredNamesFault(std::span<const StoredName> rows);

}  // namespace detail

}  // namespace engine
