#include "services/core/NativeAdProperties.h"

std::map<std::string, std::string> NativeAdProperties::PropsStringToDict(std::string_view str) {
    std::map<std::string, std::string> props;
    while (!str.empty()) {
        const std::size_t end = str.find('\n');
        const std::string_view line = str.substr(0, end);
        str = end == std::string_view::npos ? std::string_view{} : str.substr(end + 1);
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0)
            continue;
        // emplace keeps the first value of a repeated key.
        props.emplace(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
    }
    return props;
}
