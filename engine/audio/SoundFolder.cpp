#include "engine/audio/SoundFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <SDL.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

Result<SoundFolder::Outcome> SoundFolder::Load(const std::string& dir,
                                               std::string_view libraryFolder) {
    std::error_code ec;
    if (dir.empty())
        return Error{"no sound folder given"};
    const fs::file_status found = fs::status(dir, ec);
    if (found.type() == fs::file_type::not_found)
        return Error{"sound folder " + dir + " does not exist"};
    if (ec)
        return Error{"cannot read sound folder " + dir + ": " + ec.message()};
    if (!fs::is_directory(found))
        return Error{
            "sound folder " + dir +
            (fs::is_regular_file(found) ? " is a file, not a folder" : " is not a folder")};
    std::vector<fs::path> files;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code typeEc;
        if (p.extension() == ".wav" && it->is_regular_file(typeEc))
            files.push_back(p);
    }
    if (ec)
        return Error{"cannot list sound folder " + dir + ": " + ec.message()};
    std::sort(files.begin(), files.end());

    Outcome out;
    for (const fs::path& p : files) {
        const std::string name = p.stem().string();
        auto wav = WavFile::Read(p.string());
        if (!wav) {
            out.skipped.push_back(wav.error().message);
            continue;
        }
        const int rate = wav.value().sampleRate();
        const int channels = wav.value().channels();
        auto clip = AudioClip::FromPcm(name, rate, channels, std::move(wav).value().TakeSamples());
        Status status = clip ? AudioClipLibrary::Register(libraryFolder, std::move(clip).value())
                             : Status(clip.error());
        if (!status) {
            out.skipped.push_back(p.string() + ": " + status.error().message);
            continue;
        }
        ++out.registered;
    }
    return out;
}

std::string SoundFolder::DefaultPath() {
    char* base = SDL_GetBasePath();
    if (!base)
        return {};
    fs::path bin(base);
    SDL_free(base);
    // SDL ends the folder with a separator; drop it so parent_path climbs one level.
    if (!bin.has_filename())
        bin = bin.parent_path();
    return (bin.parent_path() / "sounds").string();
}

int SoundFolder::LoadOrWarn(const std::string& configured, std::string_view libraryFolder) {
    const std::string dir = configured.empty() ? DefaultPath() : configured;
    auto loaded = Load(dir, libraryFolder);
    if (!loaded) {
        Log::Warning("sounds: " + loaded.error().message + "; playing silent stand-ins");
        return 0;
    }
    for (const std::string& line : loaded.value().skipped)
        Log::Warning("sounds: skipped " + line);
    const int registered = loaded.value().registered;
    if (registered == 0)
        Log::Warning("sounds: no usable sound files in " + dir + "; playing silent stand-ins");
    else
        Log::Info("sounds: " + std::to_string(registered) + " clips from " + dir);
    return registered;
}

}  // namespace engine
