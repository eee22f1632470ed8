#pragma once

#include <map>
#include <string>
#include <string_view>

// Decodes the property texts the native ad layer sends.
class NativeAdProperties {
public:
    // Lines separated by '\n', each key "=" value split at the first "=".
    // Lines without "=" or starting with "=" are ignored; the first value of a
    // repeated key counts; values may be empty. Empty text gives an empty map.
    // Never fails: any text yields some map.
    static std::map<std::string, std::string> PropsStringToDict(std::string_view str);
};
