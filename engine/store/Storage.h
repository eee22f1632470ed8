#pragma once

#include <memory>

namespace engine {

class KeyValueStore;
class DataDirectory;

// The process's key-value store and private data directory, installed once by
// the executable (or a test). Until something is installed, an in-memory store
// and a data directory under the system's temporary folder stand in, so that
// code reaching for them never finds nothing. The stand-in folder is removed
// when something replaces it and when the process exits.
class Storage {
public:
    static KeyValueStore& Prefs();
    static DataDirectory& Data();

    static void InstallPrefs(std::unique_ptr<KeyValueStore> store);
    static void InstallData(std::unique_ptr<DataDirectory> data);
    // Back to the stand-ins (a fresh in-memory store); for tests.
    static void Reset();
};

}  // namespace engine
