/*
 * Keeps one process-wide backend in a shared pointer that starts empty; SharedBackend fills it
 * with a headless one on first use, and Install swaps it.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/HeadlessAudioBackend.h"

namespace engine {
namespace {

std::shared_ptr<AudioBackend>& Installed() {
    // Allocated once and not deleted, so it stays usable while other statics are destroyed at
    // exit.
    static auto* backend = new std::shared_ptr<AudioBackend>();
    return *backend;
}

}  // namespace

AudioBackend& Audio::Backend() {
    return *SharedBackend();
}

std::shared_ptr<AudioBackend> Audio::SharedBackend() {
    auto& b = Installed();
    if (!b)
        b = std::make_shared<HeadlessAudioBackend>();
    return b;
}

void Audio::Install(std::shared_ptr<AudioBackend> backend) {
    Installed() = backend ? std::move(backend) : std::make_shared<HeadlessAudioBackend>();
}

void Audio::Reset() {
    Install(nullptr);
}

void Audio::Advance(double seconds) {
    Backend().Advance(seconds);
}

}  // namespace engine
