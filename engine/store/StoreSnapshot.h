#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// A private copy of a key-value store's files (the database, its -wal and
// -journal) in a temporary folder, so that what a store holds can be read
// without any chance of changing the files themselves. When the database
// file has no usable header but its write-ahead log holds a committed first
// page, the copy starts with that page, which lets SQLite read the rest
// from the log. The copy is removed with the object.
class StoreSnapshot {
public:
    // One row of the store's table, exactly as stored.
    struct Row {
        std::string key;
        int type = 0;     // the store's own type tag
        int storage = 0;  // SQLite's storage class of the value
        int64_t integer = 0;
        double real = 0.0;
        std::string bytes;  // text or blob
    };

    // Copies the files of the store at `path` (a missing one counts as
    // empty). Error when they cannot be read or the copy cannot be written.
    static Result<std::unique_ptr<StoreSnapshot>> Take(const std::string& path);
    ~StoreSnapshot();
    StoreSnapshot(const StoreSnapshot&) = delete;
    StoreSnapshot& operator=(const StoreSnapshot&) = delete;

    // The copy's database file.
    const std::string& Path() const { return path_; }
    // True when the copy's first page came from the write-ahead log.
    bool HeaderFromLog() const { return headerFromLog_; }

    // The rows of `keys`, in that order, or every row in key order when
    // `keys` is null. A row of `keys` that cannot be read is left out; Error
    // when the table cannot be read at all (or, for every row, any of it).
    Result<std::vector<Row>> ReadRows(const std::vector<std::string>* keys) const;

private:
    StoreSnapshot(std::string folder, std::string path, bool headerFromLog);

    std::string folder_;
    std::string path_;
    bool headerFromLog_ = false;
};

}  // namespace engine
