#pragma once

#include <functional>

namespace engine {

enum class SignInStatus { Success, Canceled, InternalError };

// The platform's game services (player sign-in).
class GameServicesSdk {
public:
    virtual ~GameServicesSdk() = default;

    virtual void Activate() = 0;
    // `done` runs on the main thread; before Activate it answers InternalError.
    virtual void Authenticate(std::function<void(SignInStatus)> done) = 0;

    static const char* Name(SignInStatus status);
};

}  // namespace engine
