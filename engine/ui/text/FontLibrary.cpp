/*
 * Resolves font families into fallback chains of FreeType faces, caching paths, faces and chains
 * on the way. For each source of a family, Chain takes the closest style file that LoadFace can
 * open; LoadFace gets the path from FindFile, and FontChain::Find later searches the finished
 * chain per character. Failures are cached like successes, so a missing file is searched for and
 * reported once. A FaceId is a one-based position in a list of faces that only grows, while chains
 * are dropped whenever SetFamily runs.
 */
#include "engine/ui/text/FontLibrary.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include "engine/core/Log.h"
#include "engine/ui/text/detail/FaceData.h"

namespace engine::text {
namespace {

// Lets "zh_Hant" and "zh-hant" compare equal. The cast to unsigned char is needed because tolower
// is undefined for negative values.
std::string NormaliseLanguage(std::string_view language) {
    std::string out;
    out.reserve(language.size());
    for (char c : language) {
        out.push_back(c == '_' ? '-'
                               : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

// Matches whole subtags only: the prefix "zh" accepts "zh" and "zh-tw" but not "zhx".
bool TagMatches(const std::string& language, const std::string& prefix) {
    return language == prefix || (language.size() > prefix.size() && language.starts_with(prefix) &&
                                  language[prefix.size()] == '-');
}

std::string FaceNameFor(const FontSource& source, const std::string& language) {
    size_t bestLength = 0;
    const std::string* best = nullptr;
    for (const auto& [prefix, name] : source.languageFaces) {
        const std::string p = NormaliseLanguage(prefix);
        // With the default CJK table, "zh-hant-tw" matches both "zh" and "zh-hant", and the longer
        // one selects the TC face. Among prefixes of equal length the first listed stays.
        if (TagMatches(language, p) && (best == nullptr || p.size() > bestLength)) {
            best = &name;
            bestLength = p.size();
        }
    }
    return best ? *best : source.faceName;
}

// Names no italic files, so slanted text in these scripts takes the regular or bold file with a
// synthetic slant.
FontSource NotoScript(const std::string& stem) {
    FontSource s;
    s.regular = stem + "-Regular.ttf";
    s.bold = stem + "-Bold.ttf";
    return s;
}

}  // namespace

struct FontLibrary::Impl {
    FontLibraryConfig config;
    FT_Library ft = nullptr;
    // The face with id n sits at n - 1. Entries are never removed or reordered, which keeps both
    // ids and FaceData pointers good.
    std::vector<std::unique_ptr<detail::FaceData>> faces;
    // An invalid id here records a failed load, so the file is not opened again.
    std::map<std::pair<std::string, std::string>, FaceId> loaded;  // (path, face name)
    std::map<std::string, std::string> resolved;                   // file -> path ("" = absent)
    std::set<std::string> warned;
    std::map<std::string, std::unique_ptr<FontChain>> chains;
    // Handed out when even the default family is undefined; having no faces, it answers -1 for
    // every character.
    FontChain empty;

    void WarnOnce(const std::string& text) {
        // The full message is the key, so the same problem with another file is still logged.
        if (warned.insert(text).second) {
            Log::Warning(text);
        }
    }
};

// Remembers misses as well, as -1, so a character that no face covers costs one walk of the chain.
// The memo cannot go stale because Chain fills in the faces before it hands the chain out. It is
// written from a const method without a lock.
int FontChain::Find(char32_t c) const {
    const auto it = memo.find(c);
    if (it != memo.end()) {
        return it->second;
    }
    int found = -1;
    for (size_t i = 0; i < faces.size(); ++i) {
        if (library->GlyphIndex(faces[i].face, c) != 0) {
            found = static_cast<int>(i);
            break;
        }
    }
    memo.emplace(c, found);
    return found;
}

FontLibraryConfig FontLibrary::DefaultConfig() {
    FontLibraryConfig config;
    // FindFile tries the top level of each directory in this order before it walks any subtree, so
    // listing the specific folders spares most lookups a recursive search.
    config.searchDirectories = {"/usr/share/fonts/truetype/noto",
                                "/usr/share/fonts/opentype/noto",
                                "/usr/share/fonts/opentype/cherrybomb",
                                "/usr/share/fonts/truetype",
                                "/usr/share/fonts/opentype",
                                "/usr/share/fonts",
                                "/usr/local/share/fonts"};

    FontSource latin;
    latin.regular = "NotoSans-Regular.ttf";
    latin.bold = "NotoSans-Bold.ttf";
    latin.italic = "NotoSans-Italic.ttf";
    latin.boldItalic = "NotoSans-BoldItalic.ttf";

    FontSource cjk;
    cjk.regular = "NotoSansCJK-Regular.ttc";
    cjk.bold = "NotoSansCJK-Bold.ttc";
    cjk.faceName = "Noto Sans CJK SC";
    // "zh-hant-hk" needs its own entry: without it the longest match would be "zh-hant", which
    // gives the TC face rather than HK.
    cjk.languageFaces = {{"zh", "Noto Sans CJK SC"},         {"zh-hans", "Noto Sans CJK SC"},
                         {"zh-hant", "Noto Sans CJK TC"},    {"zh-tw", "Noto Sans CJK TC"},
                         {"zh-mo", "Noto Sans CJK TC"},      {"zh-hk", "Noto Sans CJK HK"},
                         {"zh-hant-hk", "Noto Sans CJK HK"}, {"ja", "Noto Sans CJK JP"},
                         {"ko", "Noto Sans CJK KR"}};

    FontSource emoji;
    emoji.regular = "NotoColorEmoji.ttf";
    // Arrows and geometric shapes ("▾") that neither Noto Sans nor the emoji
    // face draws; after the emoji face, so emoji keep their colour.
    FontSource symbols;
    symbols.regular = "NotoSansSymbols2-Regular.ttf";

    // The order decides which face draws a character that several have. Latin comes first so that
    // digits, which the emoji face also contains, stay ordinary text.
    std::vector<FontSource> body = {latin,
                                    NotoScript("NotoSansArabic"),
                                    NotoScript("NotoSansDevanagari"),
                                    NotoScript("NotoSansThai"),
                                    NotoScript("NotoSansHebrew"),
                                    cjk,
                                    emoji,
                                    symbols};
    FontSource cherry;
    cherry.regular = "CherryBomb-Regular.otf";
    std::vector<FontSource> heading = {cherry};
    // Copies body, so it has to run before body is moved into the config below.
    heading.insert(heading.end(), body.begin(), body.end());

    config.families["body"] = std::move(body);
    config.families["heading"] = std::move(heading);
    return config;
}

FontLibrary::FontLibrary(FontLibraryConfig config) : impl_(std::make_unique<Impl>()) {
    impl_->config = std::move(config);
    impl_->empty.library = this;
    if (FT_Init_FreeType(&impl_->ft) != 0) {
        // A null handle makes LoadFace refuse every file, so chains come out empty and callers
        // need no separate check.
        impl_->ft = nullptr;
        Log::Error("FontLibrary: FreeType did not start; text is drawn as boxes");
        return;
    }
    // FreeType reads this property through a pointer to FT_UInt, hence the local copy of the
    // constant.
    FT_UInt spread = detail::kSdfSpread;
    FT_Property_Set(impl_->ft, "sdf", "spread", &spread);
}

// Faces go first: FT_Done_FreeType destroys any face still open, and closing one afterwards would
// touch freed memory.
FontLibrary::~FontLibrary() {
    for (auto& face : impl_->faces) {
        if (face->face) {
            FT_Done_Face(face->face);
        }
    }
    if (impl_->ft) {
        FT_Done_FreeType(impl_->ft);
    }
}

bool FontLibrary::HasFamily(std::string_view family) const {
    return impl_->config.families.count(std::string(family)) != 0;
}

// Invalidates every chain reference handed out before, of other families too. Loaded faces stay,
// so rebuilding a chain from the same files opens nothing again.
void FontLibrary::SetFamily(const std::string& family, std::vector<FontSource> sources) {
    impl_->config.families[family] = std::move(sources);
    impl_->chains.clear();
    ++generation_;
}

// Searches in two passes: first directly inside each directory, then through the subtrees, and the
// first hit wins. A file at the top of a later directory therefore beats one nested in an earlier
// directory.
std::string FontLibrary::FindFile(const std::string& file) {
    if (file.empty()) {
        return {};
    }
    const auto it = impl_->resolved.find(file);
    if (it != impl_->resolved.end()) {
        return it->second;
    }
    namespace fs = std::filesystem;
    std::string found;
    // The error_code overloads report a missing or unreadable directory here instead of throwing.
    std::error_code ec;
    const fs::path name = fs::path(file).filename();
    if (name.string() != file) {
        // Only bare file names are looked up; paths would escape the search list.
        impl_->WarnOnce("FontLibrary: font name must be a file name: " + file);
        impl_->resolved[file] = {};
        return {};
    }
    for (const auto& dir : impl_->config.searchDirectories) {
        const fs::path candidate = fs::path(dir) / name;
        if (fs::is_regular_file(candidate, ec)) {
            found = candidate.string();
            break;
        }
    }
    for (size_t d = 0; found.empty() && d < impl_->config.searchDirectories.size(); ++d) {
        fs::recursive_directory_iterator walk(impl_->config.searchDirectories[d],
                                              fs::directory_options::skip_permission_denied, ec);
        for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
            if (walk->path().filename() == name && walk->is_regular_file(ec)) {
                found = walk->path().string();
                break;
            }
        }
        // An error ends the walk of this directory only; the search goes on with the next.
        ec.clear();
    }
    // An empty result is stored too, so a file added to the directories later is not noticed by
    // this library.
    impl_->resolved[file] = found;
    return found;
}

FaceId FontLibrary::LoadFace(const std::string& file, const std::string& faceName) {
    if (file.empty() || !impl_->ft) {
        return {};
    }
    const std::string path = FindFile(file);
    if (path.empty()) {
        impl_->WarnOnce("FontLibrary: font file not found, skipped: " + file);
        return {};
    }
    // Keyed by face name as well as path, so the SC and JP faces of one collection are loaded as
    // separate entries.
    const auto key = std::make_pair(path, faceName);
    const auto it = impl_->loaded.find(key);
    if (it != impl_->loaded.end()) {
        return it->second;
    }
    // Marks the load as failed in advance. Each early return below leaves this entry in place, and
    // only a fully set up face replaces it.
    impl_->loaded[key] = FaceId{};

    FT_Face face = nullptr;
    int index = 0;
    if (faceName.empty()) {
        if (FT_New_Face(impl_->ft, path.c_str(), 0, &face) != 0) {
            face = nullptr;
        }
    } else {
        FT_Face probe = nullptr;
        long count = 0;
        // Index -1 asks FreeType only how many faces the file holds; the probe is not usable for
        // drawing.
        if (FT_New_Face(impl_->ft, path.c_str(), -1, &probe) == 0) {
            count = probe->num_faces;
            FT_Done_Face(probe);
        }
        // Opens the faces one by one, closes those with another family name and stops at the first
        // match, so one face at most stays open.
        for (long i = 0; i < count && !face; ++i) {
            FT_Face candidate = nullptr;
            if (FT_New_Face(impl_->ft, path.c_str(), i, &candidate) != 0) {
                continue;
            }
            if (candidate->family_name && faceName == candidate->family_name) {
                face = candidate;
                index = static_cast<int>(i);
            } else {
                FT_Done_Face(candidate);
            }
        }
        // A count of zero means the probe failed, so falling back to the first face is pointless
        // and the warning below covers it.
        if (!face && count > 0) {
            impl_->WarnOnce("FontLibrary: no face \"" + faceName + "\" in " + path +
                            ", using its first face");
            if (FT_New_Face(impl_->ft, path.c_str(), 0, &face) != 0) {
                face = nullptr;
            }
        }
    }
    if (!face) {
        impl_->WarnOnce("FontLibrary: font file could not be opened, skipped: " + path);
        return {};
    }

    auto data = std::make_unique<detail::FaceData>();
    data->library = impl_->ft;
    data->face = face;
    data->path = path;
    data->index = index;
    data->scalable = FT_IS_SCALABLE(face);
    // An outline font with colour tables is not counted as colour, so it can still get synthetic
    // bold and slant and never becomes a chain's colorFace.
    data->color = FT_HAS_COLOR(face) && !data->scalable;
    if (data->scalable) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(detail::kShapePixels));
        data->shapePpem = detail::kShapePixels;
        // Font units become ems: an ascender of 1069 in a 1000-unit font gives 1.069. FreeType's
        // descender is negative below the baseline, so it is negated to give a positive depth.
        const float upem = static_cast<float>(face->units_per_EM);
        data->ascent = static_cast<float>(face->ascender) / upem;
        data->descent = static_cast<float>(-face->descender) / upem;
    } else if (face->num_fixed_sizes > 0) {
        // Takes the largest strike, which leaves the most detail for scaling down.
        int best = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i) {
            if (face->available_sizes[i].y_ppem > face->available_sizes[best].y_ppem) {
                best = i;
            }
        }
        FT_Select_Size(face, best);
        data->shapePpem = static_cast<float>(face->size->metrics.y_ppem);
        // Strike metrics are in 1/64 pixel: 6400 at 125 pixels per em is 100 px, or 0.8 em.
        data->ascent = static_cast<float>(face->size->metrics.ascender) / 64.0f / data->shapePpem;
        data->descent =
            static_cast<float>(-face->size->metrics.descender) / 64.0f / data->shapePpem;
    } else {
        impl_->WarnOnce("FontLibrary: font has neither outlines nor strikes, skipped: " + path);
        // The face has not joined the list that the destructor closes, so it must be closed here.
        FT_Done_Face(face);
        return {};
    }
    data->shapeSize = face->size;
    impl_->faces.push_back(std::move(data));
    // The size is read after the push, so the first face gets id 1 and 0 stays free for "no face".
    const FaceId id{static_cast<uint32_t>(impl_->faces.size())};
    impl_->loaded[key] = id;
    return id;
}

