/*
 * Keeps the application's identity and asks SDL and the environment for the data folder and the
 * screen saver's state. SetIdentity replaces one shared record, and the identity getters return
 * references into it. DataFolder computes the XDG fallback, prefers SDL's path when that is
 * usable, and creates the folder before returning it.
 */
#include "engine/device/Device.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <SDL.h>

namespace engine {

namespace fs = std::filesystem;

Device::Identity& Device::Current() {
    // Never deleted, so references from the getters stay valid during static destruction too. A
    // later SetIdentity changes the text behind them.
    static auto* identity = new Identity();
    return *identity;
}

void Device::SetIdentity(std::string packageId, std::string version, std::string productName) {
    Current() = {std::move(packageId), std::move(version), std::move(productName)};
}

const std::string& Device::PackageIdentifier() {
    return Current().packageId;
}

const std::string& Device::Version() {
    return Current().version;
}

const std::string& Device::ProductName() {
    return Current().productName;
}

std::string Device::DataFolderRule(std::string_view org, std::string_view app,
                                   const char* xdgDataHome, const char* home) {
    std::string base;
    if (xdgDataHome && xdgDataHome[0] == '/') {
        base = xdgDataHome;
    } else {
        base = home && home[0] == '/' ? std::string(home) : std::string(".");
        // Trimmed before the suffix goes on: "/home/u/" leads to "/home/u/.local/share".
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        base += "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string path = base;
    if (!org.empty())
        path.append("/").append(org);
    path.append("/").append(app);
    return path;
}

Result<std::string> Device::DataFolder(std::string_view org, std::string_view app) {
    if (app.empty())
        return Error{"no application name for the data folder"};
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string rule = DataFolderRule(org, app, xdg, std::getenv("HOME"));
    std::string path;
    // SDL takes XDG_DATA_HOME as it stands, so an empty or relative one would
    // put the folder at the file-system root or under the working folder.
    if (!xdg || xdg[0] == '/') {
        // SDL wants null-terminated text, which a string_view does not promise, hence the copies.
        const std::string orgText(org), appText(app);
        if (char* pref = SDL_GetPrefPath(orgText.c_str(), appText.c_str())) {
            path = pref;
            SDL_free(pref);
        }
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
    }
    // The path is still empty here when SDL was skipped or returned null.
    if (path.empty() || path.front() != '/')
        path = rule;
    std::error_code ec;
    fs::create_directories(path, ec);
    // This test decides, not the error code of the creation: what matters is that a folder is
    // there now, whether new or old.
    if (!fs::is_directory(path, ec))
        return Error{"cannot create the data folder " + path};
    return path;
}

bool Device::SetScreenNeverSleeps(bool never) {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    if (never)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
    return true;
}

bool Device::ScreenMaySleep() {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    return SDL_IsScreenSaverEnabled() == SDL_TRUE;
}

}  // namespace engine
