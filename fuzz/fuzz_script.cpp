// --script files: any text is refused with "SOURCE:LINE: reason" or gives
// commands that each hold what their verb needs. The first byte says whether
// the run is windowed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/ScriptDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool windowed = data[0] & 1;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    auto parsed = ScriptDriver::Parse(text, "fuzz.txt", windowed);
    if (!parsed.ok()) {
        if (parsed.error().message.rfind("fuzz.txt:", 0) != 0)
            std::abort();
        return 0;
    }
    using Kind = ScriptDriver::Command::Kind;
    int line = 0;
    auto inFrame = [](glm::vec2 p) {
        return p.x >= 0.f && p.y >= 0.f && p.x <= 1080.f && p.y <= 1920.f;
    };
    for (const ScriptDriver::Command& c : parsed.value().Commands()) {
        if (c.line <= line)
            std::abort();
        line = c.line;
        switch (c.kind) {
            case Kind::Wait:
                if (!std::isfinite(c.seconds) || c.seconds < 0.0)
                    std::abort();
                break;
            case Kind::PressName:
                if (c.text.empty() || c.text.find_first_of(" \t\n") != std::string::npos)
                    std::abort();
                break;
            case Kind::PressPoint:
                if (!inFrame(c.point))
                    std::abort();
                break;
            case Kind::Drag:
                if (!inFrame(c.point) || !inFrame(c.to))
                    std::abort();
                break;
            case Kind::Screenshot:
                if (!windowed || c.text.empty())
                    std::abort();
                break;
            case Kind::Dump:
                if (c.text.empty() || c.text.find('\n') != std::string::npos)
                    std::abort();
                break;
            case Kind::Quit:
                break;
        }
    }
    return 0;
}
