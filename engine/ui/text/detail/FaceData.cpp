#include "engine/ui/text/detail/FaceData.h"

#include FT_SIZES_H

#include <cmath>

namespace engine::text::detail {

void FaceData::UseShapeSize() {
    if (face && shapeSize && face->size != shapeSize) {
        FT_Activate_Size(shapeSize);
    }
}

bool FaceData::UseRasterSize(float pixels) {
    if (!face || !scalable) {
        return false;
    }
    if (!rasterSize && FT_New_Size(face, &rasterSize) != 0) {
        rasterSize = nullptr;
        return false;
    }
    if (FT_Activate_Size(rasterSize) != 0) {
        return false;
    }
    if (rasterPixels != pixels) {
        const auto size26 = static_cast<FT_F26Dot6>(std::lround(pixels * 64.0f));
        if (FT_Set_Char_Size(face, 0, size26, 72, 72) != 0) {
            rasterPixels = 0.0f;
            return false;
        }
        rasterPixels = pixels;
    }
    return true;
}

}  // namespace engine::text::detail
