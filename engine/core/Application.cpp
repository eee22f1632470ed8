/*
 * Restores the shared settings to their initial values and drops any pending quit request.
 */
#include "engine/core/Application.h"

namespace engine {

void Application::Reset() {
    targetFrameRate_ = -1;
    vSyncCount_ = 1;
    screenNeverSleeps_ = false;
    quitRequested_ = false;
}

}  // namespace engine
