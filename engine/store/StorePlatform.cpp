#include "engine/store/detail/StorePlatform.h"

namespace engine::detail {

bool PlatformCommitsInline() {
    return false;
}

void SaveFolderChanged() {}

}  // namespace engine::detail
