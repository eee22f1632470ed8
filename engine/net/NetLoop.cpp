/*
 * Keeps one lazily created HTTP client in a function-local static, which the accessors, the
 * version setter and the frame step all share.
 */
#include "engine/net/NetLoop.h"

#include <memory>
#include <utility>

#include "engine/core/MainLoop.h"

namespace engine {

namespace {

struct NetState {
    std::unique_ptr<HttpClient> client;
    std::string version = "dev";
};

NetState& State() {
    static NetState state;
    return state;
}

}  // namespace

HttpClient& Http() {
    NetState& s = State();
    if (!s.client)
        s.client = std::make_unique<HttpClient>("coinpusher/" + s.version);
    return *s.client;
}

bool SetHttpVersion(std::string version) {
    NetState& s = State();
    // The version goes into the client's constructor, so a later change would not reach the
    // User-Agent it sends.
    if (s.client)
        return false;
    s.version = std::move(version);
    return true;
}

void InstallNetPhases(MainLoop& loop) {
    loop.AddStep(FramePhase::Input, [] {
        // A client nobody has asked for has nothing to deliver.
        if (auto& client = State().client)
            client->Poll();
    });
}

void ResetHttp() {
    State().client.reset();
}

}  // namespace engine
