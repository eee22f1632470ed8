/*
 * Turns a compiler type name into a dotted, readable one and keeps the result for the next
 * request. Both public functions go through Lookup, which demangles a type on its first use,
 * splits off the simple name and stores the pair in a cache for the whole process.
 */
#include "engine/core/ClassName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace engine {
namespace {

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
    auto it = cache.find(type);
    if (it != cache.end())
        return it->second;
    Names n;
    n.full = Demangle(type.name());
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
    // For "a.B<c.D>" the dot at index 1 has depth 0 and the one inside the brackets has depth 1,
    // so cut stays 1 and the simple name is "B<c.D>". Without a dot outside brackets the full name
    // serves.
    n.simple = cut == std::string::npos ? n.full : n.full.substr(cut + 1);
    // Entries are never erased, and unordered_map keeps its elements in place when it rehashes, so
    // references handed out earlier stay valid as the cache grows.
    return cache.emplace(type, std::move(n)).first->second;
}

}  // namespace

const std::string& ClassName(const std::type_info& type) {
    return Lookup(type).full;
}
const std::string& SimpleClassName(const std::type_info& type) {
    return Lookup(type).simple;
}

}  // namespace engine