// The returned reference lasts until the next SetFamily. Each source adds one face at most, and a
// source whose files all fail is left out, so positions in the chain need not match positions in
// the family.
const FontChain& FontLibrary::Chain(std::string_view family, FontStyle style,
                                    std::string_view language) {
    const std::string lang = NormaliseLanguage(language);
    std::string name(family);
    if (!HasFamily(name)) {
        impl_->WarnOnce("FontLibrary: unknown font family \"" + name + "\", using \"" +
                        impl_->config.defaultFamily + "\"");
        name = impl_->config.defaultFamily;
        if (!HasFamily(name)) {
            return impl_->empty;
        }
    }
    // Uses the resolved name, so an unknown family shares the default family's chain. "ja" and
    // "ja-jp" build separate chains, though both refer to the same loaded faces.
    const std::string key = name + '\n' + std::to_string(static_cast<int>(style)) + '\n' + lang;
    const auto it = impl_->chains.find(key);
    if (it != impl_->chains.end()) {
        return *it->second;
    }
    auto chain = std::make_unique<FontChain>();
    chain->library = this;
    const bool wantBold = style == FontStyle::Bold || style == FontStyle::BoldItalic;
    const bool wantItalic = style == FontStyle::Italic || style == FontStyle::BoldItalic;
    for (const FontSource& source : impl_->config.families[name]) {
        const std::string faceName = FaceNameFor(source, lang);
        struct Option {
            const std::string* file;
            bool bold;
            bool italic;
        };
        // Closest file first: the exact style, then one trait, then regular.
        std::vector<Option> options;
        if (wantBold && wantItalic) {
            options = {{&source.boldItalic, true, true},
                       {&source.bold, true, false},
                       {&source.italic, false, true}};
        } else if (wantBold) {
            options = {{&source.bold, true, false}};
        } else if (wantItalic) {
            options = {{&source.italic, false, true}};
        }
        // Regular closes the list for every style, so a bold file that is named but missing still
        // leaves a usable face.
        options.push_back({&source.regular, false, false});
        for (const Option& option : options) {
            if (option.file->empty()) {
                continue;
            }
            const FaceId id = LoadFace(*option.file, faceName);
            if (!id.valid()) {
                continue;
            }
            FaceChoice choice;
            choice.face = id;
            const bool color = Data(id)->color;
            // Synthesises only the traits the chosen file lacks: bold italic drawn from the bold
            // file gets a slant but no emboldening. Colour bitmaps get neither.
            choice.syntheticBold = wantBold && !option.bold && !color;
            choice.syntheticItalic = wantItalic && !option.italic && !color;
            if (color && chain->colorFace < 0) {
                // The size before the push is the index this choice is about to take.
                chain->colorFace = static_cast<int>(chain->faces.size());
            }
            chain->faces.push_back(choice);
            break;
        }
    }
    if (chain->faces.empty()) {
        impl_->WarnOnce("FontLibrary: no font of family \"" + name +
                        "\" could be loaded; text shows as boxes");
    }
    // Taken before the move; the chain stays at the same heap address when the map takes
    // ownership.
    const FontChain& result = *chain;
    impl_->chains.emplace(key, std::move(chain));
    return result;
}

