#pragma once

#include <memory>
#include <string>

#include "engine/core/Result.h"

namespace engine {

struct AppUpdateInfo {
    bool updateAvailable = false;
    int availableVersionCode = 0;
};

enum class AppUpdateType { Immediate, Flexible };

struct AppUpdateOptions {
    AppUpdateType type = AppUpdateType::Immediate;
    bool allowAssetPackDeletion = false;
};

// A request for update information; the SDK fills it in when the store
// answers (done turns true on the main thread).
struct AppUpdateInfoRequest {
    bool done = false;
    bool succeeded = false;
    AppUpdateInfo info;
    std::string error;
};

// The app store's in-app update service.
class AppUpdateSdk {
public:
    virtual ~AppUpdateSdk() = default;

    // Never null. Callers look at `done` when they need the answer.
    virtual std::shared_ptr<const AppUpdateInfoRequest> RequestUpdateInfo() = 0;
    // Error when `info` offers no update.
    virtual Status StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options) = 0;
};

}  // namespace engine
