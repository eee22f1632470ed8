#include "engine/core/ClassName.h"

#include <cxxabi.h>

#include <cassert>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace engine {
namespace {

// The last row is an end mark so that the table may be empty.
constexpr StoredName kRows[] = {
#include "engine/core/StoredNames.inc"
    {"", ""},
};
constexpr std::span<const StoredName> kTable(kRows, std::size(kRows) - 1);

struct Fault {
    const char* what = nullptr;
    std::string_view name;
};

constexpr Fault FindFault(std::span<const StoredName> rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].cxx.empty() || rows[i].stored.empty())
            return {"a row has an empty name", rows[i].cxx};
        if (i > 0 && !(rows[i - 1].cxx < rows[i].cxx))
            return {"rows are not sorted by C++ name, or one is given twice", rows[i].cxx};
        for (size_t j = 0; j < rows.size(); ++j) {
            if (j != i && rows[j].stored == rows[i].stored)
                return {"two classes are stored under one name", rows[i].stored};
            // A class renamed to another's old name would be read back as
            // that other class.
            if (rows[j].cxx == rows[i].stored)
                return {"a stored name is also a C++ name", rows[i].stored};
        }
    }
    return {};
}
static_assert(FindFault(kTable).what == nullptr, "engine/core/StoredNames.inc is unsound");

constexpr bool IsIdentChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string Demangle(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer must be released with free,
    // not delete.
    std::unique_ptr<char, void (*)(void*)> out(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // If demangling fails, the raw name is used, so a type still gets a name.
    std::string name = (status == 0 && out) ? out.get() : mangled;
    std::string dotted;
    dotted.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

struct Names {
    std::string full;
    std::string simple;
};

const Names& Lookup(const std::type_info& type) {
    static std::unordered_map<std::type_index, Names> cache;
    // Stored name -> C++ name, to catch two classes sharing a stored name.
    [[maybe_unused]] static std::unordered_map<std::string, std::string> owners;
    auto it = cache.find(type);
    if (it != cache.end())
        return it->second;
    Names n;
    const std::string cxx = Demangle(type.name());
    n.full = detail::ApplyStoredNames(cxx, kTable);
#ifndef NDEBUG
    // Equal C++ names (classes of one name in two anonymous namespaces) are
    // not a clash of stored names.
    const auto [owner, fresh] = owners.emplace(n.full, cxx);
    assert((fresh || owner->second == cxx) && "two classes share a stored name");
#endif
    // Template arguments may contain dots; the simple name ends at the last
    // dot outside angle brackets.
    int depth = 0;
    size_t cut = std::string::npos;
    for (size_t i = 0; i < n.full.size(); ++i) {
        char c = n.full[i];
        if (c == '<')
            ++depth;
        if (c == '>')
            --depth;
        if (c == '.' && depth == 0)
            cut = i;
    }
    n.simple = cut == std::string::npos ? n.full : n.full.substr(cut + 1);
    return cache.emplace(type, std::move(n)).first->second;
}

}  // namespace

const std::string& ClassName(const std::type_info& type) {
    return Lookup(type).full;
}
const std::string& SimpleClassName(const std::type_info& type) {
    return Lookup(type).simple;
}

std::span<const StoredName> StoredNames() {
    return kTable;
}

namespace detail {

std::string ApplyStoredNames(std::string_view dotted, std::span<const StoredName> rows) {
    std::string out;
    out.reserve(dotted.size());
    size_t i = 0;
    while (i < dotted.size()) {
        if (!IsIdentChar(dotted[i])) {
            out += dotted[i++];
            continue;
        }
        size_t end = i;
        while (end < dotted.size() && IsIdentChar(dotted[end]))
            ++end;
        const std::string_view word = dotted.substr(i, end - i);
        const StoredName* row = nullptr;
        for (const StoredName& r : rows) {
            if (r.cxx == word) {
                row = &r;
                break;
            }
        }
        out += row ? row->stored : word;
        i = end;
    }
    return out;
}

std::string StoredNamesFault(std::span<const StoredName> rows) {
    const Fault f = FindFault(rows);
    if (!f.what)
        return {};
    return std::string(f.what) + ": " + std::string(f.name);
}

}  // namespace detail

}  // namespace engine
