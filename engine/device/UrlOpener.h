#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

// Hands a link to the system (browser or mail application) and returns at
// once. The link goes to SDL_OpenURL, which starts the desktop's opener
// directly with the link as one argument; no shell ever parses it. Characters
// a URI may not hold (spaces, quotes, back-ticks, angle brackets, '|', non-ASCII
// bytes ...) are percent-encoded first, so "mailto:a@b?subject=Coin Pusher"
// reaches the mail application with its subject intact. Main thread only.
class UrlOpener {
public:
    // Error, without opening anything, unless `url` is an "http://",
    // "https://" (each with a host) or "mailto:" link (scheme in any case)
    // free of control characters, or when the system cannot open it.
    static Status Open(std::string_view url);
    // The check Open applies; Ok when the link may be opened.
    static Status Check(std::string_view url);
    // The text Open hands to the system for a link that passes Check.
    static std::string Encoded(std::string_view url);
    // Puts `opener` in the system's place: it receives the encoded text of
    // every link that passes Check, and its answer is Open's. Null restores
    // the system. For tests, which must not start a browser.
    static void SetSystemOpener(std::function<Status(const std::string&)> opener);
};

}  // namespace engine