// An unknown face gives 0, the same answer as a missing glyph, so Find passes over both alike.
uint32_t FontLibrary::GlyphIndex(FaceId face, char32_t c) const {
    const detail::FaceData* data = Data(face);
    return data ? FT_Get_Char_Index(data->face, c) : 0;
}

std::optional<FaceInfo> FontLibrary::Info(FaceId face) const {
    const detail::FaceData* data = Data(face);
    if (!data) {
        return std::nullopt;
    }
    FaceInfo info;
    info.path = data->path;
    // FreeType leaves these names null when the font has none, and a std::string must not be built
    // from null.
    info.familyName = data->face->family_name ? data->face->family_name : "";
    info.styleName = data->face->style_name ? data->face->style_name : "";
    info.index = data->index;
    info.color = data->color;
    info.ascent = data->ascent;
    info.descent = data->descent;
    return info;
}

size_t FontLibrary::LoadedFaceCount() const {
    return impl_->faces.size();
}

// The range check covers ids beyond this library's faces. An id carries no mark of its library, so
// a small one issued by another would silently name a different face here.
detail::FaceData* FontLibrary::Data(FaceId face) const {
    if (!face.valid() || face.value > impl_->faces.size()) {
        return nullptr;
    }
    return impl_->faces[face.value - 1].get();
}

}  // namespace engine::text
