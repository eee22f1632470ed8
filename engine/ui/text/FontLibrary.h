#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::text {

namespace detail {
struct FaceData;
}

// A face loaded by a FontLibrary. Zero is no face. Ids stay valid for the
// life of the library that issued them (faces are never unloaded).
struct FaceId {
    uint32_t value = 0;
    bool valid() const { return value != 0; }
    bool operator==(const FaceId&) const = default;
};

enum class FontStyle : uint8_t { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

// One member of a font family's fallback chain: file names looked up in the
// search directories. Missing style files are replaced by the regular face
// drawn with synthetic emboldening or slant.
struct FontSource {
    std::string regular;
    std::string bold;
    std::string italic;
    std::string boldItalic;
    // For a font collection, the family name of the face to take ("Noto Sans
    // CJK SC"); empty takes the first face.
    std::string faceName;
    // Language tag prefix ("zh-hant", "ja") to face family name, for
    // collections whose faces differ by region. The longest matching prefix wins.
    std::vector<std::pair<std::string, std::string>> languageFaces;
};

struct FontLibraryConfig {
    std::vector<std::string> searchDirectories;
    std::map<std::string, std::vector<FontSource>> families;
    // Used for a family name that is not defined.
    std::string defaultFamily = "body";
};

struct FaceInfo {
    std::string path;
    std::string familyName;
    std::string styleName;
    int index = 0;
    bool color = false;    // bitmap colour glyphs (emoji)
    float ascent = 0.0f;   // ems above the baseline
    float descent = 0.0f;  // ems below the baseline, positive
};

// A face in a chain and how to draw the requested style with it.
struct FaceChoice {
    FaceId face;
    bool syntheticBold = false;
    bool syntheticItalic = false;
};

// A family's faces for one style and language, in fallback order.
struct FontChain {
    std::vector<FaceChoice> faces;
    int colorFace = -1;  // index of the first colour (emoji) face, -1 if none
    // Index of the first face that has a glyph for `c`, -1 if none has.
    int Find(char32_t c) const;

    const class FontLibrary* library = nullptr;
    mutable std::unordered_map<char32_t, int> memo;
};

// Loads font files once and hands out named families as fallback chains.
// Main thread only. A file that cannot be found or opened is skipped with a
// logged warning; a family with no usable file is an empty chain, which the
// layout draws as replacement boxes.
class FontLibrary {
public:
    // Debian's Noto, Noto CJK, Noto Color Emoji and Cherry Bomb, with the
    // families "body" (Noto Sans and its script families, CJK, emoji) and
    // "heading" (Cherry Bomb, then the body chain).
    static FontLibraryConfig DefaultConfig();

    explicit FontLibrary(FontLibraryConfig config = DefaultConfig());
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool HasFamily(std::string_view family) const;
    // Defines or replaces a family. Chains built before are rebuilt on next use.
    void SetFamily(const std::string& family, std::vector<FontSource> sources);
    // Bumped whenever a family changes, so cached layouts can tell.
    uint64_t Generation() const { return generation_; }

    // The chain for a family, style and language tag ("zh-Hant", "ja", "ar",
    // empty for none). An unknown family gives the default family's chain.
    const FontChain& Chain(std::string_view family, FontStyle style, std::string_view language);

    uint32_t GlyphIndex(FaceId face, char32_t c) const;
    std::optional<FaceInfo> Info(FaceId face) const;
    size_t LoadedFaceCount() const;
    // The full path of `file` in the search directories, empty if absent.
    std::string FindFile(const std::string& file);

    // For the text module's own shaping and rasterising code.
    detail::FaceData* Data(FaceId face) const;

private:
    FaceId LoadFace(const std::string& file, const std::string& faceName);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    uint64_t generation_ = 1;
};

}  // namespace engine::text
