#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

// Facts about the device and the installed application that the platform
// reports: the application's identity, its per-user data folder, and the
// screen's sleep setting. The identity is what the executable states at
// start-up (from its settings and build); until then it is empty. Main thread
// only.
class Device {
public:
    static void SetIdentity(std::string packageId, std::string version, std::string productName);
    // e.g. "com.example.coinpusher".
    static const std::string& PackageIdentifier();
    // e.g. "1.2.3".
    static const std::string& Version();
    // The name players see, e.g. "Coin Pusher".
    static const std::string& ProductName();

    // The per-user folder where the application may write, created if needed,
    // without a trailing separator: SDL's preference path when XDG_DATA_HOME
    // is unset or absolute and SDL gives an absolute path, otherwise
    // DataFolderRule of the environment. Error when `app` is empty or the
    // folder cannot be created.
    static Result<std::string> DataFolder(std::string_view org, std::string_view app);
    // The XDG rule: "$XDG_DATA_HOME/org/app" when XDG_DATA_HOME is absolute,
    // otherwise "$HOME/.local/share/org/app" ("org/" left out when org is
    // empty). A missing or relative home counts as ".". Null stands for an
    // unset variable.
    static std::string DataFolderRule(std::string_view org, std::string_view app,
                                      const char* xdgDataHome, const char* home);

    // Keeps the screen awake while `never` is set and lets it sleep again
    // otherwise. Returns false, changing nothing, when SDL's video is not
    // running (headless).
    static bool SetScreenNeverSleeps(bool never);
    // Whether the screen may currently sleep; true when video is not running.
    static bool ScreenMaySleep();

private:
    struct Identity {
        std::string packageId, version, productName;
    };
    static Identity& Current();
};

}  // namespace engine
