#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

// The application's private folder for text files (cached configuration and
// the like). Files are addressed by plain file names only: a name that is
// empty or contains '/', '\\', "..", or a NUL byte is refused, so outside
// input cannot steer a path out of the folder.
class DataDirectory {
public:
    // Creates the folder (and its parents) when missing. A failure to create it
    // is kept in CreationStatus() and every later write reports it again.
    explicit DataDirectory(std::string root);

    const std::string& Root() const { return root_; }
    const Status& CreationStatus() const { return creation_; }

    // Whole content of the file; a leading UTF-8 byte-order mark is dropped.
    // Error when the name is refused, the file is missing or cannot be read.
    Result<std::string> ReadText(std::string_view name) const;
    // Replaces the whole file atomically: the text goes to a temporary file in
    // the same folder, is flushed to disk and renamed over the old file, so a
    // crash leaves either the old or the new content, never a mix.
    Status WriteText(std::string_view name, std::string_view content);
    // False for a refused name or when the file is absent.
    bool Exists(std::string_view name) const;
    // Removing a file that is absent succeeds.
    Status Remove(std::string_view name);
    // Full path of a file; empty for a refused name.
    std::string PathOf(std::string_view name) const;

    // Error unless the name is a plain file name (see the class comment).
    static Status CheckName(std::string_view name);

    // The per-user data folder for an application on Linux: $XDG_DATA_HOME/app
    // when that is an absolute path, otherwise ~/.local/share/app.
    static std::string DefaultRoot(std::string_view appName);

private:
    Status EnsureRoot();

    std::string root_;
    Status creation_;
};

}  // namespace engine
