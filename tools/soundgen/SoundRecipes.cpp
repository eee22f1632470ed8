#include "tools/soundgen/SoundRecipes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include "engine/audio/SoundSynth.h"
#include "framework/GameAudioClips.h"
#include "tools/soundgen/OggVorbis.h"

namespace {

using engine::SoundSynth;
using Wave = SoundSynth::Wave;

// Final peak levels set by Render; music gets the lower one, so a tune peaks below an effect that
// keeps its full level.
constexpr float kEffectPeak = 0.85f;
constexpr float kMusicPeak = 0.6f;
// Held tones would sound far louder than clicks of the same peak; no effect is
// left louder than this on average.
constexpr float kEffectRms = 0.2f;

// Equal temperament around note 69 at 440 Hz: 81 gives 880 and 60 gives about 261.6. Twelve steps
// double the frequency, which is why the code adds 12 to go up an octave.
float Hz(float midi) {
    return 440.f * std::pow(2.f, (midi - 69.f) / 12.f);
}

// Notes struck one after another, `step` seconds apart.
void Arpeggio(SoundSynth& s, float start, std::initializer_list<int> notes, float step, float gain,
              float decay, bool bell = true) {
    // The last note starts at start + (count - 1) * step, so four notes 0.08 apart from 0 end with
    // a strike at 0.24. An empty list plays nothing.
    float t = start;
    for (int n : notes) {
        s.Pluck(t, Hz(static_cast<float>(n)), gain, decay, bell);
        t += step;
    }
}

// `count` clinks scattered over [from, to], louder first, each pitched at
// random between lo and hi Hz.
void Shower(SoundSynth& s, float from, float to, int count, float gain, float lo = 2600.f,
            float hi = 4200.f, float decay = 0.1f) {
    // The count must not be negative, since the cast would turn it into a huge size. Zero is
    // harmless: the loops below do not run and nothing is divided by it.
    std::vector<float> times(static_cast<size_t>(count));
    for (float& t : times)
        t = SoundSynth::Between(from, to);
    // The fall in level below goes by index, so the times must be in order for the early clinks to
    // be the louder ones.
    std::sort(times.begin(), times.end());
    for (size_t i = 0; i < times.size(); ++i) {
        // Falls in equal steps from 1 towards 0.5 without reaching it: a count of 4 gives 1,
        // 0.875, 0.75 and 0.625, before the random factor is applied.
        const float fall = 1.f - 0.5f * static_cast<float>(i) / static_cast<float>(count);
        s.Clink(times[i], gain * fall * SoundSynth::Between(0.6f, 1.f), SoundSynth::Between(lo, hi),
                decay * SoundSynth::Between(0.8f, 1.2f));
    }
}

// A soft shimmer of high bell notes.
void Sparkle(SoundSynth& s, float from, float to, int count, float gain) {
    // MIDI notes of a C major pentatonic scale, which has no semitone steps, so notes that ring
    // over each other do not clash.
    static constexpr int kScale[] = {84, 86, 88, 91, 93, 96};
    for (int i = 0; i < count; ++i) {
        // Starts are evenly spaced and the last falls one step short of `to`: six notes from 0.9
        // to 1.3 end with one at about 1.23.
        const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(count);
        // Truncating a draw below 6 gives an index from 0 to 5. The upper bound must stay under
        // the table's size, so change it when notes are added.
        const int note = kScale[static_cast<size_t>(SoundSynth::Between(0.f, 5.99f))];
        s.Pluck(t, Hz(static_cast<float>(note)), gain, 0.12f, true);
    }
}

// A chip of hard plastic knocking: a short bright knock over a low body.
void Clack(SoundSynth& s, float start, float gain, float pitch = 1400.f) {
    // Only the pluck is varied, by up to 5 percent, so repeated chips differ a little. The other
    // layers follow `pitch` exactly: 1400 gives 4200 for the noise and 420 and 280 for the thump.
    s.Noise(start, 0.03f, gain * 0.6f, pitch * 3.f, 0.008f);
    s.Pluck(start, pitch * SoundSynth::Between(0.95f, 1.05f), gain * 0.5f, 0.025f, true);
    s.Thump(start, gain * 0.3f, pitch * 0.3f, pitch * 0.2f, 0.05f);
}

// The tick of a wheel or reel passing a stop.
void Tick(SoundSynth& s, float start, float gain, float pitch = 2200.f) {
    // Nothing random is drawn here, so a row of ticks is even unless the caller changes the pitch
    // or spacing. Only the pluck follows `pitch`.
    s.Noise(start, 0.012f, gain * 0.7f, 8000.f, 0.003f, true);
    s.Pluck(start, pitch, gain * 0.4f, 0.015f);
}

// The settings Track plays from. The loops below fill it by position, so a field added or moved
// here must be matched in both of them.
struct TrackStyle {
    // Must be above zero, as Track divides by it.
    float bpm;
    int root;                                  // MIDI note of the key
    std::array<std::array<int, 3>, 4> chords;  // semitones above the root, one bar each
    // Must not be empty, since Track takes a remainder by its size. The list starts over when the
    // clip outlasts it, and an 'i' section plays pad, bass and drums without a lead.
    std::vector<char> sections;                // per four bars: 'i' intro, 'A', 'B', 'r' arpeggio
    float bass, pad, lead, drums;              // levels
    // Read only when leadBells is false.
    Wave leadWave;
    bool leadBells;
    // Turns the low thump on beats one and three on or off; the noise drums play either way.
    bool kick;
};

// Eight eighth-note steps per bar; 1 strikes a note.
constexpr std::array<std::array<int, 8>, 5> kRhythms{{
    {1, 0, 1, 0, 1, 1, 1, 0},
    {1, 1, 0, 1, 0, 1, 1, 0},
    {1, 0, 0, 1, 1, 0, 1, 0},
    {1, 1, 1, 0, 1, 0, 0, 0},
    {0, 1, 1, 1, 0, 1, 1, 1},
}};

// A four-bar phrase: per bar, per step, a pentatonic note or -1 for a rest.
using Phrase = std::array<std::array<int, 8>, 4>;

// Makes a random walk over the pentatonic scale and returns absolute MIDI notes, not offsets. With
// root 53 the notes lie between 65 and 86.
Phrase MakePhrase(const TrackStyle& style) {
    static constexpr int kPentatonic[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
    Phrase p{};
    int degree = 4;
    for (size_t bar = 0; bar < 4; ++bar) {
        // Each bar draws its own rhythm; truncating a draw below 5 picks a row from 0 to 4, so the
        // bound must follow the number of rows.
        const auto& rhythm = kRhythms[static_cast<size_t>(SoundSynth::Between(0.f, 4.99f))];
        for (size_t step = 0; step < 8; ++step) {
            // The last bar goes quiet after its fifth step, so the closing note set below is the
            // final one. A rest leaves `degree` alone, so the walk resumes where it stopped.
            if (!rhythm[step] || (bar == 3 && step >= 5)) {
                p[bar][step] = -1;
                continue;
            }
            // The draw rounds to a whole number from -2 to 2, which keeps the tune free of wide
            // leaps. From degree 4 a draw of 1.7 leads to degree 6, or 14 semitones, which is note
            // 79 for root 53.
            degree += static_cast<int>(std::lround(SoundSynth::Between(-2.4f, 2.4f)));
            // Keeps the index inside the ten-note table: degree 9 plus 2 stays at 9.
            degree = std::clamp(degree, 0, 9);
            p[bar][step] = style.root + 12 + kPentatonic[degree];
        }
    }
    // Phrases come home to the key note.
    p[3][4] = style.root + 12 + 12;
    // The closing note is written even if the drawn rhythm rests on that step, so the phrase ends
    // the same way with every rhythm.
    return p;
}

// Lays pad, bass, drums and lead bar by bar over the synth's whole length. One pass through
// `chords` takes four bars, the same as a phrase and a section, so all three change together.
void Track(SoundSynth& s, const TrackStyle& style) {
    const float beat = 60.f / style.bpm;
    const float bar = beat * 4.f;
    // Rounds to whole bars, with at least one for very short clips. At 120 bpm a bar lasts 2
    // seconds, so 47 seconds is 23.5 bars and becomes 24.
    const int bars = std::max(1, static_cast<int>(std::lround(s.seconds() / bar)));
    // Both phrases are drawn once, before the bars, so each 'A' section repeats the same tune and
    // each 'B' section the other.
    const Phrase a = MakePhrase(style);
    const Phrase b = MakePhrase(style);
    for (int i = 0; i < bars; ++i) {
        const float t0 = static_cast<float>(i) * bar;
        const auto& chord = style.chords[static_cast<size_t>(i % 4)];
        // Bar 9 of the casino tune is in section 9 / 4 = 2, a 'B', and takes chord 9 % 4 = 1.
        const char section = style.sections[static_cast<size_t>(i / 4) % style.sections.size()];
        // Pad: the chord held across the bar, warm and slow to swell.
        for (int n : chord) {
            s.Note(t0, bar * 0.9f, Hz(static_cast<float>(style.root + n)), style.pad, Wave::Sine,
                   0.25f, 0.5f);
            // The same chord an octave higher at 30 percent of the pad level, adding brightness
            // without covering the lead.
            s.Note(t0, bar * 0.9f, Hz(static_cast<float>(style.root + n + 12)), style.pad * 0.3f,
                   Wave::Triangle, 0.3f, 0.5f);
        }
        // Bass: root on the strong beats, fifth on the others.
        for (int q = 0; q < 4; ++q) {
            // One octave below the key, on the chord's first note. For root 53 and a chord
            // starting at 9 this gives 50, then 57 on the second and fourth beats.
            const int note = style.root - 12 + chord[0] + (q % 2 ? 7 : 0);
            s.Note(t0 + static_cast<float>(q) * beat, beat * 0.8f, Hz(static_cast<float>(note)),
                   style.bass, Wave::Triangle, 0.005f, 0.06f, 0.6f);
        }
        // Drums.
        for (int q = 0; q < 4; ++q) {
            const float t = t0 + static_cast<float>(q) * beat;
            if (style.kick && q % 2 == 0)
                s.Thump(t, style.drums * 1.4f, 120.f, 45.f, 0.28f);
            // Noise on beats two and four answers the kick, and the shorter hiss below falls half
            // a beat after every beat. At 120 bpm beat two is at 0.5 seconds into the bar and its
            // hiss at 0.75.
            if (q % 2 == 1)
                s.Noise(t, 0.16f, style.drums * 0.5f, 3500.f, 0.05f);
            s.Noise(t + beat * 0.5f, 0.05f, style.drums * 0.35f, 5000.f, 0.012f, true);
        }
        // Lead.
        if (section == 'A' || section == 'B') {
            const Phrase& p = section == 'A' ? a : b;
            for (size_t step = 0; step < 8; ++step) {
                const int note = p[static_cast<size_t>(i % 4)][step];
                if (note < 0)
                    continue;
                const float t = t0 + static_cast<float>(step) * beat * 0.5f;
                if (style.leadBells) {
                    // The bell lead sounds an octave above the written phrase, with the phrase
                    // note itself at half level beneath it.
                    s.Pluck(t, Hz(static_cast<float>(note + 12)), style.lead, 0.25f, true);
                    s.Pluck(t, Hz(static_cast<float>(note)), style.lead * 0.5f, 0.3f);
                } else {
                    // Here the phrase note leads at its own pitch and the bell an octave up is
                    // only an accent.
                    s.Note(t, beat * 0.4f, Hz(static_cast<float>(note)), style.lead, style.leadWave,
                           0.005f, 0.08f, 0.4f);
                    s.Pluck(t, Hz(static_cast<float>(note + 12)), style.lead * 0.3f, 0.15f, true);
                }
            }
        } else if (section == 'r') {
            // Broken chords climbing through the bar.
            for (int step = 0; step < 8; ++step) {
                // Steps through the three chord notes and goes up an octave after each round. Root
                // 53 with chord 0, 4, 7 gives 65, 69, 72, 77, 81, 84, 89, 93.
                const int note = style.root + 12 + chord[static_cast<size_t>(step % 3)] +
                                 (step >= 3 ? 12 : 0) + (step >= 6 ? 12 : 0);
                s.Pluck(t0 + static_cast<float>(step) * beat * 0.5f, Hz(static_cast<float>(note)),
                        style.lead * 0.7f, 0.2f, true);
            }
        }
    }
}

// Six sections of four bars at 2 seconds a bar make 48 seconds before the section list starts
// over.
void CasinoLoop(SoundSynth& s) {
    // F major, I-vi-IV-V at a relaxed arcade pace.
    Track(s, {120.f,
              53,
              {{{0, 4, 7}, {9, 12, 16}, {5, 9, 12}, {7, 11, 14}}},
              {'i', 'A', 'B', 'A', 'B', 'r'},
              0.22f,
              0.05f,
              0.09f,
              0.12f,
              Wave::Square,
              false,
              true});
}

// Four sections of four bars make a cycle of 32 seconds.
void FlipCardLoop(SoundSynth& s) {
    // C major, I-V-vi-IV, bell lead, no kick: lighter than the board's tune.
    Track(s, {120.f,
              60,
              {{{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}}},
              {'A', 'B', 'A', 'r'},
              0.1f,
              0.035f,
              0.14f,
              0.06f,
              Wave::Triangle,
              true,
              false});
}

using Recipe = std::function<void(SoundSynth&)>;

// The name is a view and owns no text, so it must point at something that outlives the table, such
// as a string literal.
struct Named {
    std::string_view name;
    Recipe recipe;
};

// Built on the first call and kept until the process ends, so the pointers Find hands out stay
// valid. The table must not change after that.
const std::vector<Named>& Recipes() {
    static const auto* recipes = new std::vector<Named>{
        {"casino_bgm_02", CasinoLoop},
        {"flip_card_bgm", FlipCardLoop},
        {"button_click",
         [](SoundSynth& s) {
             s.Noise(0.f, 0.01f, 0.5f, 9000.f, 0.003f, true);
             s.Pluck(0.f, 1800.f, 0.6f, 0.02f);
             s.Pluck(0.012f, 2600.f, 0.3f, 0.015f);
         }},
        {"trade",
         [](SoundSynth& s) {
             s.Clink(0.f, 0.8f, 3000.f);
             s.Clink(0.07f, 0.7f, 3600.f);
             Arpeggio(s, 0.14f, {79, 84}, 0.1f, 0.5f, 0.15f);
         }},
        {"jackpot_full_bar",
         [](SoundSynth& s) {
             s.Sweep(0.f, 0.9f, 300.f, 1500.f, 0.2f, Wave::Triangle);
             // Eight notes 0.11 apart end at 0.77, inside the 0.9 second sweep; the sparkle starts
             // as the sweep stops.
             Arpeggio(s, 0.f, {60, 64, 67, 72, 76, 79, 84, 88}, 0.11f, 0.5f, 0.2f);
             Sparkle(s, 0.9f, 1.3f, 6, 0.25f);
         }},
        {"hourly_bonus_collect",
         [](SoundSynth& s) {
             Arpeggio(s, 0.f, {72, 76, 79, 84}, 0.08f, 0.5f, 0.2f);
             Shower(s, 0.2f, 0.8f, 10, 0.6f);
         }},
        {"coinattack",
         [](SoundSynth& s) {
             s.Thump(0.f, 0.8f, 160.f, 50.f, 0.25f);
             Shower(s, 0.f, 0.3f, 7, 0.8f, 2200.f, 3600.f, 0.08f);
         }},
        {"coin_coinsdrop_02",
         [](SoundSynth& s) {
             s.Thump(0.f, 0.5f, 140.f, 60.f, 0.2f);
             Shower(s, 0.f, 0.6f, 12, 0.8f, 2400.f, 4200.f, 0.1f);
         }},
        {"chip_collect",
         [](SoundSynth& s) {
             Clack(s, 0.f, 0.8f, 1300.f);
             Clack(s, 0.06f, 0.6f, 1500.f);
             s.Pluck(0.12f, Hz(88.f), 0.4f, 0.08f, true);
         }},
        {"chip_fall", [](SoundSynth& s) { Clack(s, 0.f, 0.9f, 1100.f); }},
        {"bomb_explosion",
         [](SoundSynth& s) {
             s.Thump(0.f, 1.f, 110.f, 30.f, 0.9f);
             s.Noise(0.f, 1.3f, 0.9f, 900.f, 0.35f);
             s.Noise(0.f, 0.3f, 0.4f, 4000.f, 0.08f);
         }},
        {"bomb_prepare",
         [](SoundSynth& s) {
             s.Noise(0.f, 0.95f, 0.15f, 5000.f, 0.f, true);
             // Each gap is 80 percent of the one before, giving eight quickening beeps. The gaps
             // can add up to at most 0.22 / 0.2 = 1.1 seconds, which passes 0.9 and ends the loop;
             // a first gap below 0.18 would never get there.
             float t = 0.f, gap = 0.22f;
             while (t < 0.9f) {
                 s.Pluck(t, 1200.f, 0.5f, 0.03f);
                 t += gap;
                 gap *= 0.8f;
             }
         }},
        {"coin_add_collect",
         [](SoundSynth& s) {
             // The board's reels spinning.
             for (float t = 0.f; t < 0.9f; t += 0.05f)
                 Tick(s, t, 0.5f, 2000.f + 800.f * t);
             // Rises under the ticks for the same 0.9 seconds, while their pitch climbs from 2000
             // Hz by 800 Hz a second.
             s.Sweep(0.f, 0.9f, 400.f, 900.f, 0.08f, Wave::Triangle);
         }},
        {"casino_spinwheel_new",
         [](SoundSynth& s) {
             // Each gap is 7 percent longer than the last, so the wheel slows down. The 19th and
             // last tick falls near 1.53 seconds, before the closing bell at 1.65.
             float t = 0.f, gap = 0.045f;
             while (t < 1.6f) {
                 Tick(s, t, 0.6f);
                 t += gap;
                 gap *= 1.07f;
             }
             s.Pluck(1.65f, Hz(84.f), 0.5f, 0.12f, true);
         }},
        {"casino_jackpot_collect",
         [](SoundSynth& s) {
             // The run's last note is struck at 0.36, just before the held chord enters at 0.45.
             Arpeggio(s, 0.f, {67, 72, 76, 79, 84}, 0.09f, 0.5f, 0.25f);
             for (int n : {72, 76, 79})
                 s.Note(0.45f, 0.8f, Hz(static_cast<float>(n)), 0.15f, Wave::Square, 0.01f, 0.3f,
                        0.6f);
             Shower(s, 0.3f, 1.4f, 14, 0.5f);
         }},
        {"wall_disappear",
         [](SoundSynth& s) {
             // Falls from 900 to 180 Hz; wall_appear_02 runs the same span upwards and ends on a
             // thump.
             s.Sweep(0.f, 0.6f, 900.f, 180.f, 0.4f, Wave::Triangle);
             s.Noise(0.f, 0.6f, 0.4f, 1500.f, 0.2f);
         }},
        {"wall_appear_02",
         [](SoundSynth& s) {
             s.Sweep(0.f, 0.45f, 180.f, 900.f, 0.4f, Wave::Triangle);
             s.Thump(0.42f, 0.8f, 140.f, 60.f, 0.25f);
         }},
        {"levelup",
         [](SoundSynth& s) {
             // Passing false turns off the bell tone that Arpeggio uses by default.
             Arpeggio(s, 0.f, {60, 64, 67, 72}, 0.12f, 0.5f, 0.2f, false);
             for (int n : {72, 76, 79, 84})
                 s.Note(0.5f, 0.7f, Hz(static_cast<float>(n)), 0.14f, Wave::Square, 0.01f, 0.35f,
                        0.8f);
             Sparkle(s, 0.6f, 1.2f, 6, 0.2f);
         }},
        {"hammer_attack",
         [](SoundSynth& s) {
             // The swing lasts 0.12 seconds, and the thump and clink both start at that moment as
             // the blow. Move all three times together.
             s.Sweep(0.f, 0.12f, 400.f, 1200.f, 0.15f);
             s.Thump(0.12f, 1.f, 180.f, 50.f, 0.3f);
             s.Clink(0.12f, 0.6f, 1100.f, 0.18f);
         }},
        {"flip_chest_level_up",
         [](SoundSynth& s) {
             Arpeggio(s, 0.f, {67, 71, 74, 79, 83, 86}, 0.08f, 0.45f, 0.2f);
             Sparkle(s, 0.5f, 1.f, 6, 0.2f);
         }},
        {"flip_chest_bar_up",
         [](SoundSynth& s) {
             s.Sweep(0.f, 0.25f, 500.f, 1400.f, 0.3f, Wave::Triangle);
             s.Pluck(0.25f, Hz(88.f), 0.5f, 0.08f, true);
         }},
        {"flip_card",
         [](SoundSynth& s) {
             s.Noise(0.f, 0.12f, 0.5f, 2500.f, 0.04f, true);
             s.Noise(0.06f, 0.15f, 0.4f, 1800.f, 0.05f);
         }},
        {"dropcoin",
         [](SoundSynth& s) {
             s.Clink(0.f, 0.9f, 3100.f, 0.07f);
             s.Thump(0.f, 0.35f, 180.f, 90.f, 0.08f);
         }},
        {"collection_show",
         [](SoundSynth& s) {
             Arpeggio(s, 0.f, {76, 83}, 0.12f, 0.5f, 0.25f);
             Sparkle(s, 0.2f, 0.7f, 7, 0.22f);
         }},
        {"cointower",
         [](SoundSynth& s) {
             // Each clink is 6 percent higher, about a semitone, so the eight climb from 2400 to
             // roughly 3609 Hz.
             for (int i = 0; i < 8; ++i)
                 s.Clink(0.13f * static_cast<float>(i), 0.7f,
                         2400.f * std::pow(1.06f, static_cast<float>(i)), 0.09f);
         }},
        {"coinrush", [](SoundSynth& s) { Shower(s, 0.f, 1.2f, 28, 0.7f, 2300.f, 4400.f, 0.09f); }},
        {"coin_waste",
         [](SoundSynth& s) {
             // Two falling notes, 67 then 62, signal a loss.
             s.Note(0.f, 0.12f, Hz(67.f), 0.4f, Wave::Triangle, 0.01f, 0.05f);
             s.Note(0.15f, 0.15f, Hz(62.f), 0.4f, Wave::Triangle, 0.01f, 0.08f);
         }},
        {"coin_jackpot_popup_02",
         [](SoundSynth& s) {
             s.Thump(0.f, 0.5f, 300.f, 120.f, 0.1f);
             Arpeggio(s, 0.08f, {72, 76, 79, 84, 88}, 0.07f, 0.45f, 0.2f);
             Shower(s, 0.3f, 0.9f, 8, 0.45f);
         }},
        {"coin_collect",
         [](SoundSynth& s) {
             s.Clink(0.f, 0.8f, 3500.f, 0.08f);
             s.Clink(0.06f, 0.7f, 4100.f, 0.09f);
         }},
        {"coin_box_gift_out",
         [](SoundSynth& s) {
             s.Thump(0.f, 0.7f, 260.f, 90.f, 0.12f);
             Arpeggio(s, 0.1f, {79, 84, 88, 91}, 0.07f, 0.4f, 0.2f);
             Sparkle(s, 0.4f, 0.75f, 5, 0.2f);
         }},
        {"coin_box_exp_up",
         [](SoundSynth& s) {
             s.Sweep(0.f, 0.3f, 350.f, 1200.f, 0.3f);
             s.Pluck(0.3f, Hz(84.f), 0.5f, 0.08f, true);
         }},
        {"coin_add",
         [](SoundSynth& s) {
             s.Clink(0.f, 0.8f, 3800.f, 0.06f);
             s.Pluck(0.05f, Hz(91.f), 0.3f, 0.05f, true);
         }},
        {"cash_token",
         [](SoundSynth& s) {
             s.Pluck(0.f, Hz(88.f), 0.6f, 0.1f, true);
             s.Pluck(0.09f, Hz(93.f), 0.6f, 0.12f, true);
             s.Clink(0.f, 0.3f, 3300.f, 0.06f);
         }},
        {"bigcoin_hit",
         [](SoundSynth& s) {
             s.Clink(0.f, 1.f, 1500.f, 0.14f);
             s.Thump(0.f, 0.6f, 150.f, 70.f, 0.15f);
         }},
        {"bigcoin_fall",
         [](SoundSynth& s) {
             s.Thump(0.f, 0.9f, 130.f, 45.f, 0.35f);
             s.Clink(0.f, 0.8f, 1400.f, 0.16f);
             Shower(s, 0.1f, 0.35f, 4, 0.35f, 1600.f, 2200.f, 0.05f);
         }},
        {"additionchip",
         [](SoundSynth& s) {
             Clack(s, 0.f, 0.7f, 1250.f);
             Arpeggio(s, 0.08f, {79, 84, 88}, 0.07f, 0.4f, 0.12f);
         }},
        {"Jackpot_reward_02",
         [](SoundSynth& s) {
             Arpeggio(s, 0.f, {60, 64, 67, 72, 76, 79, 84}, 0.08f, 0.45f, 0.25f);
             for (int n : {72, 76, 79, 84})
                 s.Note(0.6f, 1.f, Hz(static_cast<float>(n)), 0.13f, Wave::Square, 0.01f, 0.3f,
                        0.8f);
             Shower(s, 0.5f, 1.7f, 16, 0.45f);
         }},
        {"jackpot_win",
         [](SoundSynth& s) {
             // The runs start at 0, 0.45 and 0.9, and each strikes its last note 0.21 seconds in,
             // so they do not overlap.
             for (int r = 0; r < 3; ++r)
                 Arpeggio(s, 0.45f * static_cast<float>(r), {72, 76, 79, 84}, 0.07f, 0.45f, 0.2f);
             Shower(s, 0.2f, 1.8f, 20, 0.5f);
         }},
        {"jackpotnew",
         [](SoundSynth& s) {
             // Three chords, each five semitones above the last. The offset by n - 72 strums them:
             // in the third, note 79 becomes 89 and is struck at 0.7 + 0.14 = 0.84 seconds.
             for (int r = 0; r < 3; ++r)
                 for (int n : {72, 76, 79})
                     s.Pluck(0.35f * static_cast<float>(r) + 0.02f * static_cast<float>(n - 72),
                             Hz(static_cast<float>(n + 5 * r)), 0.35f, 0.3f, true);
             Sparkle(s, 1.f, 1.5f, 6, 0.2f);
         }},
        {"tower",
         [](SoundSynth& s) {
             // Five thumps start higher each time, from 120 to about 210 Hz, for a tower that
             // grows; their second pitch stays at 60.
             for (int i = 0; i < 5; ++i)
                 s.Thump(0.16f * static_cast<float>(i), 0.7f,
                         120.f * std::pow(1.15f, static_cast<float>(i)), 60.f, 0.15f);
             s.Pluck(0.82f, Hz(84.f), 0.4f, 0.05f, true);
         }},
        {"prize_window",
         [](SoundSynth& s) {
             // A G major chord followed by C major, the step from dominant to tonic, so the second
             // chord sounds like an arrival.
             for (int n : {67, 71, 74})
                 s.Note(0.f, 0.3f, Hz(static_cast<float>(n)), 0.18f, Wave::Square, 0.01f, 0.1f);
             for (int n : {72, 76, 79, 84})
                 s.Note(0.4f, 0.4f, Hz(static_cast<float>(n)), 0.16f, Wave::Square, 0.01f, 0.2f,
                        0.6f);
             Sparkle(s, 0.5f, 0.9f, 5, 0.2f);
         }},
        {"prize_sorry",
         [](SoundSynth& s) {
             s.Note(0.f, 0.18f, Hz(67.f), 0.35f, Wave::Triangle, 0.01f, 0.05f);
             s.Note(0.22f, 0.18f, Hz(66.f), 0.35f, Wave::Triangle, 0.01f, 0.05f);
             s.Note(0.44f, 0.25f, Hz(63.f), 0.35f, Wave::Triangle, 0.01f, 0.1f, 0.3f);
         }},
        // A fingernail on foil: short bursts of bright grit, looped end to end.
        {"scratch_loop",
         [](SoundSynth& s) {
             // Each pass moves on by 70 to 110 percent of the burst's length, so bursts overlap
             // slightly or leave a tiny gap. A step is at least 0.014 seconds, so the loop ends;
             // the last burst can run to about 0.63.
             float t = 0.f;
             while (t < 0.58f) {
                 const float len = SoundSynth::Between(0.02f, 0.05f);
                 s.Noise(t, len, SoundSynth::Between(0.35f, 0.6f),
                         SoundSynth::Between(3500.f, 6500.f), len * 0.6f, true);
                 s.Noise(t, len, 0.15f, 900.f, len * 0.5f);
                 t += len * SoundSynth::Between(0.7f, 1.1f);
             }
         }},
        {"wheel_tick", [](SoundSynth& s) { Tick(s, 0.f, 0.8f, 1900.f); }},
    };
    return *recipes;
}

// Compares names exactly, including case, and returns the first match, so a second entry of the
// same name would never be played. Null means there is no recipe.
const Recipe* Find(std::string_view name) {
    for (const Named& n : Recipes())
        if (n.name == name)
            return &n.recipe;
    return nullptr;
}

// Through a temporary file renamed into place, as WavFile::Write does, so a
// reader never sees half a file.
engine::Status WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temp = path + ".part";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f)
            return engine::Error{"cannot write " + temp};
        f.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
        if (!f.flush())
            return engine::Error{"cannot write " + temp};
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return engine::Error{"cannot replace " + path};
    }
    return engine::Status::Ok();
}

}  // namespace

