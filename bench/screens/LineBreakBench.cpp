// Line breaking on the HUD's texts in all 21 languages: ICU's line break
// iterator (what the text engine uses) against libunibreak with libthai's
// dictionary for Thai, then the whole layout those breaks feed. Run with
// --benchmark_filter=LineBreak so the first-use figures come from a fresh
// process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <linebreak.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>
#include <unicode/ubrk.h>
#include <unicode/uloc.h>
#include <unicode/utf16.h>

#include "engine/ui/text/LineBreaker.h"
#include "engine/ui/text/TextEngine.h"
#include "engine/ui/text/Utf8.h"
#include "localisation/ExcelManager.h"
#include "localisation/LanguageFonts.h"
#include "localisation/LanguageType.h"

namespace {

using engine::text::CodePoint;

// One text in one language, decoded once so that decoding is not timed. The entries of cps and
// utf32 match index for index: the engine takes the first, the C libraries the second.
struct Sample {
    LanguageType language;
    std::string tag;
    std::string text;
    std::vector<CodePoint> cps;
    std::u32string utf32;
};

// The HUD's and its guide's rows of the built-in table, in every language.
const std::vector<Sample>& Samples() {
    // Built on the first call and kept for the process. If the table cannot be loaded the list is
    // empty and stays so.
    static const std::vector<Sample> samples = [] {
        std::vector<Sample> out;
        auto table = ExcelManager::Load(ExcelManager::kResourcePath);
        if (!table.ok())
            return out;
        for (const ExcelItem& row : table.value()._dataArray) {
            const std::string& key = row.Cell(LanguageType::Key);
            // rfind with position 0 is a starts-with test: it can match only at the very beginning
            // of the key.
            if (key.rfind("hud_", 0) != 0 && key.rfind("guide_", 0) != 0)
                continue;
            // Runs over the same range, 1 to kCount - 1, as IcuIterators, so a sample's language
            // always has a slot in byLanguage.
            for (int l = 1; l < LanguageTypes::kCount; ++l) {
                const auto language = static_cast<LanguageType>(l);
                Sample s{language,
                         std::string(LanguageTypes::Tag(language)),
                         row.Cell(language),
                         {},
                         {}};
                s.cps = engine::text::Utf8::Decode(s.text);
                for (const CodePoint& c : s.cps)
                    s.utf32.push_back(c.value);
                out.push_back(std::move(s));
            }
        }
        return out;
    }();
    return samples;
}

// Resident memory in kB from the Linux proc file. The number follows the 6 characters of "VmRSS:";
// stol skips the blanks before it and stops at the unit, so "VmRSS:   5120 kB" gives 5120. Where
// there is no such file or line the result is 0.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// libunibreak's breaks with libthai's word breaks inside Thai runs: one flag
// per code point, true where a line may start.
std::vector<uint8_t> UnibreakOpportunities(ThBrk* thai, const Sample& s) {
    const size_t n = s.utf32.size();
    std::vector<uint8_t> out(n, 0);
    if (n == 0)
        return out;
    std::vector<char> brks(n);
    // Keeps the two-letter language only, so "zh-Hans" is passed as "zh".
    const std::string lang = s.tag.substr(0, 2);
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(s.utf32.data()), n, lang.c_str(),
                         brks.data());
    // libunibreak marks a break after a character, while the result marks the character that may
    // start a line, hence the shift by one. In "ab cd" the break after the space at 2 sets out[3].
    // The mark after the last character is dropped, as no line starts there.
    for (size_t i = 0; i + 1 < n; ++i)
        out[i + 1] = brks[i] == LINEBREAK_ALLOWBREAK || brks[i] == LINEBREAK_MUSTBREAK;
    std::vector<thwchar_t> run;
    std::vector<int> pos;
    // Second pass: finds each unbroken run in the Thai block, U+0E00 to U+0E7F, and adds
    // dictionary word breaks to the flags already set. It only sets flags and never clears one.
    for (size_t i = 0; i < n;) {
        if (s.utf32[i] < 0x0E00 || s.utf32[i] > 0x0E7F) {
            ++i;
            continue;
        }
        size_t end = i;
        run.clear();
        while (end < n && s.utf32[end] >= 0x0E00 && s.utf32[end] <= 0x0E7F)
            run.push_back(static_cast<thwchar_t>(s.utf32[end++]));
        // libthai reads up to a terminating zero, so the run needs one.
        run.push_back(0);
        pos.resize(run.size());
        const int found = th_brk_wc_find_breaks(thai, run.data(), pos.data(), pos.size());
        // Positions count from the start of the run, so i is added: a break at 3 in a run that
        // starts at 4 sets out[7].
        for (int k = 0; k < found; ++k)
            out[i + static_cast<size_t>(pos[static_cast<size_t>(k)])] = 1;
        i = end;
    }
    return out;
}

