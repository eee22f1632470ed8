/*
 * Turns a string and its parameters into positioned glyphs and lines. One job object serves one
 * call: its constructor parses the markup, chooses a face per character and shapes the paragraphs
 * at the nominal size, and these results are kept. Arranging then breaks the paragraphs into lines
 * at a given base size, by scaling the stored advances, and places the glyphs. Best fit repeats
 * only that second step with smaller sizes. Byte offsets into the plain text tie glyphs, clusters,
 * spans and lines together.
 */
#include "engine/ui/text/TextLayouter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/ui/text/LineBreaker.h"
#include "engine/ui/text/UnicodeInfo.h"
#include "engine/ui/text/Utf8.h"
#include "engine/ui/text/detail/FaceData.h"

namespace engine::text {
namespace {

// Extra advance of synthetic bold, in ems (FreeType's own emboldening strength).
constexpr float kSyntheticBoldAdvance = 1.0f / 24.0f;
// Slack in pixels for rounding in summed advances: 100.005 still fits a width of 100.
constexpr float kFitEpsilon = 0.01f;

FontStyle StyleOf(bool bold, bool italic) {
    if (bold && italic) {
        return FontStyle::BoldItalic;
    }
    return bold ? FontStyle::Bold : (italic ? FontStyle::Italic : FontStyle::Regular);
}

bool IsParagraphBreak(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

// A character that belongs to the character before it when choosing a font.
bool Attaches(char32_t c) {
    return UnicodeInfo::IsMark(c) || UnicodeInfo::IsDefaultIgnorable(c) ||
           UnicodeInfo::IsEmojiContinuation(c);
}

struct Cluster {
    uint32_t begin = 0;
    uint32_t end = 0;
    float advance = 0.0f;  // pixels at the nominal size
    bool space = false;
    bool breakBefore = false;
};

struct Paragraph {
    uint32_t begin = 0;
    uint32_t end = 0;
    bool rightToLeft = false;
    std::vector<FaceRun> runs;        // absolute byte offsets
    std::vector<ShapedGlyph> glyphs;  // clusters absolute
    std::vector<Cluster> clusters;    // logical order
    // Glyph clusters run one way only (no mixed directions), so a line cut at
    // a break opportunity is a contiguous slice of the paragraph's glyphs.
    bool oneDirection = false;
};

struct LineRange {
    size_t paragraph = 0;
    uint32_t begin = 0;
    uint32_t end = 0;         // trailing spaces excluded
    bool whole = false;       // same range as the paragraph's shaping
    bool cleanEdges = false;  // both ends at break opportunities (no word cut)
    bool cut = false;         // ends inside a word
};

// Holds params by reference, so the job must not outlive them. The text view is read in the
// constructor and not stored.
class LayoutJob {
public:
    LayoutJob(FontLibrary& fonts, TextShaper& shaper, std::string_view text,
              const TextParams& params)
        : fonts_(fonts), shaper_(shaper), params_(params) {
        RichSpan base;
        base.color = params.color;
        base.bold = params.bold;
        base.italic = params.italic;
        rich_ = params.richText ? RichText::Parse(text, base) : RichText::Plain(text, base);
        // Tabs and other control characters draw as spaces; same byte length.
        for (char& c : rich_.plain) {
            // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would
            // count as negative and be blanked. Line feed and carriage return stay, as they end
            // paragraphs.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r') {
                c = ' ';
            }
        }
        cps_ = Utf8::Decode(rich_.plain);
        breaks_ = LineBreaker::Opportunities(cps_, params.language);
        // Maps each byte to the character it belongs to, plus one slot for the end of the text.
        // For a two-byte letter followed by a one-byte one it holds 0, 0, 1, 2, so a lookup at the
        // end gives cps_.size(), meaning no character.
        byteToCp_.assign(rich_.plain.size() + 1, 0);
        for (size_t i = 0; i < cps_.size(); ++i) {
            for (uint32_t b = 0; b < cps_[i].length; ++b) {
                byteToCp_[cps_[i].byte + b] = static_cast<uint32_t>(i);
            }
        }
        byteToCp_[rich_.plain.size()] = static_cast<uint32_t>(cps_.size());
        spanOfCp_.resize(cps_.size());
        size_t span = 0;
        for (size_t i = 0; i < cps_.size(); ++i) {
            // Spans and characters both run in text order, so one forward walk is enough. The last
            // span also takes characters past its end.
            while (span + 1 < rich_.spans.size() && rich_.spans[span].end <= cps_[i].byte) {
                ++span;
            }
            spanOfCp_[i] = static_cast<uint32_t>(span);
        }
        const FontChain& primary =
            fonts_.Chain(params.family, StyleOf(params.bold, params.italic), params.language);
        if (!primary.faces.empty()) {
            const detail::FaceData* data = fonts_.Data(primary.faces.front().face);
            primaryFace_ = primary.faces.front().face;
            primaryAscent_ = data->ascent;
            primaryDescent_ = data->descent;
        }
        // Faces come first, because shaping a paragraph reads the choice made for each character.
        ChooseFaces();
        BuildParagraphs();
    }

    // Lays out at the asked size, then, with best fit on and the text too big, searches for a
    // smaller one. When even the smallest size does not fit, that layout is returned with fits
    // false or wordsCut set.
    TextLayout Run() {
        const float nominal = std::max(params_.size, 0.0f);
        const bool canFit =
            params_.bestFit && (params_.maxWidth > 0.0f || params_.boxHeight > 0.0f);
        TextLayout layout = Arrange(nominal);
        const auto fitsWhole = [](const TextLayout& l) { return l.fits && !l.wordsCut; };
        if (!canFit || fitsWhole(layout) || nominal <= params_.minSize) {
            return layout;
        }
        // Largest whole-pixel size in [minSize, nominal) that fits without
        // cutting a word.
        float lo = std::max(1.0f, std::min(params_.minSize, nominal));
        TextLayout best = Arrange(lo);
        if (!fitsWhole(best)) {
            return best;
        }
        float hi = nominal;
        // lo is a size that fits and hi one that does not. With nominal 20, minimum 10 and 14 the
        // largest that fits, the tries are 15 (no), then 12, 13 and 14 (yes).
        while (hi - lo > 0.5f) {
            const float mid = std::floor((lo + hi) * 0.5f);
            // Rounding down can land on lo again, as with 14 and 15; without this exit the loop
            // would not end.
            if (mid <= lo || mid >= hi) {
                break;
            }
            TextLayout trial = Arrange(mid);
            if (fitsWhole(trial)) {
                lo = mid;
                best = std::move(trial);
            } else {
                hi = mid;
            }
        }
        return best;
    }

private:
    // Size before best fit, where a span's own size wins over the base size. Callers multiply by
    // the scale, so at 15 instead of 20 a 40 pixel span draws at 30.
    float SizeOfCp(size_t cp) const {
        const RichSpan& span = rich_.spans[spanOfCp_[cp]];
        return span.size > 0.0f ? span.size : params_.size;
    }

    // Picks a face per character: a character with its marks takes the first
    // face that has all of them; neutral characters stay in the face before
    // them when it can draw them, so runs are not split at every space.
    void ChooseFaces() {
        choice_.assign(cps_.size(), FaceChoice{});
        FaceChoice previous;
        bool havePrevious = false;
        size_t i = 0;
        while (i < cps_.size()) {
            size_t groupEnd = i + 1;
            while (groupEnd < cps_.size() && Attaches(cps_[groupEnd].value) &&
                   !IsParagraphBreak(cps_[groupEnd].value)) {
                ++groupEnd;
            }
            const RichSpan& span = rich_.spans[spanOfCp_[i]];
            const FontChain& chain =
                fonts_.Chain(params_.family, StyleOf(span.bold, span.italic), params_.language);
            FaceChoice picked;
            if (!chain.faces.empty()) {
                const bool joined = i > 0 && cps_[i - 1].value == 0x200D;
                picked = Pick(chain, i, groupEnd, havePrevious ? &previous : nullptr, joined);
            }
            for (size_t k = i; k < groupEnd; ++k) {
                choice_[k] = picked;
            }
            // The previous face is forgotten at a paragraph end and after an invalid choice, so
            // the next character chooses from the chain afresh.
            if (!IsParagraphBreak(cps_[i].value)) {
                previous = picked;
                havePrevious = picked.face.valid();
            } else {
                havePrevious = false;
            }
            i = groupEnd;
        }
    }

    // True when the face has a glyph for the first character and for the others that are not
    // ignorable. Ignorable characters after the first, such as joiners, must not rule a face out,
    // since a font may lack glyphs for them.
    bool Covers(FaceId face, size_t begin, size_t end) const {
        for (size_t k = begin; k < end; ++k) {
            const char32_t c = cps_[k].value;
            if (k > begin && UnicodeInfo::IsDefaultIgnorable(c)) {
                continue;
            }
            if (fonts_.GlyphIndex(face, c) == 0) {
                return false;
            }
        }
        return true;
    }

    // `joined`: the character before is a zero-width joiner, as inside an
    // emoji sequence, so the previous face is kept whenever it can draw this.
    FaceChoice Pick(const FontChain& chain, size_t begin, size_t end, const FaceChoice* previous,
                    bool joined) {
        const char32_t base = cps_[begin].value;
        if (previous && joined && Covers(previous->face, begin, end)) {
            return *previous;
        }
        bool emojiPresentation = false;
        for (size_t k = begin; k < end; ++k) {
            emojiPresentation = emojiPresentation || cps_[k].value == 0xFE0F;
        }
        // U+FE0F asks for the emoji form of the character before it, so the colour face is tried
        // ahead of the usual order.
        if (emojiPresentation && chain.colorFace >= 0 &&
            fonts_.GlyphIndex(chain.faces[chain.colorFace].face, base) != 0) {
            return chain.faces[chain.colorFace];
        }
        // Digits and punctuation stay with the text around them, but never
        // with an emoji face, which also maps digits for keycap sequences.
        if (previous && !fonts_.Data(previous->face)->color &&
            UnicodeInfo::IsCommonOrInherited(base) && Covers(previous->face, begin, end)) {
            // Keep the previous face but with this character's style.
            for (const FaceChoice& c : chain.faces) {
                if (c.face == previous->face) {
                    return c;
                }
            }
            return *previous;
        }
        const int first = chain.Find(base);
        if (first < 0) {
            return chain.faces.front();
        }
        if (end - begin == 1) {
            return chain.faces[first];
        }
        // Starts at the face found for the base character and looks for one that has the marks
        // too. If faces 0 and 2 have the letter but only 2 has the accent, 2 wins; if none has
        // both, the face found for the base is kept.
        for (size_t f = static_cast<size_t>(first); f < chain.faces.size(); ++f) {
            if (Covers(chain.faces[f].face, begin, end)) {
                return chain.faces[f];
            }
        }
        return chain.faces[first];
    }

    // Merges neighbouring characters with the same face into runs, with offsets relative to begin,
    // as the shaper gets just that part of the text. A character at bytes 12 to 15 with begin 10
    // gives the run 2 to 5. begin must be the start of a character, or the unsigned subtraction
    // wraps.
    std::vector<FaceRun> RunsFor(uint32_t begin, uint32_t end) const {
        std::vector<FaceRun> runs;
        for (uint32_t cp = byteToCp_[begin]; cp < cps_.size() && cps_[cp].byte < end; ++cp) {
            const FaceId face = choice_[cp].face;
            const uint32_t b = cps_[cp].byte - begin;
            const uint32_t e = b + cps_[cp].length;
            if (!runs.empty() && runs.back().face == face) {
                runs.back().end = e;
            } else {
                runs.push_back({b, e, face});
            }
        }
        return runs;
    }

    std::vector<ShapedGlyph> ShapeRange(uint32_t begin, uint32_t end, bool rtl) {
        const std::vector<FaceRun> runs = RunsFor(begin, end);
        std::vector<ShapedGlyph> glyphs = shaper_.Shape(
            std::string_view(rich_.plain).substr(begin, end - begin), runs, rtl, params_.language);
        for (ShapedGlyph& g : glyphs) {
            // Back from offsets in the substring to offsets in the whole text, which the byte
            // tables expect.
            g.cluster += begin;
        }
        return glyphs;
    }

    // Advance at the nominal size, before best fit scales it. At 24 pixels a 0.5 em advance gives
    // 12, and synthetic bold adds 1. Glyphs without advance, such as combining marks, get no
    // extra, so they do not push the next letter away.
    float GlyphAdvancePixels(const ShapedGlyph& g) const {
        const uint32_t cp = byteToCp_[std::min<size_t>(g.cluster, rich_.plain.size())];
        if (cp >= cps_.size()) {
            return 0.0f;
        }
        const float size = SizeOfCp(cp);
        float advance = g.advance * size;
        if (choice_[cp].syntheticBold && g.advance != 0.0f) {
            advance += kSyntheticBoldAdvance * size;
        }
        return advance;
    }

    void BuildParagraphs() {
        bool previousRtl = params_.direction == TextDirection::RightToLeft;
        uint32_t start = 0;
        const auto finish = [&](uint32_t end) {
            Paragraph p;
            p.begin = start;
            p.end = end;
            const std::string_view body = std::string_view(rich_.plain).substr(start, end - start);
            // With automatic direction, the first paragraph hands along the direction of the whole
            // text, and a later one that of the paragraph before it.
            if (params_.direction == TextDirection::Auto) {
                p.rightToLeft = TextShaper::DetectRightToLeft(
                    body,
                    paragraphs_.empty() ? TextShaper::DetectRightToLeft(rich_.plain) : previousRtl);
            } else {
                p.rightToLeft = params_.direction == TextDirection::RightToLeft;
            }
            previousRtl = p.rightToLeft;
            if (end > start) {
                p.glyphs = ShapeRange(start, end, p.rightToLeft);
                BuildClusters(p);
            }
            paragraphs_.push_back(std::move(p));
        };
        for (size_t i = 0; i < cps_.size(); ++i) {
            const char32_t c = cps_[i].value;
            if (!IsParagraphBreak(c)) {
                continue;
            }
            finish(cps_[i].byte);
            start = cps_[i].byte + cps_[i].length;
            // A carriage return and line feed count as one break: in "a\r\nb" the paragraphs are
            // bytes 0 to 1 and 3 to 4.
            if (c == '\r' && i + 1 < cps_.size() && cps_[i + 1].value == '\n') {
                ++i;
                start = cps_[i].byte + cps_[i].length;
            }
        }
        // Runs even when nothing follows the last break, so empty text gives one line and a
        // trailing line feed gives an empty last line.
        finish(static_cast<uint32_t>(rich_.plain.size()));
    }

    // Sums glyph advances by cluster and derives the cluster ranges. The glyphs come in drawing
    // order, but the map sorts by byte offset, which gives logical order for right-to-left text
    // too.
    void BuildClusters(Paragraph& p) {
        bool ascending = true;
        bool descending = true;
        for (size_t i = 1; i < p.glyphs.size(); ++i) {
            ascending = ascending && p.glyphs[i].cluster >= p.glyphs[i - 1].cluster;
            descending = descending && p.glyphs[i].cluster <= p.glyphs[i - 1].cluster;
        }
        p.oneDirection = p.rightToLeft ? descending : ascending;
        std::map<uint32_t, float> advance;
        for (const ShapedGlyph& g : p.glyphs) {
            advance[g.cluster] += GlyphAdvancePixels(g);
        }
        for (auto it = advance.begin(); it != advance.end(); ++it) {
            Cluster c;
            c.begin = it->first;
            const auto next = std::next(it);
            c.end = next == advance.end() ? p.end : next->first;
            c.advance = it->second;
            const uint32_t cp = byteToCp_[c.begin];
            c.space = UnicodeInfo::IsBreakingSpace(cps_[cp].value);
            // Only the first character counts, so a break opportunity inside a cluster, such as a
            // ligature, cannot be used.
            c.breakBefore = breaks_[cp] != 0;
            p.clusters.push_back(c);
        }
    }

    // Fills each line with clusters until the next visible one would pass the width, then goes
    // back to the last break opportunity. With 10 pixels per cluster and a width of 50, "aaa bbb"
    // overflows at the second b (50 + 10), so the line ends before the first b. FitShaped then
    // corrects lines whose own shaping can differ.
    std::vector<LineRange> BreakLines(float scale) {
        std::vector<LineRange> lines;
        const float maxWidth = params_.wrap ? params_.maxWidth : 0.0f;
        for (size_t pi = 0; pi < paragraphs_.size(); ++pi) {
            const Paragraph& p = paragraphs_[pi];
            const std::vector<Cluster>& cl = p.clusters;
            const auto emit = [&](size_t from, size_t to) {
                LineRange line;
                line.paragraph = pi;
                line.begin = from < cl.size() ? cl[from].begin : p.begin;
                size_t last = to;
                // Trailing spaces stay out of the range, so they add nothing to the width used for
                // alignment.
                while (last > from && cl[last - 1].space) {
                    --last;
                }
                line.end = last > from ? cl[last - 1].end : line.begin;
                // Compares last, not to: a paragraph that ends in spaces is not whole, as its
                // glyphs include theirs.
                line.whole = from == 0 && last == cl.size();
                line.cleanEdges =
                    (from == 0 || cl[from].breakBefore) && (to == cl.size() || cl[to].breakBefore);
                lines.push_back(line);
            };
            if (cl.empty()) {
                LineRange line;
                line.paragraph = pi;
                line.begin = line.end = p.begin;
                lines.push_back(line);
                continue;
            }
            size_t lineStart = 0;
            while (lineStart < cl.size()) {
                size_t lastBreak = lineStart;
                size_t lineEnd = cl.size();
                float width = 0.0f;  // content before cluster k, spaces included
                for (size_t k = lineStart; k < cl.size(); ++k) {
                    if (k > lineStart && cl[k].breakBefore) {
                        lastBreak = k;
                    }
                    const float advance = cl[k].advance * scale;
                    // Spaces cannot overflow a line. The first cluster is taken even if it is too
                    // wide, so each round moves forward.
                    if (maxWidth > 0.0f && !cl[k].space && k > lineStart &&
                        width + advance > maxWidth + kFitEpsilon) {
                        // Without a break opportunity the word is cut at this cluster.
                        lineEnd = lastBreak > lineStart ? lastBreak : k;
                        break;
                    }
                    width += advance;
                }
                lineEnd = FitShaped(pi, lineStart, lineEnd, scale);
                emit(lineStart, lineEnd);
                // A cut sets wordsCut on the layout, which makes best fit reject this size.
                lines.back().cut = lineEnd < cl.size() && !cl[lineEnd].breakBefore;
                lineStart = lineEnd;
            }
        }
        return lines;
    }

    // The clusters [from, to) are measured with the paragraph's shaping. A
    // line that is shaped again on its own (a word cut in two, mixed
    // directions) can come out wider: joining letters take their final
    // forms. Returns the largest end, at least one cluster on, whose own
    // shaping fits the width.
    size_t FitShaped(size_t pi, size_t from, size_t to, float scale) {
        const Paragraph& p = paragraphs_[pi];
        const std::vector<Cluster>& cl = p.clusters;
        const bool clean =
            (from == 0 || cl[from].breakBefore) && (to == cl.size() || cl[to].breakBefore);
        // Lines between break opportunities in one direction keep the paragraph's glyphs, so the
        // width already measured holds.
        if (params_.maxWidth <= 0.0f || !params_.wrap || (clean && p.oneDirection)) {
            return to;
        }
        for (; to > from + 1; --to) {
            size_t last = to;
            while (last > from && cl[last - 1].space) {
                --last;
            }
            // A line of spaces has nothing to measure, and a whole paragraph uses its own shaping,
            // already measured.
            if (last == from || (from == 0 && last == cl.size())) {
                return to;
            }
            // The same key as the finished line's begin and end, trailing spaces left out, so
            // LineGlyphs finds this shaping again. Entries are at the nominal size and serve each
            // size that best fit tries.
            const auto key = std::make_pair(cl[from].begin, cl[last - 1].end);
            auto it = lineShapes_.find(key);
            if (it == lineShapes_.end()) {
                it = lineShapes_.emplace(key, ShapeRange(key.first, key.second, p.rightToLeft))
                         .first;
            }
            float width = 0.0f;
            for (const ShapedGlyph& g : it->second) {
                width += GlyphAdvancePixels(g) * scale;
            }
            if (width <= params_.maxWidth + kFitEpsilon) {
                return to;
            }
        }
        // Just one cluster is left. It is taken without measuring, so that the caller makes
        // progress.
        return to;
    }

    // Gets a line's glyphs the cheapest way: the whole paragraph's, a slice of them, or a new
    // shaping of the line. The reference stays valid while other lines are added, since map nodes
    // do not move.
    const std::vector<ShapedGlyph>& LineGlyphs(const LineRange& line) {
        const Paragraph& p = paragraphs_[line.paragraph];
        if (line.whole) {
            return p.glyphs;
        }
        const auto key = std::make_pair(line.begin, line.end);
        auto it = lineShapes_.find(key);
        if (it == lineShapes_.end() && p.oneDirection && line.cleanEdges) {
            std::vector<ShapedGlyph> slice;
            for (const ShapedGlyph& g : p.glyphs) {
                if (g.cluster >= line.begin && g.cluster < line.end) {
                    slice.push_back(g);
                }
            }
            it = lineShapes_.emplace(key, std::move(slice)).first;
        }
        if (it == lineShapes_.end()) {
            it = lineShapes_
                     .emplace(key, line.end > line.begin
                                       ? ShapeRange(line.begin, line.end, p.rightToLeft)
                                       : std::vector<ShapedGlyph>{})
                     .first;
        }
        return it->second;
    }

    // Builds the full layout at one base size. Glyphs are first placed relative to their line's
    // start and baseline; lines are stacked once the ink heights of the whole text are known, and
    // alignment then moves everything into the box.
    TextLayout Arrange(float baseSize) {
        const float scale = params_.size > 0.0f ? baseSize / params_.size : 0.0f;
        TextLayout layout;
        layout.plainText = rich_.plain;
        layout.fontSize = baseSize;
        layout.rightToLeft = !paragraphs_.empty() && paragraphs_.front().rightToLeft;

        const std::vector<LineRange> ranges = BreakLines(scale);
        // A fallback face's declared line box can be far taller than its
        // text (Noto Sans Arabic's is 2.1 em, room for stacked marks): its
        // glyphs raise a line by their ink, within that box, and every line
        // of the text takes the same ink so that lines stay evenly spaced.
        float inkAscent = 0.0f;
        float inkDescent = 0.0f;
        // Marks the lines that have a glyph from a scalable fallback face; only these take the
        // shared ink heights.
        std::vector<bool> inked(ranges.size(), false);
        for (size_t li = 0; li < ranges.size(); ++li) {
            const LineRange& range = ranges[li];
            const Paragraph& p = paragraphs_[range.paragraph];
            TextLine line;
            line.begin = range.begin;
            line.end = range.end;
            line.rightToLeft = p.rightToLeft;
            layout.wordsCut = layout.wordsCut || range.cut;
            line.firstGlyph = static_cast<uint32_t>(layout.glyphs.size());
            // Starts from the primary face, so a line without glyphs still has height: at 20
            // pixels the defaults give 16 above and 4 below the baseline.
            line.ascent = primaryAscent_ * baseSize;
            line.descent = primaryDescent_ * baseSize;

            float pen = 0.0f;
            for (const ShapedGlyph& g : LineGlyphs(range)) {
                const uint32_t cp = byteToCp_[std::min<size_t>(g.cluster, rich_.plain.size())];
                if (cp >= cps_.size()) {
                    continue;
                }
                const RichSpan& span = rich_.spans[spanOfCp_[cp]];
                const FaceChoice& choice = choice_[cp];
                const float size = SizeOfCp(cp) * scale;
                LaidOutGlyph out;
                out.face = g.face;
                out.glyph = g.glyph;
                out.size = size;
                out.x = pen + g.xOffset * size;
                out.y = -g.yOffset * size;  // baseline added below
                out.advance = GlyphAdvancePixels(g) * scale;
                out.cluster = g.cluster;
                out.line = static_cast<uint32_t>(li);
                out.color = span.color;
                out.flags = (span.bold ? kGlyphBold : 0) | (span.italic ? kGlyphItalic : 0);
                if (detail::FaceData* data = fonts_.Data(g.face)) {
                    // When the glyph comes from another face than the one chosen, the synthetic
                    // flags of the choice do not apply to it.
                    if (choice.face == g.face) {
                        out.flags |= (choice.syntheticBold ? kGlyphSyntheticBold : 0) |
                                     (choice.syntheticItalic ? kGlyphSyntheticItalic : 0);
                    }
                    if (data->color) {
                        out.flags |= kGlyphColor;
                    }
                    if (data->scalable && g.face != primaryFace_) {
                        // A mark's ink sits where shaping moved it.
                        const detail::FaceData::Ink ink = data->InkOf(g.glyph);
                        // In ems, capped by the face's own ascent. With ink 0.9 high, raised by
                        // 0.3, and an ascent of 1.1, the top is 1.1, or 22 pixels at size 20.
                        const float top = std::min(ink.top + g.yOffset, data->ascent);
                        const float bottom = std::min(ink.bottom - g.yOffset, data->descent);
                        inkAscent = std::max(inkAscent, top * size);
                        inkDescent = std::max(inkDescent, bottom * size);
                        inked[li] = true;
                    } else {
                        // The primary face and faces that do not scale count with their declared
                        // box, so a larger span makes its line taller.
                        line.ascent = std::max(line.ascent, data->ascent * size);
                        line.descent = std::max(line.descent, data->descent * size);
                    }
                } else {
                    out.flags |= kGlyphBox;
                    line.ascent = std::max(line.ascent, 0.8f * size);
                    line.descent = std::max(line.descent, 0.2f * size);
                }
                pen += out.advance;
                layout.glyphs.push_back(out);
            }
            line.width = pen;
            line.glyphCount = static_cast<uint32_t>(layout.glyphs.size()) - line.firstGlyph;
            layout.width = std::max(layout.width, line.width);
            layout.lines.push_back(line);
        }
        float y = 0.0f;
        for (size_t li = 0; li < layout.lines.size(); ++li) {
            TextLine& line = layout.lines[li];
            if (inked[li]) {
                line.ascent = std::max(line.ascent, inkAscent);
                line.descent = std::max(line.descent, inkDescent);
            }
            line.top = y;
            line.baseline = y + line.ascent;
            // The spacing factor stretches the step to the next line but not the last line's share
            // of the total. With ascent 16, descent 4 and spacing 1.5, the second line starts at
            // 30 and two lines are 50 high.
            line.height = (line.ascent + line.descent) * params_.lineSpacing;
            y += line.height;
        }
        if (!layout.lines.empty()) {
            const TextLine& last = layout.lines.back();
            layout.height = last.top + last.ascent + last.descent;
        }

        layout.boxWidth = params_.maxWidth > 0.0f ? params_.maxWidth : layout.width;
        layout.boxHeight = params_.boxHeight > 0.0f ? params_.boxHeight : layout.height;
        layout.fits =
            (params_.maxWidth <= 0.0f || layout.width <= params_.maxWidth + kFitEpsilon) &&
            (params_.boxHeight <= 0.0f || layout.height <= params_.boxHeight + kFitEpsilon);

        // Negative when the text is taller than the box: 50 in a box of 40 starts at -5 for
        // middle, so it sticks out evenly on both sides.
        float yOffset = 0.0f;
        if (params_.verticalAlign == VerticalAlign::Middle) {
            yOffset = (layout.boxHeight - layout.height) * 0.5f;
        } else if (params_.verticalAlign == VerticalAlign::Bottom) {
            yOffset = layout.boxHeight - layout.height;
        }
        for (TextLine& line : layout.lines) {
            HorizontalAlign align = params_.align;
            if (align == HorizontalAlign::Start) {
                align = line.rightToLeft ? HorizontalAlign::Right : HorizontalAlign::Left;
            }
            if (align == HorizontalAlign::Center) {
                line.x = (layout.boxWidth - line.width) * 0.5f;
            } else if (align == HorizontalAlign::Right) {
                line.x = layout.boxWidth - line.width;
            }
            line.top += yOffset;
            line.baseline += yOffset;
            // Turns line-relative glyph positions into box positions. It adds to them, so it must
            // run once per layout.
            for (uint32_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
                layout.glyphs[g].x += line.x;
                layout.glyphs[g].y += line.baseline;
            }
        }
        return layout;
    }

    FontLibrary& fonts_;
    TextShaper& shaper_;
    const TextParams& params_;
    RichTextResult rich_;
    std::vector<CodePoint> cps_;
    std::vector<uint8_t> breaks_;
    std::vector<uint32_t> byteToCp_;
    std::vector<uint32_t> spanOfCp_;
    std::vector<FaceChoice> choice_;
    std::vector<Paragraph> paragraphs_;
    // Glyphs of lines that are not whole paragraphs, by byte range in the plain text. Kept for the
    // life of the job, so best fit does not shape the same line twice.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<ShapedGlyph>> lineShapes_;
    FaceId primaryFace_;
    float primaryAscent_ = 0.8f;
    float primaryDescent_ = 0.2f;
};

}  // namespace

TextLayout TextLayouter::Layout(std::string_view text, const TextParams& params) {
    LayoutJob job(fonts_, shaper_, text, params);
    return job.Run();
}

}  // namespace engine::text
