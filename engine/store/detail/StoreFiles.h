#pragma once

// Checks on a store's files before SQLite opens them, moving a bad set aside,
// and salvaging values from a copy: shared by every SQLite file the game keeps.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreSnapshot.h"

namespace engine::store_detail {

// The files SQLite keeps beside a database.
inline constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Whether an SQLite result code says the file is damaged: not a database, or corrupt.
bool IsDamageCode(int rc);

bool PathExists(const std::string& path);

// -1 when the file is missing.
int64_t FileSize(const std::string& path);

// What a player is told when values stop reaching the disk.
std::string RefusalPhrase(int rc, int sysErr);

// Whether a failed open or write says the location refuses writes, rather
// than that the file is bad.
bool IsWriteRefusal(int rc, int sysErr);

// Why the store's file or its folder (where the -wal and -shm files go)
// cannot be written, as errno; 0 when both can. Asked of the system rather
// than the mode bits, so that a read-only mount refuses even the superuser.
int WriteRefusal(const std::string& path);

enum class FileState { Fresh, Ours, Foreign, Damaged, Unknown };

struct Inspection {
    FileState state = FileState::Unknown;
    std::string detail;
};

// Looks at an existing file without changing it: the header by hand, then a
// read-only connection that does not checkpoint on close (or one to a copy).
Inspection Inspect(const std::string& path);

// The local time as YYYYMMDD-HHMMSS, for the names of files moved aside.
std::string StampNow();

// Renames the file and its companions to "<path>.<label>-<stamp>[-n]" and
// returns the new main name. Nothing is deleted; on failure what was already
// moved stays moved and the error says where.
Result<std::string> MoveAside(const std::string& path, const std::string& label);

// The text values of `options.salvage` that the snapshot still holds and
// that pass their check; `why` says why none could be read.
std::vector<StoreSnapshot::Row> SalvageRows(const StoreSnapshot& snap,
                                            const StoreOpenOptions& options, std::string* why);

std::vector<StoreSnapshot::Row> SalvageRows(const std::string& path,
                                            const StoreOpenOptions& options, std::string* why);

std::string KeyList(const std::vector<StoreSnapshot::Row>& rows);

// Where a store cannot be placed because something on the way is not a
// folder, the message that says so; empty otherwise.
std::string NotAFolder(const std::filesystem::path& folder);

}  // namespace engine::store_detail
