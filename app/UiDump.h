#pragma once

#include <string>

#include "engine/core/Result.h"

// The interface as a player sees it, for scripts and tests: one JSON object
// with the local time the game sees ("now"), the balances ("coins", "cash",
// "level", "tickets") and "elements", every visible element in draw order
// with its "path", "name", "rect" ([x, y, width, height] in the 1080 x 1920
// reference frame, top-left origin), "text" (for texts) and "interactable".
class UiDump {
public:
    static std::string Json();
    // Writes Json() to `path`; an Error names the file and the reason.
    static engine::Status Write(const std::string& path);
};