// One ICU line iterator per language, indexed by LanguageType. The object owns them and closes
// them when it goes; slot 0 stays null, which is why the destructor tests each entry.
struct IcuIterators {
    std::vector<UBreakIterator*> byLanguage = std::vector<UBreakIterator*>(LanguageTypes::kCount);
    IcuIterators() {
        for (int l = 1; l < LanguageTypes::kCount; ++l) {
            char locale[ULOC_FULLNAME_CAPACITY] = "";
            UErrorCode status = U_ZERO_ERROR;
            const std::string tag(LanguageTypes::Tag(static_cast<LanguageType>(l)));
            uloc_forLanguageTag(tag.c_str(), locale, sizeof locale, nullptr, &status);
            // ICU functions return at once when handed a failing status, so a failed tag
            // conversion would otherwise stop ubrk_open from running.
            status = U_ZERO_ERROR;
            byLanguage[static_cast<size_t>(l)] = ubrk_open(UBRK_LINE, locale, nullptr, 0, &status);
        }
    }
    ~IcuIterators() {
        for (UBreakIterator* it : byLanguage)
            if (it)
                ubrk_close(it);
    }
};

void Report(benchmark::State& state, double seconds, long kb) {
    state.counters["first_use_ms"] = seconds * 1000.0;
    state.counters["resident_kb"] = static_cast<double>(kb);
}

// Opening the breakers for every language and breaking one Thai text.
void BM_LineBreakFirstUseIcu(benchmark::State& state) {
    // Samples is called here, before the clock starts, so loading the table is in neither the time
    // nor the memory figure. The last non-empty Thai text is the one used.
    const Sample* thai = nullptr;
    for (const Sample& s : Samples())
        if (s.language == LanguageType::Thai && !s.cps.empty())
            thai = &s;
    for (auto _ : state) {
        const long before = ResidentKb();
        const auto start = std::chrono::steady_clock::now();
        IcuIterators icu;
        std::u16string units;
        // Thai letters lie below U+10000 and take one UTF-16 unit each, so no surrogate pairs are
        // formed here as they are in BM_LineBreakIcu.
        for (char32_t c : thai->utf32)
            units.push_back(static_cast<char16_t>(c));
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator* it = icu.byLanguage[static_cast<size_t>(LanguageType::Thai)];
        ubrk_setText(it, reinterpret_cast<const UChar*>(units.data()),
                     static_cast<int32_t>(units.size()), &status);
        // Asks for one boundary only, which is enough to make the iterator start working on the
        // Thai text.
        benchmark::DoNotOptimize(ubrk_following(it, 0));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // Memory is read after the clock stops and while icu is still alive, so the open iterators
        // are included in the growth.
        Report(state, took.count(), ResidentKb() - before);
    }
}
// Limited to one iteration because a second would find the data already loaded and no longer be a
// first use.
BENCHMARK(BM_LineBreakFirstUseIcu)->Iterations(1);

void BM_LineBreakFirstUseUnibreak(benchmark::State& state) {
    const Sample* thai = nullptr;
    for (const Sample& s : Samples())
        if (s.language == LanguageType::Thai && !s.cps.empty())
            thai = &s;
    for (auto _ : state) {
        const long before = ResidentKb();
        const auto start = std::chrono::steady_clock::now();
        // Both the tables of libunibreak and the dictionary of libthai are set up inside the timed
        // part, to match the opening of the ICU iterators above.
        init_linebreak();
        ThBrk* brk = th_brk_new(nullptr);
        benchmark::DoNotOptimize(UnibreakOpportunities(brk, *thai));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        Report(state, took.count(), ResidentKb() - before);
        // Freed after the report, so the dictionary still counts as resident when memory is
        // measured.
        th_brk_delete(brk);
    }
}
BENCHMARK(BM_LineBreakFirstUseUnibreak)->Iterations(1);

