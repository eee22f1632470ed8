#include "engine/ui/text/TextShaper.h"

#include <algorithm>
#include <map>

#include <raqm.h>

#include "engine/core/Log.h"
#include "engine/ui/text/UnicodeInfo.h"
#include "engine/ui/text/Utf8.h"
#include "engine/ui/text/detail/FaceData.h"

namespace engine::text {
namespace {

// Width of a replacement box, and of a space, when no face can draw the text.
constexpr float kBoxAdvance = 0.5f;
// In ems: at size 32 a box takes 16 pixels and a space 8.
constexpr float kBoxSpaceAdvance = 0.25f;

// Lets unique_ptr release the raqm object on every return path of Shape.
struct RaqmDeleter {
    void operator()(raqm_t* rq) const { raqm_destroy(rq); }
};

}  // namespace

// Stops at the first letter, so "123 abc" skips the digits and the space and answers false at "a".
// DecodeAt advances at least one byte here, so malformed text cannot stall the loop.
bool TextShaper::DetectRightToLeft(std::string_view text, bool fallback) {
    size_t offset = 0;
    while (offset < text.size()) {
        uint32_t length = 0;
        const char32_t c = Utf8::DecodeAt(text, offset, length);
        offset += length;
        switch (UnicodeInfo::DirectionOf(c)) {
            case StrongDirection::LeftToRight:
                return false;
            case StrongDirection::RightToLeft:
                return true;
            case StrongDirection::None:
                break;
        }
    }
    return fallback;
}

std::vector<ShapedGlyph> TextShaper::Boxes(std::string_view text, bool rightToLeft) const {
    std::vector<ShapedGlyph> out;
    for (const CodePoint& cp : Utf8::Decode(text)) {
        ShapedGlyph g;
        g.cluster = cp.byte;
        // Marks and ignorable characters keep a glyph, so each character still has its cluster,
        // but take no room.
        if (UnicodeInfo::IsMark(cp.value) || UnicodeInfo::IsDefaultIgnorable(cp.value)) {
            g.advance = 0.0f;
        } else if (UnicodeInfo::IsBreakingSpace(cp.value)) {
            g.advance = kBoxSpaceAdvance;
        } else {
            g.advance = kBoxAdvance;
        }
        out.push_back(g);
    }
    // Shape promises visual order, so right-to-left boxes are reversed: clusters 0, 1, 2 come out
    // as 2, 1, 0.
    if (rightToLeft) {
        std::reverse(out.begin(), out.end());
    }
    return out;
}

std::vector<ShapedGlyph> TextShaper::Shape(std::string_view text, std::span<const FaceRun> runs,
                                           bool rightToLeft, std::string_view language) {
    if (text.empty()) {
        return {};
    }
    // Counts attempts: calls that end in boxes are included, empty text is not.
    ++shapeCalls_;
    // raqm reports a glyph's face as an FT_Face; this map leads back to the FaceId.
    std::map<FT_Face, FaceId> byFace;
    for (const FaceRun& run : runs) {
        detail::FaceData* data = fonts_.Data(run.face);
        if (!data) {
            // One unusable face turns the whole text into boxes, even where other runs have a
            // face.
            return Boxes(text, rightToLeft);
        }
        // Rasterizing can leave another size active on the shared face, and the division by
        // shapePpem below holds only for the shaping size.
        data->UseShapeSize();
        byFace[data->face] = run.face;
    }
    if (runs.empty()) {
        return Boxes(text, rightToLeft);
    }

    std::unique_ptr<raqm_t, RaqmDeleter> rq(raqm_create());
    bool ok =
        rq != nullptr && raqm_set_text_utf8(rq.get(), text.data(), text.size()) &&
        raqm_set_par_direction(rq.get(), rightToLeft ? RAQM_DIRECTION_RTL : RAQM_DIRECTION_LTR) &&
        raqm_set_freetype_load_flags(rq.get(), FT_LOAD_NO_HINTING);
    if (ok && !language.empty()) {
        // raqm expects a zero-terminated string, which a string_view does not guarantee.
        const std::string lang(language);
        ok = raqm_set_language(rq.get(), lang.c_str(), 0, text.size());
    }
    for (const FaceRun& run : runs) {
        if (!ok) {
            break;
        }
        if (run.end > run.begin) {
            ok = raqm_set_freetype_face_range(rq.get(), fonts_.Data(run.face)->face, run.begin,
                                              run.end - run.begin);
        }
    }
    ok = ok && raqm_layout(rq.get());
    size_t count = 0;
    // The array belongs to rq: it must not be freed and is valid only while rq lives.
    raqm_glyph_t* glyphs = ok ? raqm_get_glyphs(rq.get(), &count) : nullptr;
    if (!glyphs) {
        Log::Warning("TextShaper: shaping failed; drawing boxes");
        return Boxes(text, rightToLeft);
    }

    std::vector<ShapedGlyph> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const raqm_glyph_t& g = glyphs[i];
        ShapedGlyph s;
        const auto it = byFace.find(g.ftface);
        s.face = it != byFace.end() ? it->second : FaceId{};
        const detail::FaceData* data = fonts_.Data(s.face);
        // Positions come in 64ths of a pixel at the shaping size. With shapePpem 100, an advance
        // of 3200 is 50 pixels, or 0.5 em. Without face data the metrics become 0.
        const float unit = data ? 1.0f / (64.0f * data->shapePpem) : 0.0f;
        s.glyph = g.index;
        s.advance = static_cast<float>(g.x_advance) * unit;
        s.xOffset = static_cast<float>(g.x_offset) * unit;
        s.yOffset = static_cast<float>(g.y_offset) * unit;
        s.cluster = g.cluster;
        out.push_back(s);
    }
    return out;
}

}  // namespace engine::text
