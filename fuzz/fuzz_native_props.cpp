// The native ad layer's property texts: any bytes must decode to a map whose
// entries all came from lines of the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/core/NativeAdProperties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto props = NativeAdProperties::PropsStringToDict(text);
    for (const auto& [key, value] : props) {
        if (key.empty() || key.find('=') != std::string::npos ||
            key.find('\n') != std::string::npos || value.find('\n') != std::string::npos ||
            text.find(key + "=" + value) == std::string_view::npos)
            std::abort();
    }
    return 0;
}