// True means only that a recipe exists; Render can still refuse the clip for its length or for
// silence.
bool SoundRecipes::Has(std::string_view name) {
    return Find(name) != nullptr;
}

// Depends on nothing but the bytes of the name, so adding or reordering recipes leaves the seeds
// of the others as they were.
uint64_t SoundRecipes::SeedOf(std::string_view name) {
    // FNV-1a.
    uint64_t h = 1469598103934665603ull;
    // Reading bytes as unsigned keeps those above 127 from being sign-extended, which would make
    // the seed differ between platforms.
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Unknown names, bad lengths and silent results come back as errors. Levelling has to wait until
// the recipe is done, since peak and average are known only then.
engine::Result<engine::WavFile> SoundRecipes::Render(std::string_view name, float seconds,
                                                     bool music) {
    const Recipe* recipe = Find(name);
    if (!recipe)
        return engine::Error{"no recipe for the clip \"" + std::string(name) + "\""};
    // Written as a negated comparison so that NaN fails too; the second test catches infinity.
    if (!(seconds > 0.f) || !std::isfinite(seconds))
        return engine::Error{"clip \"" + std::string(name) + "\" needs a positive length"};
    SoundSynth synth(seconds, kSampleRate, SeedOf(name), music);
    (*recipe)(synth);
    // Silence cannot be scaled up to a peak, so it is refused before Normalize.
    if (synth.Peak() <= 0.f)
        return engine::Error{"clip \"" + std::string(name) + "\" came out silent"};
    if (music) {
        synth.Normalize(kMusicPeak);
    } else {
        synth.Normalize(kEffectPeak);
        // This step only lowers the level. An effect averaging 0.4 at peak 0.85 is halved to 0.2,
        // and its peak drops to 0.425; one at or below 0.2 keeps its full peak.
        if (synth.Rms() > kEffectRms)
            synth.Scale(kEffectRms / synth.Rms());
        // The 10 ms fade brings the end down to avoid a click, and comes last so that it does not
        // affect the levels measured above. Music is left without it.
        synth.FadeOut(0.01f);
    }
    return engine::WavFile(kSampleRate, 1, synth.ToPcm16());
}

std::optional<SoundRecipes::Format> SoundRecipes::ParseFormat(std::string_view name) {
    if (name == "wav")
        return Format::kWav;
    if (name == "ogg")
        return Format::kOgg;
    return std::nullopt;
}

engine::Status SoundRecipes::WriteAll(const std::string& dir, Format format) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return engine::Error{"cannot create " + dir + ": " + ec.message()};
    const char* extension = format == Format::kOgg ? ".ogg" : ".wav";
    for (const auto& e : arcade::GameAudioClips::Table()) {
        auto wav = Render(e.name, e.seconds, e.music);
        if (!wav)
            return wav.error();
        const std::string path =
            (std::filesystem::path(dir) / (std::string(e.name) + extension)).string();
        if (format == Format::kWav) {
            if (auto written = wav.value().Write(path); !written)
                return written;
            continue;
        }
        // The serial number follows the name, so a build gives the same bytes.
        auto ogg =
            OggVorbis::Encode(wav.value(), kOggQuality, static_cast<uint32_t>(SeedOf(e.name)));
        if (!ogg)
            return engine::Error{std::string(e.name) + ": " + ogg.error().message};
        if (auto written = WriteFileAtomically(path, ogg.value()); !written)
            return written;
    }
    return engine::Status::Ok();
}
