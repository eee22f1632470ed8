/*
 * Moves RGBA images to and from PNG files through libpng. Write encodes into a file named `path`
 * plus ".part", and that file takes the final name only once it is complete; CheckWritable tries
 * out the same temporary name. Read checks signature and size before it allocates pixels, then has
 * libpng convert what it decodes to four 8-bit channels. libpng reports an error by jumping back
 * to the setjmp point, so Write and Read keep their clean-up for such errors there.
 */
#include "engine/render/PngFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include <png.h>

namespace engine {
namespace {

// Closes the file on whichever return path is taken. Code that renames or removes the file resets
// its File first, because some platforms refuse either on an open file.
struct FileCloser {
    void operator()(FILE* f) const {
        if (f)
            std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

Status PngFile::Write(const std::string& path, const text::Image& image) {
    if (image.Empty())
        return Error{"cannot write an empty image to " + path};
    const std::string temp = path + ".part";
    File file(std::fopen(temp.c_str(), "wb"));
    if (!file)
        return Error{"cannot open " + temp + " for writing"};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // If only the info struct failed, `png` still has to be freed; the destroy call accepts a null
    // `png` too.
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        return Error{"libpng could not start a write"};
    }
    // Declared before setjmp so that a jump back does not skip the vector's destructor.
    std::vector<png_bytep> rows(static_cast<size_t>(image.Height()));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        file.reset();
        std::remove(temp.c_str());
        return Error{"libpng failed writing " + path};
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()),
                 static_cast<png_uint_32>(image.Height()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    auto* pixels = const_cast<uint8_t*>(image.Pixels().data());
    // Rows are tightly packed, 4 bytes a pixel: in an image 100 wide, row 3 starts at byte 1200.
    for (int y = 0; y < image.Height(); ++y)
        rows[static_cast<size_t>(y)] = pixels + static_cast<size_t>(y) * image.Width() * 4;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only now, so a full disk can show up here, while the old
    // file is still untouched.
    if (std::fflush(file.get()) != 0) {
        file.reset();
        std::remove(temp.c_str());
        return Error{"cannot finish writing " + path};
    }
    file.reset();
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return Error{"cannot move the image into " + path + ": " + ec.message()};
    }
    return Status::Ok();
}

Status PngFile::CheckWritable(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return Error{path + " is a folder"};
    // The same file Write starts with, removed at once.
    const std::string temp = path + ".part";
    File file(std::fopen(temp.c_str(), "wb"));
    if (!file)
        return Error{"cannot write " + path + ": " + std::strerror(errno)};
    file.reset();
    std::remove(temp.c_str());
    return Status::Ok();
}

Result<text::Image> PngFile::Read(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return Error{"cannot open " + path};
    png_byte header[8] = {};
    if (std::fread(header, 1, 8, file.get()) != 8 || png_sig_cmp(header, 0, 8) != 0)
        return Error{path + " is not a PNG file"};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Error{"libpng could not start a read"};
    }
    text::Image image;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Error{path + " is damaged"};
    }
    png_init_io(png, file.get());
    // The signature check has already consumed 8 bytes; without this libpng would look for them
    // again.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    // Bounds the allocation (16384 x 16384 x 4 bytes is 1 GiB) and keeps both sizes within int for
    // the casts below.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Error{path + " has an unsupported size"};
    }
    // Palette, low-bit grey and transparency chunks expand to full channels, 16-bit samples drop
    // to 8, grey becomes RGB, and images without alpha get 255.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below are spaced w * 4 bytes apart, so a longer decoded row would run past
    // its slot.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Error{path + " has an unsupported pixel format"};
    }
    image = text::Image(static_cast<int>(w), static_cast<int>(h));
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = image.Pixels().data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

}  // namespace engine
