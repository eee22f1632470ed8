#include "engine/device/detail/PageSafeArea.h"

namespace engine::detail {

PageInsets PageSafeArea() {
    return {};
}

}  // namespace engine::detail
