#include "engine/store/detail/StorePlatform.h"

#include <emscripten.h>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"

// The page (web/shell/coinpusher.js) keeps the save folder on an IndexedDB
// mount and copies it there soon after a change.
// clang-format off
EM_JS(void, coin_save_folder_changed, (), {
    if (Module["coinSaveFolderChanged"])
        Module["coinSaveFolderChanged"]();
});
// clang-format on

// What the page calls when it is hidden (and may never be shown again): the
// deferred values are committed before the folder is copied.
extern "C" EMSCRIPTEN_KEEPALIVE void coin_flush_save() {
    if (engine::Status s = engine::Storage::Prefs().Flush(); !s)
        engine::Log::Warning("the save could not be written as the page was hidden: " +
                             s.error().message);
}

namespace engine::detail {

bool PlatformCommitsInline() {
    return true;
}

void SaveFolderChanged() {
    coin_save_folder_changed();
}

}  // namespace engine::detail
