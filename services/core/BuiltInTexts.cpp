#include "services/core/BuiltInTexts.h"

#include "services/core/BuiltInAdConfig.h"
#include "services/core/BuiltInEvent.h"

std::optional<std::string_view> BuiltInTexts::Text(std::string_view name) {
    if (name == "adConfig")
        return std::string_view(kBuiltInAdConfig);
    if (name == "Event")
        return std::string_view(kBuiltInEvent);
    return std::nullopt;
}
