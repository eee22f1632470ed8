#pragma once

namespace arcade {

// Hook for loading static data at start; this game has none.
class LoadDataMgr {
public:
    static void LoadData() {}
};

}  // namespace arcade
