#pragma once

#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Result.h"

namespace engine {

// The sound clips of the process, by resource folder and clip name, e.g. the
// clip "button_click" in the folder "Audio". Whoever provides sound data
// registers its clips at start-up; the registry lives for the process.
// Main thread only.
class AudioClipLibrary {
public:
    // Adds `clip` to `folder` ("Audio", or nested as "Audio/Music"), replacing
    // a clip of the same name there in place. Error for a null clip or an
    // empty folder.
    static Status Register(std::string_view folder, AudioClipPtr clip);
    // The clip of that name directly in `folder`, or null.
    static AudioClipPtr Load(std::string_view folder, std::string_view name);
    // Every clip in `folder` or a folder below it (every clip for ""), in
    // registration order.
    static std::vector<AudioClipPtr> LoadAll(std::string_view folder);
    static void Clear();
};

}  // namespace engine
