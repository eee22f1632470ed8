#pragma once

#include <memory>

#include "engine/sdk/GameServicesSdk.h"
#include "engine/sdk/SdkEventLog.h"

namespace engine {

// The game-services stand-in: sign-in answers with the configured status after
// `answerDelaySeconds` of real time. Each answer is kept under source
// "game_services" as "authenticate" with its "status".
class LocalGameServices final : public GameServicesSdk {
public:
    struct Config {
        SignInStatus answer = SignInStatus::Success;
        float answerDelaySeconds = 0.5f;
    };

    // Precondition: `log` is not null.
    LocalGameServices(std::shared_ptr<SdkEventLog> log, Config config);
    ~LocalGameServices() override;

    void Activate() override { activated_ = true; }
    void Authenticate(std::function<void(SignInStatus)> done) override;

private:
    std::shared_ptr<SdkEventLog> log_;
    Config config_;
    bool activated_ = false;
};

}  // namespace engine
