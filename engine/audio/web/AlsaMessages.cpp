#include "engine/audio/detail/AlsaMessages.h"

// SDL plays through the browser's Web Audio; there is no ALSA to load (a
// dlopen would abort the page).
namespace engine::detail {

void RouteAlsaMessages() {}

std::vector<std::string> TakeAlsaLines() {
    return {};
}

void LogAlsaLines() {}

}  // namespace engine::detail
