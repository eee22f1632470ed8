/*
 * Checks an output folder before long work starts, then fills it one file at a time. Both
 * functions report failure as an engine::Error holding a path and the system's reason, and
 * WriteFile expects the folder to exist already, so Prepare comes first.
 */
#include "lab/OutputFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace fs = std::filesystem;

namespace {

// unique_ptr skips its deleter for null, so a failed fopen never reaches fclose.
struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

engine::Status OutputFolder::Prepare(const fs::path& dir) {
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
        return engine::Error{dir.string() + " is not a folder"};
    fs::create_directories(dir, ec);
    if (ec)
        return engine::Error{"cannot create " + dir.string() + ": " + ec.message()};
    // The process id keeps two labs preparing one folder off each other's probe.
    const fs::path probe = dir / (".coinpusher-lab-probe-" + std::to_string(::getpid()));
    std::unique_ptr<std::FILE, Closer> f(std::fopen(probe.c_str(), "w"));
    if (!f)
        return engine::Error{"cannot write in " + dir.string() + ": " + std::strerror(errno)};
    f.reset();
    fs::remove(probe, ec);
    return engine::Status::Ok();
}

engine::Status OutputFolder::WriteFile(const fs::path& dir, const std::string& name,
                                       const std::string& text) {
    const fs::path target = dir / name;
    // The temporary sits beside its target, so the rename stays within one file system.
    const fs::path temp = dir / (name + ".part");
    {
        std::unique_ptr<std::FILE, Closer> f(std::fopen(temp.c_str(), "w"));
        if (!f)
            return engine::Error{"cannot write " + temp.string() + ": " + std::strerror(errno)};
        // Flushing here brings out errors on bytes still buffered, such as a full disk, before the
        // rename.
        if (std::fwrite(text.data(), 1, text.size(), f.get()) != text.size() ||
            std::fflush(f.get()) != 0) {
            // Closing and removing the file can change errno, so its text is taken first.
            const std::string why = std::strerror(errno);
            f.reset();
            std::remove(temp.c_str());
            return engine::Error{"cannot write " + temp.string() + ": " + why};
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return engine::Error{"cannot write " + target.string() + ": " + ec.message()};
    }
    return engine::Status::Ok();
}
