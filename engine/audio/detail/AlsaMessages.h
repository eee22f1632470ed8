#pragma once

#include <string>
#include <vector>

namespace engine::detail {

// ALSA's library prints its diagnostics straight to stderr, a screenful for
// a machine without a sound card. Its messages are taken into the game's log
// instead: those of a failed open become part of the one line that says so,
// later ones (from any thread) are logged as warnings on the main thread.
// Where SDL plays through something else (the browser) there are none.

// Installs the handler in the ALSA library SDL will load, once.
void RouteAlsaMessages();
// The messages taken since the last call.
std::vector<std::string> TakeAlsaLines();
// Logs the messages taken since the last call as warnings.
void LogAlsaLines();

}  // namespace engine::detail
