/*
 * Maps a sign-in status to fixed text; a value outside the enum's named ones gives an empty
 * string.
 */
#include "engine/sdk/GameServicesSdk.h"

namespace engine {

const char* GameServicesSdk::Name(SignInStatus status) {
    switch (status) {
        case SignInStatus::Success:
            return "Success";
        case SignInStatus::Canceled:
            return "Canceled";
        case SignInStatus::InternalError:
            return "InternalError";
    }
    return "";
}

}  // namespace engine
