#pragma once

#include <string>

#include "engine/core/Result.h"
#include "engine/ui/text/Image.h"

namespace engine {

// PNG files of RGBA images (8 bits a channel, rows top to bottom).
class PngFile {
public:
    // Writes to a temporary file beside `path` and renames it into place, so
    // a failed write leaves an existing file as it was.
    static Status Write(const std::string& path, const text::Image& image);
    // Whether Write could place a file at `path` now: its folder takes a new
    // file and `path` is not a folder. Leaves nothing behind; the error says
    // why not.
    static Status CheckWritable(const std::string& path);
    // Reads any PNG as RGBA. Fails for a missing, damaged or non-PNG file.
    static Result<text::Image> Read(const std::string& path);
};

}  // namespace engine
