/*
 * Checks a link, percent-encodes it and hands it to SDL or to a replacement opener. Open runs
 * Check on the caller's text first, so the length limit applies before encoding makes the link
 * longer. Check accepts three schemes and refuses everything else; its errors quote the link
 * through Shown. The replacement opener is a single function shared by the whole process.
 */
#include "engine/device/UrlOpener.h"

#include <cctype>
#include <string>
#include <utility>

#include <SDL.h>

namespace engine {
namespace {

// Links longer than this are not ones the game builds.
constexpr size_t kMaxUrl = 8192;

// The prefix must be lower case already, since only the text is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// Quotes at most 80 bytes and shows control characters as '?', so an error message stays short and
// on one line.
std::string Shown(std::string_view url) {
    std::string out;
    for (char c : url.substr(0, 80))
        out += std::iscntrl(static_cast<unsigned char>(c)) ? '?' : c;
    return out + (url.size() > 80 ? "..." : "");
}

// Characters RFC 3986 allows unencoded, '%' included so existing escapes stay.
bool AllowedInUri(unsigned char c) {
    if (std::isalnum(c))
        return true;
    static constexpr std::string_view kAllowed = "-._~:/?#[]@!$&'()*+,;=%";
    return kAllowed.find(static_cast<char>(c)) != std::string_view::npos;
}

std::function<Status(const std::string&)>& SystemOpener() {
    // Empty until a replacement is set, which Open takes to mean the system itself.
    static std::function<Status(const std::string&)> opener;
    return opener;
}

}  // namespace

void UrlOpener::SetSystemOpener(std::function<Status(const std::string&)> opener) {
    SystemOpener() = std::move(opener);
}

std::string UrlOpener::Encoded(std::string_view url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (AllowedInUri(c)) {
            out += ch;
        } else {
            // Works byte by byte: a space (0x20) becomes "%20", and a two-byte UTF-8 character
            // such as C3 A9 becomes "%C3%A9".
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

Status UrlOpener::Check(std::string_view url) {
    if (url.empty())
        return Error{"no link to open"};
    if (url.size() > kMaxUrl)
        return Error{"link is too long to open"};
    for (char c : url)
        if (std::iscntrl(static_cast<unsigned char>(c)))
            return Error{"link \"" + Shown(url) + "\" holds a control character"};
    for (std::string_view scheme : {"http://", "https://"}) {
        if (StartsWithNoCase(url, scheme)) {
            const std::string_view rest = url.substr(scheme.size());
            if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#')
                return Error{"link \"" + Shown(url) + "\" has no host"};
            return Status::Ok();
        }
    }
    if (StartsWithNoCase(url, "mailto:")) {
        // 7 is the length of "mailto:", so nothing follows it.
        if (url.size() == 7)
            return Error{"mail link without an address"};
        return Status::Ok();
    }
    return Error{"link \"" + Shown(url) + "\" is not an http, https or mailto address; not opened"};
}

Status UrlOpener::Open(std::string_view url) {
    if (Status ok = Check(url); !ok)
        return ok;
    const std::string text = Encoded(url);
    // An empty std::function tests false, so control falls through to SDL.
    if (const auto& opener = SystemOpener())
        return opener(text);
    if (SDL_OpenURL(text.c_str()) != 0)
        return Error{std::string("the system could not open the link: ") + SDL_GetError()};
    return Status::Ok();
}

}  // namespace engine
