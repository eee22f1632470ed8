// A game's --timeline file as the lab reads it: any text is refused (strict)
// or gives samples holding every field as a number; what the strict reading
// takes the lenient one takes too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lab/TimelineFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto lenient = TimelineFile::Parse(text, false);
    if (!lenient.ok())
        std::abort();
    for (const auto& sample : lenient.value().samples) {
        if (!sample.is_object() || sample.size() != std::size(TimelineFile::kFields))
            std::abort();
        for (const char* field : TimelineFile::kFields)
            if (!sample.contains(field) || !sample[field].is_number())
                std::abort();
    }
    if (!lenient.value().features.is_object() || !lenient.value().bonusGames.is_object() ||
        !(lenient.value().ranOutAt.is_null() || lenient.value().ranOutAt.is_number()))
        std::abort();
    // The samples go out again as the lab's data.json.
    static_cast<void>(lenient.value().samples.dump());
    auto strict = TimelineFile::Parse(text, true);
    if (strict.ok() &&
        (strict.value().samples != lenient.value().samples || !strict.value().ended ||
         strict.value().features != lenient.value().features))
        std::abort();
    return 0;
}