// Break opportunities of every HUD text in every language, per pass.
void BM_LineBreakIcu(benchmark::State& state) {
    IcuIterators icu;
    std::u16string units;
    for (auto _ : state) {
        for (const Sample& s : Samples()) {
            units.clear();
            for (char32_t c : s.utf32) {
                // Code points above U+FFFF need two UTF-16 units: U+1F600 becomes D83D and DE00.
                if (c > 0xFFFF) {
                    units.push_back(static_cast<char16_t>(U16_LEAD(c)));
                    units.push_back(static_cast<char16_t>(U16_TRAIL(c)));
                } else {
                    units.push_back(static_cast<char16_t>(c));
                }
            }
            UErrorCode status = U_ZERO_ERROR;
            UBreakIterator* it = icu.byLanguage[static_cast<size_t>(s.language)];
            // The iterator refers to the text without copying it, so units must stay unchanged
            // until the counting below is done.
            ubrk_setText(it, reinterpret_cast<const UChar*>(units.data()),
                         static_cast<int32_t>(units.size()), &status);
            int count = 0;
            // ubrk_first returns the start of the text, so that counts as a boundary too: "ab cd"
            // gives 0, 3 and 5, a count of 3.
            for (int32_t b = ubrk_first(it); b != UBRK_DONE; b = ubrk_next(it))
                ++count;
            benchmark::DoNotOptimize(count);
        }
    }
    // One item is one text, so the items per second of the three breakers compare directly.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Samples().size()));
}
BENCHMARK(BM_LineBreakIcu);

void BM_LineBreakUnibreak(benchmark::State& state) {
    init_linebreak();
    ThBrk* brk = th_brk_new(nullptr);
    for (auto _ : state) {
        // UnibreakOpportunities makes its vectors anew on each call, so those allocations are part
        // of this figure.
        for (const Sample& s : Samples())
            benchmark::DoNotOptimize(UnibreakOpportunities(brk, s));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Samples().size()));
    th_brk_delete(brk);
}
BENCHMARK(BM_LineBreakUnibreak);

// The engine's own breaker (ICU with its caching and tailoring).
void BM_LineBreakEngine(benchmark::State& state) {
    for (auto _ : state) {
        for (const Sample& s : Samples())
            benchmark::DoNotOptimize(engine::text::LineBreaker::Opportunities(s.cps, s.tag));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Samples().size()));
}
BENCHMARK(BM_LineBreakEngine);

// Whole layouts of the same texts, wrapped at a HUD label's width, in the
// fonts a LanguageText picks: what the breaks cost against.
void BM_LineBreakHudLayouts(benchmark::State& state) {
    // Static because the library may call this function several times while it settles on an
    // iteration count; the fonts are then set up just once.
    static engine::text::TextEngine engine;
    LanguageFonts::EnsureIn(engine.Fonts());
    std::vector<engine::text::TextParams> params;
    for (const Sample& s : Samples()) {
        engine::text::TextParams p;
        // Picks the family by language: Korean has its own, Chinese, Japanese and Vietnamese share
        // one, and the remaining languages use the third.
        p.family = std::string(s.language == LanguageType::Korean ? LanguageFonts::kKorean
                               : (s.language == LanguageType::ChineseSimplified ||
                                  s.language == LanguageType::ChineseTraditional ||
                                  s.language == LanguageType::Japanese ||
                                  s.language == LanguageType::Vietnam)
                                   ? LanguageFonts::kChinese
                                   : LanguageFonts::kEnglish);
        p.size = 30.f;
        p.bold = true;
        p.maxWidth = 360.f;
        p.language = s.tag;
        // One layout per text before timing gets the faces loaded; the loop then uses
        // LayoutUncached, so no stored result is returned.
        engine.Layout(s.text, p);
        // Pushed in sample order, so params[i] belongs to Samples()[i] in the loop below.
        params.push_back(p);
    }
    for (auto _ : state) {
        for (size_t i = 0; i < Samples().size(); ++i)
            benchmark::DoNotOptimize(engine.LayoutUncached(Samples()[i].text, params[i]));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Samples().size()));
}
BENCHMARK(BM_LineBreakHudLayouts);

}  // namespace
