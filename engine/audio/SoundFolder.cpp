#include "engine/audio/SoundFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The clip of `path`: WAV read directly, Ogg Vorbis decoded by the mixer of
// the open device into its rate and channels as 16-bit samples.
Result<AudioClipPtr> ReadClip(const fs::path& path, const std::string& name) {
    if (path.extension() == ".wav") {
        auto wav = WavFile::Read(path.string());
        if (!wav)
            return wav.error();
        const int rate = wav.value().sampleRate();
        const int channels = wav.value().channels();
        return AudioClip::FromPcm(name, rate, channels, std::move(wav).value().TakeSamples());
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0)
        return Error{path.string() + ": no audio device is open to decode it"};
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    if (!f.eof() && f.fail())
        return Error{"cannot read " + path.string()};
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk)
        return Error{path.string() + ": " + Mix_GetError()};
    // The chunk is in the device's format; clips hold signed 16-bit samples.
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate,
                                        AUDIO_S16SYS, static_cast<Uint8>(channels), rate);
    if (built < 0) {
        Mix_FreeChunk(chunk);
        return Error{path.string() + ": cannot convert the device's format: " + SDL_GetError()};
    }
    std::vector<uint8_t> pcm(static_cast<size_t>(chunk->alen) * static_cast<size_t>(cvt.len_mult));
    std::copy(chunk->abuf, chunk->abuf + chunk->alen, pcm.begin());
    Mix_FreeChunk(chunk);
    size_t pcmBytes = pcm.size();
    if (built == 1) {
        cvt.buf = pcm.data();
        cvt.len = static_cast<int>(pcm.size() / static_cast<size_t>(cvt.len_mult));
        if (SDL_ConvertAudio(&cvt) != 0)
            return Error{path.string() + ": " + SDL_GetError()};
        pcmBytes = static_cast<size_t>(cvt.len_cvt);
    }
    std::vector<int16_t> samples(pcmBytes / 2);
    std::copy_n(pcm.data(), samples.size() * 2, reinterpret_cast<uint8_t*>(samples.data()));
    if (samples.empty())
        return Error{path.string() + ": no sound in it"};
    return AudioClip::FromPcm(name, rate, channels, std::move(samples));
}

}  // namespace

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
    // By name, so that a clip shipped in both forms loads once, from its WAV.
    std::map<std::string, fs::path> files;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code typeEc;
        const bool wav = p.extension() == ".wav";
        if ((!wav && p.extension() != ".ogg") || !it->is_regular_file(typeEc))
            continue;
        auto [at, added] = files.emplace(p.stem().string(), p);
        if (!added && wav)
            at->second = p;
    }
    if (ec)
        return Error{"cannot list sound folder " + dir + ": " + ec.message()};

    Outcome out;
    for (const auto& [name, p] : files) {
        auto clip = ReadClip(p, name);
        if (!clip) {
            out.skipped.push_back(clip.error().message);
            continue;
        }
        Status status = AudioClipLibrary::Register(libraryFolder, std::move(clip).value());
        if (!status) {
            out.skipped.push_back(p.string() + ": " + status.error().message);
            continue;
        }
        ++out.registered;
    }
    return out;
}

// For "/opt/game/bin/" this gives "/opt/game/sounds". SDL's string belongs to the caller and is
// freed once the path has copied it.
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
    // If the default is unknown too, `dir` stays empty; Load reports that as an error and it ends
    // as a warning here.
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
