#include "engine/audio/detail/AlsaMessages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/core/Log.h"

namespace engine::detail {
namespace {

std::mutex& AlsaMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::string>& AlsaLines() {
    static std::vector<std::string> lines;
    return lines;
}

extern "C" void TakeAlsaMessage(const char*, int, const char*, int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::string message = text;
    if (err != 0)
        message += std::string(": ") + std::strerror(err < 0 ? -err : err);
    std::lock_guard<std::mutex> lock(AlsaMutex());
    // Bounded, a device failing on every period must not grow memory; the
    // newest line is always kept.
    std::vector<std::string>& lines = AlsaLines();
    if (lines.size() < 64)
        lines.push_back(std::move(message));
    else
        lines.back() = std::move(message);
}

}  // namespace

// Installs the handler in the ALSA library SDL will load; the library is
// kept loaded so the handler stays set. Without libasound nothing is done.
void RouteAlsaMessages() {
    static bool tried = false;
    if (tried)
        return;
    tried = true;
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!lib)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler")))
        set(&TakeAlsaMessage);
}

std::vector<std::string> TakeAlsaLines() {
    std::lock_guard<std::mutex> lock(AlsaMutex());
    std::vector<std::string> lines;
    lines.swap(AlsaLines());
    return lines;
}

void LogAlsaLines() {
    for (const std::string& line : TakeAlsaLines())
        Log::Warning("audio: ALSA: " + line);
}

}  // namespace engine::detail
