// The ten tunes, composed by rule from fixed seeds: a chord progression per
// section, a motif-based melody fitted to the chords, a pad, an accompaniment
// figure, a bass line and a drum pattern with fills. Every tune is whole
// bars long and every note ends by the last bar line, so it loops cleanly.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "tools/makedata/audio_core.h"

namespace quill::makedata::audio {
namespace {

// Turns a table of tune designs into MIDI songs, one Composer per design. Compose lays out the
// chord spans of the whole form, writes melody and drums section by section, then pad,
// accompaniment and bass span by span, and finally splits the shared note list by channel into
// tracks. The spans must be complete before any part asks for a chord. Velocities come from one
// shared noise stream, so adding, dropping or moving a draw changes those after it. Melody pitches
// use a separate stream for each section letter.
constexpr int kDivision = 480;
constexpr int kStep = kDivision / 4;  // a sixteenth
constexpr int kBarSteps = 16;
// 120 * 16 = 1920 ticks, four quarters, which matches the time signature that Compose writes.
constexpr int kBarTicks = kStep * kBarSteps;

// Zero-based MIDI channels, merged into the low four bits of the status bytes. Percussion is on 9
// by General MIDI rule.
enum Channel { kLead = 0, kDouble = 1, kPad = 2, kComp = 3, kBass = 4, kDrums = 9 };

// ---- harmony --------------------------------------------------------------

struct Chord {
  int root = 0;             // semitones above the key
  std::vector<int> tones;   // semitones above the chord root
  // pc is counted from the key, like root, and may be negative or above 11, since both sides are
  // reduced to 0..11 before they are compared.
  bool Has(int pc) const {
    for (int t : tones)
      if ((root + t) % 12 == ((pc % 12) + 12) % 12) return true;
    return false;
  }
};

// Roman numerals relative to the major scale of the key: "I", "vi", "bVII",
// "V7", "IVmaj7", "ii7", "viidim", "Vsus4", "i5".
Chord ParseChord(const std::string& s) {
  size_t i = 0;
  int shift = 0;
  while (i < s.size() && (s[i] == 'b' || s[i] == '#')) shift += s[i++] == 'b' ? -1 : 1;
  // The numeral is the longest run of I, V, i and v, and the rest is the suffix. "bVII" gives
  // shift -1, numeral VII and no suffix, so the root is (11 - 1 + 12) % 12 = 10.
  size_t j = i;
  while (j < s.size() && std::string("IViv").find(s[j]) != std::string::npos) ++j;
  std::string numeral = s.substr(i, j - i);
  const std::string suffix = s.substr(j);
  // Must be read before the next line turns the numeral to upper case, because the case of the
  // first letter is what marks a minor chord.
  const bool minor = !numeral.empty() && std::islower(static_cast<unsigned char>(numeral[0]));
  for (char& c : numeral) c = char(std::toupper(static_cast<unsigned char>(c)));
  static const std::map<std::string, int> kDegrees = {{"I", 0}, {"II", 2}, {"III", 4}, {"IV", 5},
                                                      {"V", 7}, {"VI", 9}, {"VII", 11}};
  Chord c;
  auto it = kDegrees.find(numeral);
  c.root = ((it == kDegrees.end() ? 0 : it->second) + shift + 12) % 12;
  // Case matters only for "7", for no suffix and for an unknown one, which gives a plain triad;
  // the other suffixes fix their tones outright.
  if (suffix == "dim")
    c.tones = {0, 3, 6};
  else if (suffix == "sus4")
    c.tones = {0, 5, 7};
  else if (suffix == "5")
    c.tones = {0, 7};
  else if (suffix == "maj7")
    c.tones = {0, 4, 7, 11};
  else if (suffix == "7")
    c.tones = minor ? std::vector<int>{0, 3, 7, 10} : std::vector<int>{0, 4, 7, 10};
  else
    c.tones = minor ? std::vector<int>{0, 3, 7} : std::vector<int>{0, 4, 7};
  return c;
}

// ---- the tune description ----------------------------------------------------

enum class MelodyStyle { Lyric, Drive, Fast };
// Each value picks one figure in Comp, which restarts with each chord span.
enum class CompStyle { None, Arp8, Arp16, Offbeat, Pulse8, Power8, Tremolo16, Broken, Stabs };
enum class BassStyle { Whole, RootFifth, Eighths, Synco, Gallop, Walk };
enum class DrumStyle { Calm, Rock, City, Forest, Water, Dark, Final, Boss, Boss2, Brush };
// Compose plays OctaveBelow from energy 1 up, but ThirdBelow only from energy 2.
enum class Double { None, OctaveBelow, ThirdBelow };

// A negative program switches a part off: Compose drops the track, and Pad returns before it adds
// notes. The other values go out as controller data bytes, so they must stay within 0..127.
struct Voice {
  int program = 0;
  int volume = 100;
  int pan = 64;
  int reverb = 40;
  int chorus = 0;
};

// Designs fills this by position, so a field that is moved or inserted here has to be moved or
// inserted in each entry there.
struct TuneDesign {
  const char* name;
  int bpm;
  int key;  // MIDI note of the key's root near the melody (60..71)
  std::vector<int> scale;
  uint32_t seed;
  MelodyStyle melodyStyle;
  // MelodyFor aims to stay between 8 semitones below and 9 above this note, and the first pad
  // chord is placed around the octave under it.
  int melodyCenter;  // MIDI note the melody moves around
  Voice lead, dbl, pad, comp, bass;
  int drumKit;
  int drumVolume;
  Double doubling;
  CompStyle compStyle;
  BassStyle bassStyle;
  DrumStyle drumStyle;
  // Eight bars is a hard rule: MelodyFor always writes eight, and Compose finds a chord's section
  // by dividing its tick by eight bars.
  std::map<char, std::vector<std::string>> sections;  // 8 bars each; "a|b" splits a bar
  // Each letter must be a key of sections, or the lookup in Compose throws.
  std::string form;                                   // e.g. "ABAC"
  // Needs a digit for each form letter, since Compose indexes it without a length check.
  std::string energy;                                 // one digit per form letter: 0 soft, 1, 2 full
};

// Scales are semitones above the key. Chords may go outside them, and ScaleFor then bends the
// scale for the length of that chord.
const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kHarmonic = {0, 2, 3, 5, 7, 8, 11};
const std::vector<int> kDorian = {0, 2, 3, 5, 7, 9, 10};
const std::vector<int> kPhrygian = {0, 1, 3, 5, 7, 8, 10};
const std::vector<int> kLydian = {0, 2, 4, 6, 7, 9, 11};

// ---- note collection ----------------------------------------------------------

struct Note {
  // Counted from the start of the tune, not of the section.
  int64_t tick;
  int64_t length;
  int channel;
  int key;
  int velocity;
};

// Half open: end belongs to the next span. Compose lays spans end to end, each a bar or half a bar
// long.
struct ChordSpan {
  int64_t start;
  int64_t end;
  Chord chord;
};

// Good for a single Compose call, because the spans, the notes, the last pad chord and the noise
// state build up and are not cleared.
class Composer {
 public:
  // Keeps a reference to the design, which must outlive the composer.
  explicit Composer(const TuneDesign& design) : design_(design), rng_(design.seed) {}

  MidiSong Compose();

 private:
  // Pitch classes usable over a chord: the scale, with chord tones outside it
  // replacing their semitone neighbours.
  std::vector<bool> ScaleFor(const Chord& c) const {
    std::vector<bool> pcs(12, false);
    for (int d : design_.scale) pcs[size_t((design_.key + d) % 12)] = true;
    // In kMinor the chord V has tones 7, 11 and 2 above the key. 11 is not in the scale, so 10 and
    // 0 are taken out and 11 put in, leaving 2, 3, 5, 7, 8 and 11.
    for (int t : c.tones) {
      const int pc = (design_.key + c.root + t) % 12;
      if (!pcs[size_t(pc)]) {
        pcs[size_t((pc + 1) % 12)] = false;
        pcs[size_t((pc + 11) % 12)] = false;
        pcs[size_t(pc)] = true;
      }
    }
    return pcs;
  }
  bool IsChordTone(const Chord& c, int key) const { return c.Has(((key - design_.key) % 12 + 12) % 12); }
  // Walks by semitones but counts only pitches in pcs. In D major, two steps up from 62 pass 63,
  // count 64, pass 65 and end on 66. With n of 0, p comes back unchanged, in the scale or not. pcs
  // needs at least one true entry or the walk would not end.
  static int StepIn(int p, int n, const std::vector<bool>& pcs) {
    const int dir = n > 0 ? 1 : -1;
    for (int count = std::abs(n); count > 0;) {
      p += dir;
      if (pcs[size_t(((p % 12) + 12) % 12)]) --count;
    }
    return p;
  }
  // Searches outward up to five semitones, and on a tie the lower pitch wins. With nothing in
  // reach, p is returned as it was.
  static int SnapIn(int p, const std::vector<bool>& pcs) {
    for (int d = 0; d < 6; ++d) {
      if (pcs[size_t((((p - d) % 12) + 12) % 12)]) return p - d;
      if (pcs[size_t((((p + d) % 12) + 12) % 12)]) return p + d;
    }
    return p;
  }
  int NearestChordTone(const Chord& c, int p) const {
    for (int d = 0; d < 12; ++d) {
      if (IsChordTone(c, p + d)) return p + d;
      if (IsChordTone(c, p - d)) return p - d;
    }
    return p;
  }
  // A tick outside the spans gets the last chord, so spans_ must not be empty. The reference
  // points into spans_ and holds only while that vector is not changed.
  const Chord& ChordAt(int64_t tick) const {
    for (const ChordSpan& s : spans_)
      if (tick >= s.start && tick < s.end) return s.chord;
    return spans_.back().chord;
  }
  // An even spread on both sides: spread 3 draws 0..6 and adds -3..3. The floor is 1 because MIDI
  // reads a note-on with velocity 0 as a note-off. Each call takes one draw from the shared
  // stream.
  int Humanize(int velocity, int spread) {
    return std::clamp(velocity + rng_.Below(2 * spread + 1) - spread, 1, 127);
  }
  // Notes with no length or with a key outside MIDI's range are dropped silently. Callers have
  // drawn their random velocity by then, so a dropped note still moves the noise stream on.
  void Add(int64_t tick, int64_t length, int channel, int key, int velocity) {
    if (length <= 0 || key < 0 || key > 127) return;
    notes_.push_back({tick, length, channel, key, std::clamp(velocity, 1, 127)});
  }

  struct Hit {
    int start, length;
  };
  struct SectionMelody {
    std::vector<Note> notes;  // ticks relative to the section start
  };
  SectionMelody MelodyFor(char letter, int64_t sectionStart);
  void Pad(const ChordSpan& span);
  void Comp(const ChordSpan& span, int energy);
  void Bass(const ChordSpan& span, int energy);
  void Drums(int64_t barStart, int barInSection, int energy, bool sectionStart);
  std::vector<int> Voicing(const Chord& c, int low, int high);

  const TuneDesign& design_;
  Noise rng_;
  std::vector<ChordSpan> spans_;
  std::vector<Note> notes_;
  // Empty until the first pad chord. It carries over section borders, so the voices also move
  // smoothly there.
  std::vector<int> lastPad_;
  // Compose replaces this value before use. It matters only for the first pad chord, when lastPad_
  // is still empty.
  int padCenter_ = 62;
};

// Rhythms of one bar in sixteenths.
using Rhythm = std::vector<std::pair<int, int>>;
// Each pair is a start and a length. Starts rise and the last note ends at 16, so nothing spills
// into the next bar. MelodyFor picks by random number modulo the table size, so adding a row can
// change existing tunes.
const std::vector<Rhythm>& Rhythms(MelodyStyle style) {
  static const std::vector<Rhythm> kLyric = {
      {{0, 4}, {4, 4}, {8, 8}},          {{0, 6}, {6, 2}, {8, 4}, {12, 4}}, {{0, 8}, {8, 4}, {12, 4}},
      {{0, 4}, {4, 2}, {6, 2}, {8, 8}},  {{0, 12}, {12, 4}},                {{2, 2}, {4, 4}, {8, 4}, {12, 4}},
      {{0, 4}, {4, 4}, {8, 4}, {12, 2}, {14, 2}}};
  static const std::vector<Rhythm> kDrive = {
      {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}}, {{0, 3}, {3, 3}, {6, 2}, {8, 4}, {12, 2}, {14, 2}},
      {{0, 4}, {4, 2}, {6, 2}, {8, 6}, {14, 2}},          {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 8}},
      {{0, 6}, {6, 2}, {8, 2}, {10, 2}, {12, 4}},         {{0, 3}, {3, 3}, {6, 4}, {10, 2}, {12, 4}},
      {{0, 8}, {8, 2}, {10, 2}, {12, 2}, {14, 2}}};
  static const std::vector<Rhythm> kFast = {
      {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {8, 4}, {12, 2}, {14, 2}},
      {{0, 2}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {8, 2}, {10, 1}, {11, 1}, {12, 4}},
      {{0, 3}, {3, 3}, {6, 2}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 4}},
      {{0, 4}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 6}, {14, 2}},
      {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}, {14, 2}}};
  switch (style) {
    case MelodyStyle::Lyric: return kLyric;
    case MelodyStyle::Drive: return kDrive;
    case MelodyStyle::Fast: return kFast;
  }
  return kLyric;
}
// Used for bar 7 only. Lyric tunes slow down into long notes, while the other two styles share a
// livelier set.
const std::vector<Rhythm>& Cadences(MelodyStyle style) {
  static const std::vector<Rhythm> kSlow = {{{0, 16}}, {{0, 8}, {8, 8}}, {{0, 4}, {4, 12}}};
  static const std::vector<Rhythm> kQuick = {{{0, 4}, {4, 4}, {8, 8}}, {{0, 6}, {6, 2}, {8, 8}},
                                             {{0, 12}, {12, 2}, {14, 2}}};
  return style == MelodyStyle::Lyric ? kSlow : kQuick;
}

// Walks one pitch, p, through eight bars, each note starting from the one before. Pitches follow a
// random contour, are fitted to the chord of the moment and kept in range.
Composer::SectionMelody Composer::MelodyFor(char letter, int64_t sectionStart) {
  // Each letter draws from its own stream, so a repeated section repeats exactly.
  Noise rng(design_.seed * 2654435761u + uint32_t(letter) * 40503u);
  const auto& rhythms = Rhythms(design_.melodyStyle);
  const auto& cadences = Cadences(design_.melodyStyle);
  // These five draws, the starting direction and the contour all come from one stream in this
  // order, so swapping two of them rewrites the melodies.
  const Rhythm motifA = rhythms[size_t(rng.Below(int(rhythms.size())))];
  const Rhythm motifB = rhythms[size_t(rng.Below(int(rhythms.size())))];
  const Rhythm answerA = rhythms[size_t(rng.Below(int(rhythms.size())))];
  const Rhythm answerB = rhythms[size_t(rng.Below(int(rhythms.size())))];
  const Rhythm cadence = cadences[size_t(rng.Below(int(cadences.size())))];
  // Bars 0-1 state the motif, 2-3 repeat its rhythm and contour from a new
  // chord, 4-5 answer, 6 recalls the motif, 7 cadences.
  const Rhythm bars[8] = {motifA, motifB, motifA, motifB, answerA, answerB, motifA, cadence};
  // Moves keep their direction for a while (runs and arches), turn back
  // after a leap, and now and then repeat a note.
  int direction = rng.Below(2) ? 1 : -1;
  // Of 100 values, 62 give one scale step, 22 two, 8 a repeated note, 5 three steps and 3 four. It
  // always draws twice, and the direction it leaves behind is used by the next call.
  auto nextMove = [&](Noise& r) {
    const int turn = r.Below(100);
    if (turn < 35) direction = -direction;
    const int size = r.Below(100);
    int move = size < 62 ? 1 : size < 84 ? 2 : size < 92 ? 0 : size < 97 ? 3 : 4;
    move *= direction;
    if (std::abs(move) >= 3) direction = -direction;
    return move;
  };
  std::vector<int> contour;  // scale steps between successive notes of the motif
  // One move for each note of both motif bars, drawn before any pitch is chosen.
  for (size_t n = 0; n < motifA.size() + motifB.size(); ++n) contour.push_back(nextMove(rng));
  SectionMelody out;
  const int center = design_.melodyCenter;
  int p = center;
  const int hi = center + 9, lo = center - 8;
  for (int bar = 0; bar < 8; ++bar) {
    const bool motifBar = bar <= 3 || bar == 6;
    // The contour holds motifA's moves and then motifB's, so even bars read from the front and odd
    // bars from motifA.size(). Bar 6 is even and so recalls motifA.
    size_t motifIndex = (bar % 2 == 0) ? 0 : motifA.size();
    const Rhythm& rh = bars[bar];
    for (size_t k = 0; k < rh.size(); ++k) {
      // sectionStart is already included, so ChordAt can look the tick up and Compose passes it on
      // unshifted.
      const int64_t tick = sectionStart + int64_t(bar) * kBarTicks + rh[k].first * kStep;
      const Chord& chord = ChordAt(tick);
      const std::vector<bool> pcs = ScaleFor(chord);
      int move;
      // Motif bars replay stored moves from wherever p now stands, so the shape returns at another
      // pitch. The other bars draw new moves.
      if (motifBar)
        move = contour[motifIndex + k];
      else
        move = nextMove(rng);
      // Lean back toward the middle of the range.
      if (p > center + 5 && move > 0 && rng.Below(2) == 0) move = -move, direction = -1;
      // In both tests the coin is tossed only when the line is past its limit and still moving
      // away, so the number of draws depends on the pitches reached.
      if (p < center - 4 && move < 0 && rng.Below(2) == 0) move = -move, direction = 1;
      // Snapping comes first because the chord may have changed since p was chosen and taken p out
      // of the scale. A repeated note can therefore still shift.
      int next = move == 0 ? SnapIn(p, pcs) : StepIn(SnapIn(p, pcs), move, pcs);
      // Folds back by four scale steps instead of clamping, so the line doesn't stick at the edge.
      // With centre 74 in D major the top is 83, and a next of 85 becomes 78.
      if (next > hi) next = StepIn(next, -4, pcs);
      if (next < lo) next = StepIn(next, 4, pcs);
      // Notes on steps 0 and 8, and those of six sixteenths or longer, must be chord tones.
      // Shorter notes elsewhere may pass through the scale.
      const bool strong = rh[k].first % 8 == 0 || rh[k].second >= 6;
      if (strong || !pcs[size_t(((next % 12) + 12) % 12)]) next = NearestChordTone(chord, next);
      const bool lastNote = bar == 7 && k + 1 == rh.size();
      if (lastNote) {
        // Rest on the chord root (or its third) so the phrase closes.
        const int root = design_.key + chord.root;
        // Tries root and second chord tone over five octaves, lowest first, and a tie keeps the
        // first found. In key 62, V has 69 and 73; a next of 71 is two away from both and becomes
        // 69. 99 is more than any distance in range.
        int best = next, bestDist = 99;
        for (int o = -2; o <= 2; ++o)
          for (int t : {0, chord.tones.size() > 1 ? chord.tones[1] : 0}) {
            const int cand = root + t + 12 * o;
            if (cand < lo || cand > hi) continue;
            if (std::abs(cand - next) < bestDist) bestDist = std::abs(cand - next), best = cand;
          }
        next = best;
      }
      p = next;
      const int64_t len = rh[k].second * kStep;
      // Lyric notes almost touch the next one, while the others leave a gap that sets them apart.
      const double articulation = design_.melodyStyle == MelodyStyle::Lyric ? 0.96 : 0.85;
      // Notes that start on a quarter beat are a little louder.
      const int accent = rh[k].first % 4 == 0 ? 8 : 0;
      // A single sixteenth gives 120 * 0.85 = 102 ticks, so the floor of 60 takes over only with
      // much shorter articulation.
      out.notes.push_back({tick, std::max<int64_t>(kStep / 2, int64_t(len * articulation)), kLead, p, 92 + accent});
    }
  }
  return out;
}

// Tries each root position and inversion that fits between low and high, and keeps the one whose
// notes lie closest to the last chord.
std::vector<int> Composer::Voicing(const Chord& c, int low, int high) {
  // Pick the inversion nearest to the previous pad chord.
  std::vector<int> best;
  int bestCost = 1 << 30;
  // Starts an octave under low because an inversion leaves the root off the bottom, so its lowest
  // note may still be in range.
  for (int base = low - 12; base <= high; ++base) {
    if ((base - design_.key - c.root) % 12 != 0) continue;
    for (int inv = 0; inv < int(c.tones.size()); ++inv) {
      std::vector<int> v;
      for (size_t k = 0; k < c.tones.size(); ++k) {
        int n = base + c.tones[(size_t(inv) + k) % c.tones.size()];
        while (!v.empty() && n <= v.back()) n += 12;
        v.push_back(n);
      }
      if (v.front() < low || v.back() > high) continue;
      int cost = 0;
      // With no chord to follow, the middle of the outer notes is compared with padCenter_. After
      // that, each note costs its distance to the nearest old note.
      if (lastPad_.empty()) {
        cost = std::abs((v.front() + v.back()) / 2 - padCenter_);
      } else {
        for (int n : v) {
          int d = 99;
          for (int m : lastPad_) d = std::min(d, std::abs(n - m));
          cost += d;
        }
      }
      if (cost < bestCost) bestCost = cost, best = v;
    }
  }
  if (best.empty())
    for (int t : c.tones) best.push_back(low + ((design_.key + c.root + t - low) % 12 + 12) % 12);
  // Stored for the fallback voicing too. The next call measures from it, so spans must be handled
  // in time order.
  lastPad_ = best;
  return best;
}

void Composer::Pad(const ChordSpan& span) {
  if (design_.pad.program < 0) return;
  const std::vector<int> v = Voicing(span.chord, 53, 74);
  // Ends 12 ticks before the next chord, so notes that both chords share are struck again cleanly.
  for (int n : v) Add(span.start, span.end - span.start - 12, kPad, n, Humanize(70, 3));
}

void Composer::Comp(const ChordSpan& span, int energy) {
  const Chord& c = span.chord;
  const int root = design_.key + c.root;
  std::vector<int> tones;  // two octaves of chord tones from below the middle
  for (int o = -1; o <= 0; ++o)
    for (int t : c.tones) tones.push_back(root + t + 12 * o);
  std::sort(tones.begin(), tones.end());
  const int v = energy == 0 ? 58 : energy == 1 ? 70 : 80;
  // Ringing figures stop at the chord change so no key is struck twice at once.
  auto add = [&](int64_t t, int64_t len, int key, int vel) { Add(t, std::min(len, span.end - t - 6), kComp, key, vel); };
  // s is the sixteenth within the bar, not within the span, so a chord that starts at mid-bar
  // begins with s = 8 and accents stay on the beat.
  auto steps = [&](int every, auto fn) {
    for (int64_t t = span.start; t < span.end; t += every * kStep) fn(t, int((t % kBarTicks) / kStep));
  };
  switch (design_.compStyle) {
    case CompStyle::None: break;
    case CompStyle::Arp8:
    case CompStyle::Arp16: {
      // Eighths are two sixteenths apart. The counter below restarts for each span, so each chord
      // begins on its lowest tone.
      const int every = design_.compStyle == CompStyle::Arp8 ? 2 : 1;
      static const int kOrder[] = {0, 1, 2, 3, 4, 3, 2, 1};
      int i = 0;
      steps(every, [&](int64_t t, int s) {
        const int n = tones[size_t(kOrder[i++ % 8]) % tones.size()];  // below the melody
        // Each note lasts two spacings and so overlaps its neighbour. The figure returns to a tone
        // after two notes at the earliest, just as the first one ends.
        add(t, every * kStep * 2, n, Humanize(v - (s % 4 ? 8 : 0), 4));
      });
      break;
    }
    case CompStyle::Broken: {
      static const int kOrder[] = {0, 2, 1, 2, 3, 2, 1, 2};
      int i = 0;
      steps(2, [&](int64_t t, int s) {
        const int n = i % 8 == 0 ? root - 12 : tones[size_t(kOrder[i % 8] + 1) % tones.size()];
        ++i;
        add(t, 3 * kStep, n, Humanize(v - (s % 8 ? 10 : 0), 4));
      });
      break;
    }
    case CompStyle::Offbeat:
      steps(2, [&](int64_t t, int s) {
        // Keeps steps 2, 6, 10 and 14, the eighths between the beats.
        if (s % 4 != 2) return;
        for (size_t k = 2; k < tones.size() && k < 5; ++k) add(t, kStep + kStep / 2, tones[k] + 12, Humanize(v, 4));
      });
      break;
    case CompStyle::Pulse8:
      steps(2, [&](int64_t t, int s) {
        for (size_t k = 2; k < tones.size() && k < 5; ++k)
          add(t, kStep, tones[k] + 12, Humanize(v - (s % 4 ? 12 : 0), 3));
      });
      break;
    case CompStyle::Power8:
      steps(2, [&](int64_t t, int s) {
        // Only the root is used. The figure adds a fifth and an octave and leaves out the third,
        // so major and minor chords sound alike here.
        const int base = root >= 52 ? root - 12 : root;  // guitar range: E3 and up
        const bool accent = s % 8 == 0;
        // Strokes are 240 ticks apart. An accent rings for 230 of them, the others for 120.
        const int64_t len = accent ? 2 * kStep - 10 : kStep;
        for (int n : {base, base + 7, base + 12}) add(t, len, n, Humanize(accent ? v + 10 : v - 8, 3));
      });
      break;
    case CompStyle::Tremolo16:
      steps(1, [&](int64_t t, int s) {
        // 112 of 120 ticks, which leaves a short gap so that each repeat is heard as a new stroke.
        for (size_t k = 1; k < tones.size() && k < 4; ++k) add(t, kStep - 8, tones[k] + 12, Humanize(v - (s % 4 ? 14 : 0), 3));
      });
      break;
    case CompStyle::Stabs:
      steps(1, [&](int64_t t, int s) {
        // The closest hits, 10 and 12, are 240 ticks apart, so a stab of 220 ends before the next
        // one.
        if (s != 0 && s != 3 && s != 6 && s != 10 && s != 12) return;
        for (size_t k = 1; k < tones.size() && k < 5; ++k) add(t, 2 * kStep - 20, tones[k] + 12, Humanize(v + (s == 0 ? 10 : 0), 3));
      });
      break;
  }
}

// Folds the chord root into keys 33 to 45 and plays the part of a one-bar pattern that falls
// inside the span.
void Composer::Bass(const ChordSpan& span, int energy) {
  const Chord& c = span.chord;
  int root = design_.key + c.root - 24;
  while (root < 33) root += 12;
  while (root > 45) root -= 12;
  // A chord with a tone at 6 gets the lowered fifth, so the bass doesn't clash with a diminished
  // chord.
  const int fifth = root + (std::find(c.tones.begin(), c.tones.end(), 6) != c.tones.end() ? 6 : 7);
  // This is just the second chord tone: a fourth in a sus4 chord, a fifth in a two-note one.
  const int third = root + (c.tones.size() > 1 ? c.tones[1] : 7);
  const int v = energy == 0 ? 78 : 92;
  struct B {
    int step, len, which;  // which: 0 root, 1 fifth, 2 octave, 3 third
  };
  std::vector<B> pattern;
  switch (design_.bassStyle) {
    case BassStyle::Whole: pattern = {{0, 16, 0}}; break;
    case BassStyle::RootFifth: pattern = {{0, 4, 0}, {4, 4, 0}, {8, 4, 1}, {12, 4, 2}}; break;
    case BassStyle::Eighths:
      pattern = {{0, 2, 0}, {2, 2, 0}, {4, 2, 0}, {6, 2, 2}, {8, 2, 0}, {10, 2, 0}, {12, 2, 1}, {14, 2, 2}};
      break;
    case BassStyle::Synco: pattern = {{0, 3, 0}, {3, 3, 0}, {6, 2, 2}, {8, 3, 0}, {11, 3, 1}, {14, 2, 0}}; break;
    case BassStyle::Gallop:
      // Sixteenths on the root, with the octave and then the fifth closing each half bar, at steps
      // 6, 7, 14 and 15.
      for (int s = 0; s < 16; ++s) pattern.push_back({s, 1, s % 8 == 6 ? 2 : s % 8 == 7 ? 1 : 0});
      break;
    case BassStyle::Walk: pattern = {{0, 4, 0}, {4, 4, 3}, {8, 4, 1}, {12, 4, 2}}; break;
  }
  // Begins at the bar line rather than at the span, so a chord in the second half of a bar takes
  // up the pattern at step 8. In Walk that is its fifth.
  for (int64_t bar = span.start - span.start % kBarTicks; bar < span.end; bar += kBarTicks)
    for (const B& b : pattern) {
      const int64_t t = bar + b.step * kStep;
      // Skips steps that belong to the other half-bar chord. Whole has only step 0, so a chord
      // that starts at mid-bar gets no bass note from it.
      if (t < span.start || t >= span.end) continue;
      // Cut at the chord change, less 10 ticks so that a repeated key is released before it sounds
      // again.
      const int64_t len = std::min<int64_t>(b.len * kStep, span.end - t) - 10;
      const int n = b.which == 0 ? root : b.which == 1 ? fifth : b.which == 2 ? root + 12 : third;
      Add(t, design_.bassStyle == BassStyle::Gallop ? kStep - 20 : len, kBass, n,
          Humanize(v + (b.step % 4 == 0 ? 6 : 0), 4));
    }
}

// Drum notes of the General MIDI kit.
enum Drum {
  kKick = 36, kRim = 37, kSnare = 38, kClap = 39, kFloorTom = 41, kHat = 42, kLowTom = 45, kPedalHat = 44,
  kOpenHat = 46, kMidTom = 47, kHighTom = 50, kCrash = 49, kRide = 51, kRideBell = 53, kTambourine = 54,
  kShaker = 70, kSplash = 55
};

// Writes one bar from the style's fixed pattern. Energy thins or softens it, and the last bar of a
// section may end in a fill.
void Composer::Drums(int64_t barStart, int barInSection, int energy, bool sectionStart) {
  struct Line {
    int drum;
    // Must hold sixteen characters, since the loop below reads all of them without checking. Rows
    // that are silent at low energy are therefore spelled out as rests.
    const char* pattern;  // 16 steps: X accent, x normal, o soft, . rest
  };
  std::vector<Line> lines;
  switch (design_.drumStyle) {
    case DrumStyle::Calm:
      lines = {{kKick, "x.........x....."}, {kRim, "....x.......x..."}, {kPedalHat, "..o...o...o...o."},
               {kRide, "o...o...o...o..."}};
      break;
    case DrumStyle::Rock:
      lines = {{kKick, "X.....x.X.x....."}, {kSnare, "....X.......X..."}, {kHat, "x.o.x.o.x.o.x.o."}};
      break;
    case DrumStyle::City:
      lines = {{kKick, "X..x..x...x....."}, {kSnare, "....X.......X..."}, {kClap, "....o.......o..."},
               {kHat, "xoxoxoxoxoxoxo.o"}, {kOpenHat, "..............o."}};
      break;
    case DrumStyle::Forest:
      lines = {{kKick, "x.......x..x...."}, {kRim, "....x.......x..."}, {kLowTom, "......o.......o."},
               {kMidTom, "...o.......o...."}, {kShaker, "xoooxoooxoooxooo"}};
      break;
    case DrumStyle::Water:
      lines = {{kKick, "x.........x....."}, {kRim, "....o.......o..."}, {kRide, "x.o.x.o.x.o.x.o."},
               {kTambourine, "....o.......o..."}};
      break;
    case DrumStyle::Dark:
      lines = {{kKick, "X......x..x....."}, {kSnare, "........X......."}, {kHat, "x.o.x.o.x.o.x.o."},
               {kFloorTom, ".............oo."}};
      break;
    case DrumStyle::Final:
      lines = {{kKick, "X.x...x.X.x...x."}, {kSnare, "....X.......X..."}, {kHat, "xoxoxoxoxoxoxoxo"},
               {kRide, energy >= 2 ? "x...x...x...x..." : "................"}};
      break;
    case DrumStyle::Boss:
      lines = {{kKick, "X.x.X.xxX.x.X.xx"}, {kSnare, "....X.......X..."}, {kRideBell, "x...x...x...x..."},
               {kHat, "..x...x...x...x."}};
      break;
    case DrumStyle::Boss2:
      lines = {{kKick, "X.xxX.xxX.xxX.xx"}, {kSnare, "....X.......X..x"}, {kHat, "x.x.x.x.x.x.x.x."},
               {kCrash, energy >= 2 ? "........x......." : "................"}};
      break;
    case DrumStyle::Brush:
      lines = {{kKick, "o.......o......."}, {kSnare, "....o.......o..."}, {kRide, "x...x..ox...x..o"}};
      break;
  }
  // Bar 7 is the last of an eight-bar section, so the fill leads into the next one. Soft sections
  // have none.
  const bool fill = energy >= 1 && barInSection == 7;
  for (const Line& line : lines) {
    const bool timekeeper = line.drum == kHat || line.drum == kRide || line.drum == kPedalHat || line.drum == kShaker;
    // At energy 0 only hats, ride and shaker play. The ride bell does not count as a timekeeper.
    if (energy == 0 && !timekeeper) continue;
    for (int s = 0; s < 16; ++s) {
      const char c = line.pattern[s];
      if (c == '.') continue;
      // Clears the second half of the bar for the fill while the timekeepers carry on.
      if (fill && s >= 8 && !timekeeper) continue;
      const int v = c == 'X' ? 108 : c == 'x' ? 90 : 64;
      Add(barStart + s * kStep, kStep - 10, kDrums, line.drum, Humanize(energy == 0 ? v - 16 : v, 6));
    }
  }
  if (fill) {
    static const int kToms[] = {kHighTom, kHighTom, kMidTom, kMidTom, kLowTom, kLowTom, kFloorTom, kFloorTom};
    const bool busy = design_.melodyStyle != MelodyStyle::Lyric;
    for (int s = 8; s < 16; ++s) {
      // Lyric tunes get the fill in eighths, the others in sixteenths.
      if (!busy && s % 2 == 1) continue;
      // Snare on steps 8 to 11, low tom on 12 and 13, floor tom on 14 and 15. Velocity climbs from
      // about 70 to about 105.
      const int drum = s < 12 ? kSnare : kToms[s - 8];
      Add(barStart + s * kStep, kStep - 10, kDrums, drum, Humanize(70 + (s - 8) * 5, 4));
    }
    // Puts back a kick at mid-bar, since the pattern's own kicks are skipped there.
    Add(barStart + 8 * kStep, kStep - 10, kDrums, kKick, Humanize(96, 4));
  }
  if (sectionStart && energy >= 1) Add(barStart, 4 * kStep, kDrums, kCrash, Humanize(energy >= 2 ? 104 : 88, 4));
}

MidiSong Composer::Compose() {
  // Lay out the chords of the whole form first; the melody reads them.
  int64_t tick = 0;
  // A letter that comes back in the form gets new spans at its new ticks, so a lookup by time
  // needs no knowledge of sections.
  for (char letter : design_.form) {
    const auto& bars = design_.sections.at(letter);
    for (const std::string& bar : bars) {
      // "IV|V" becomes two spans of 960 ticks each; a plain bar is one span of 1920.
      const size_t cut = bar.find('|');
      if (cut == std::string::npos) {
        spans_.push_back({tick, tick + kBarTicks, ParseChord(bar)});
      } else {
        spans_.push_back({tick, tick + kBarTicks / 2, ParseChord(bar.substr(0, cut))});
        spans_.push_back({tick + kBarTicks / 2, tick + kBarTicks, ParseChord(bar.substr(cut + 1))});
      }
      tick += kBarTicks;
    }
  }
  const int64_t total = tick;
  padCenter_ = design_.melodyCenter - 12;

  int64_t sectionStart = 0;
  for (size_t si = 0; si < design_.form.size(); ++si) {
    const char letter = design_.form[si];
    const int energy = design_.energy[si] - '0';
    const int bars = int(design_.sections.at(letter).size());
    SectionMelody m = MelodyFor(letter, sectionStart);
    for (const Note& n : m.notes) {
      // Drawn from the shared stream, so a repeated section has the same notes but slightly
      // different velocities.
      const int vel = Humanize(n.velocity - (energy == 0 ? 10 : 0), 5);
      Add(n.tick, n.length, kLead, n.key, vel);
      if (energy >= 2 || (energy >= 1 && design_.doubling == Double::OctaveBelow)) {
        if (design_.doubling == Double::OctaveBelow) {
          Add(n.tick, n.length, kDouble, n.key - 12, vel - 12);
        } else if (design_.doubling == Double::ThirdBelow) {
          const Chord& c = ChordAt(n.tick);
          // Two steps down the chord's own scale make a third that is major or minor as the
          // harmony asks. For stage2's chord i, a lead note of 71 gets 67.
          int below = StepIn(n.key, -2, ScaleFor(c));
          Add(n.tick, n.length, kDouble, below, vel - 14);
        }
      }
    }
    for (int b = 0; b < bars; ++b) {
      const int64_t barStart = sectionStart + int64_t(b) * kBarTicks;
      Drums(barStart, b, energy, b == 0);
    }
    sectionStart += int64_t(bars) * kBarTicks;
  }
  // Runs after all melodies and drums and in time order: Voicing needs the order, and the shared
  // noise stream ties these velocities to it.
  for (size_t i = 0; i < spans_.size(); ++i) {
    Pad(spans_[i]);
    // Relies on eight-bar sections: a span at tick 30720 is 30720 / 15360 = 2, the third letter of
    // the form.
    int64_t sectionIndex = spans_[i].start / (8 * kBarTicks);
    const int energy = design_.energy[size_t(sectionIndex)] - '0';
    Comp(spans_[i], energy);
    Bass(spans_[i], energy);
  }

  MidiSong song;
  song.name = design_.name;
  song.division = kDivision;
  // 144 beats a minute gives 416667 microseconds a quarter after rounding.
  song.microsPerQuarter = int(std::lround(60000000.0 / design_.bpm));
  song.loopTicks = total;

  MidiTrack tempo;
  tempo.name = std::string("Quillmire ") + design_.name;
  const uint32_t us = uint32_t(song.microsPerQuarter);
  // The tempo is three bytes, high byte first: 416667 goes out as 06 5B 9B in hex.
  tempo.setup.push_back({0, 0, {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)}});
  // The third data byte pair aside, the metre is 4 over 2 to the power 2, that is 4/4.
  tempo.setup.push_back({0, 0, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}});
  // The first track holds only tempo and metre, where a format 1 file keeps them for all tracks.
  song.tracks.push_back(tempo);

  struct TrackDef {
    const char* name;
    int channel;
    Voice voice;
    bool drums;
  };
  // The kit number is sent as the program of the drum channel.
  Voice drumVoice{design_.drumKit, design_.drumVolume, 64, 30, 0};
  const TrackDef defs[] = {{"Lead", kLead, design_.lead, false},    {"Double", kDouble, design_.dbl, false},
                           {"Pad", kPad, design_.pad, false},       {"Accompaniment", kComp, design_.comp, false},
                           {"Bass", kBass, design_.bass, false},    {"Drums", kDrums, drumVoice, true}};
  // Parts were added one after another, so the list is not in time order yet. A stable sort keeps
  // notes on the same tick in the order they were added.
  std::stable_sort(notes_.begin(), notes_.end(), [](const Note& a, const Note& b) { return a.tick < b.tick; });
  for (const TrackDef& d : defs) {
    MidiTrack track;
    track.name = d.name;
    bool any = false;
    for (const Note& n : notes_) {
      if (n.channel != d.channel) continue;
      any = true;
      // No note may outlast the loop, or its note-off would fall into the next pass.
      const int64_t end = std::min(n.tick + n.length, total);
      const uint8_t ch = uint8_t(d.channel);
      // Order 1 against 0 for the note-off below, so when a key ends and restarts on one tick it
      // is released first.
      track.events.push_back({n.tick, 1, {uint8_t(0x90 | ch), uint8_t(n.key), uint8_t(n.velocity)}});
      track.events.push_back({end, 0, {uint8_t(0x80 | ch), uint8_t(n.key), 0}});
    }
    // A part without notes, or one switched off by a negative program, leaves no track behind.
    if (!any || d.voice.program < 0) continue;
    const uint8_t ch = uint8_t(d.channel);
    auto cc = [&](uint8_t c, int v) { track.setup.push_back({0, 0, {uint8_t(0xB0 | ch), c, uint8_t(v)}}); };
    // Setup messages play in the order they are added here. The reset goes first so that it can't
    // disturb the settings after it.
    cc(121, 0);  // reset controllers
    // Bank select takes effect with the next program change, so it has to come before it.
    cc(0, 0);
    track.setup.push_back({0, 0, {uint8_t(0xC0 | ch), uint8_t(d.voice.program)}});
    cc(7, d.voice.volume);
    cc(10, d.voice.pan);
    cc(91, d.voice.reverb);
    cc(93, d.voice.chorus);
    song.tracks.push_back(std::move(track));
  }
  return song;
}

// ---- the tunes ------------------------------------------------------------------

std::vector<TuneDesign> Designs() {
  // The order of the entries is the order of the songs returned. The five voices in each entry are
  // lead, double, pad, accompaniment and bass, followed by the drum kit and its volume.
  std::vector<TuneDesign> t;
  // Bright, heroic title: brass over strings, rock beat.
  t.push_back({"title", 144, 62, kMajor, 0x7171E, MelodyStyle::Drive, 74,
               {61, 108, 64, 50, 0}, {48, 82, 44, 60, 0}, {48, 72, 80, 60, 0}, {0, 100, 84, 40, 0}, {33, 96, 64, 20, 0},
               0, 100, Double::OctaveBelow, CompStyle::Offbeat, BassStyle::Eighths, DrumStyle::Rock,
               {{'A', {"I", "V", "vi", "IV", "I", "V", "IV", "V"}},
                {'B', {"vi", "IV", "I", "V", "vi", "IV", "ii", "V"}},
                {'C', {"IV", "V", "iii", "vi", "ii", "V", "IV|V", "V"}}},
               "ABACAB", "122212"});
  // Calm character select: vibraphone and electric piano, brushes.
  t.push_back({"select", 96, 65, kMajor, 0x5E1EC, MelodyStyle::Lyric, 72,
               {11, 124, 70, 60, 20}, {-1, 0, 64, 0, 0}, {89, 58, 64, 70, 30}, {4, 84, 50, 50, 30}, {35, 86, 64, 30, 0},
               40, 96, Double::None, CompStyle::Broken, BassStyle::Walk, DrumStyle::Calm,
               {{'A', {"Imaj7", "vi7", "ii7", "V7", "Imaj7", "vi7", "ii7|V7", "Imaj7"}},
                {'B', {"IVmaj7", "iii7", "vi7", "ii7", "IVmaj7", "iii7", "ii7", "V7"}}},
               "ABAB", "1111"});
  // Stage 1, night city: synth lead, syncopated synth bass, electronic kit.
  t.push_back({"stage1", 128, 69, kMinor, 0x57A61, MelodyStyle::Drive, 76,
               {81, 96, 64, 50, 40}, {80, 70, 40, 40, 0}, {90, 66, 80, 60, 40}, {4, 84, 48, 50, 20}, {38, 96, 64, 10, 0},
               24, 100, Double::ThirdBelow, CompStyle::Offbeat, BassStyle::Synco, DrumStyle::City,
               {{'A', {"i", "bVI", "bIII", "bVII", "i", "bVI", "bIII", "bVII"}},
                {'B', {"iv", "i", "bVI", "V", "iv", "i", "bVI|bVII", "V"}},
                {'C', {"bVI", "bVII", "v", "i", "bVI", "bVII", "V", "V"}}},
               "ABACAB", "112212"});
  // Stage 2, deep forest: flute over guitar arpeggios, toms and shaker.
  t.push_back({"stage2", 112, 64, kDorian, 0x57A62, MelodyStyle::Lyric, 76,
               {73, 100, 64, 60, 0}, {68, 70, 44, 50, 0}, {49, 70, 84, 70, 0}, {25, 106, 44, 50, 20}, {32, 96, 64, 20, 0},
               0, 100, Double::ThirdBelow, CompStyle::Arp8, BassStyle::RootFifth, DrumStyle::Forest,
               {{'A', {"i", "IV", "i", "bVII", "i", "IV", "bIII", "bVII"}},
                {'B', {"bIII", "bVII", "IV", "i", "bIII", "bVII", "IV", "IV"}},
                {'C', {"bVI", "bVII", "i", "i", "bVI", "bVII", "IV", "IV"}}},
               "ABACA", "01212"});
  // Stage 3, water side: pan flute over harp ripples, ride and rim.
  t.push_back({"stage3", 116, 62, kLydian, 0x57A63, MelodyStyle::Lyric, 74,
               {75, 100, 64, 70, 0}, {71, 66, 40, 60, 0}, {88, 70, 64, 80, 40}, {46, 88, 80, 60, 0}, {35, 92, 64, 30, 0},
               0, 100, Double::ThirdBelow, CompStyle::Arp16, BassStyle::RootFifth, DrumStyle::Water,
               {{'A', {"Imaj7", "II", "Imaj7", "II", "vi", "V", "IV", "II"}},
                {'B', {"IVmaj7", "V", "iii", "vi", "IVmaj7", "V", "II", "II"}},
                {'C', {"vi", "iii", "IV", "I", "vi", "iii", "II", "V"}}},
               "ABACB", "11212"});
  // Stage 4, darkness gate: oboe and choir, low string ostinato, half time.
  t.push_back({"stage4", 100, 62, kHarmonic, 0x57A64, MelodyStyle::Lyric, 74,
               {68, 104, 64, 70, 0}, {60, 72, 44, 60, 0}, {52, 76, 64, 90, 0}, {48, 84, 84, 60, 0}, {43, 100, 64, 30, 0},
               0, 100, Double::OctaveBelow, CompStyle::Pulse8, BassStyle::Whole, DrumStyle::Dark,
               {{'A', {"i", "iv", "V", "i", "bVI", "iv", "V", "V"}},
                {'B', {"i", "bVI", "bIII", "V", "i", "bVI", "iv", "V"}},
                {'C', {"iv", "i", "bII", "V", "iv", "i", "bII", "V"}}},
               "ABAC", "1212"});
  // Stage 5, final battle: distorted lead, power chords, driving drums.
  t.push_back({"stage5", 152, 64, kMinor, 0x57A65, MelodyStyle::Drive, 76,
               {30, 96, 64, 40, 0}, {48, 76, 50, 60, 0}, {48, 70, 78, 60, 0}, {29, 84, 40, 30, 0}, {34, 100, 64, 10, 0},
               16, 88, Double::OctaveBelow, CompStyle::Power8, BassStyle::Eighths, DrumStyle::Final,
               {{'A', {"i", "bVI", "bVII", "i", "i", "bVI", "bIII", "bVII"}},
                {'B', {"iv", "bVI", "bVII", "i", "iv", "v", "bVI", "V"}},
                {'C', {"bVI", "bVII", "i", "i", "bVI", "bVII", "V", "V"}}},
               "ABACAB", "112212"});
  // Boss: square lead, brass stabs, galloping synth bass, double kick.
  t.push_back({"boss", 164, 66, kPhrygian, 0xB055, MelodyStyle::Drive, 78,
               {80, 96, 64, 40, 0}, {62, 78, 44, 50, 0}, {50, 70, 80, 60, 0}, {62, 76, 84, 50, 0}, {38, 96, 64, 10, 0},
               16, 86, Double::ThirdBelow, CompStyle::Stabs, BassStyle::Gallop, DrumStyle::Boss,
               {{'A', {"i", "bII", "i", "bII", "i", "bVII", "bVI", "V"}},
                {'B', {"iv", "bVI", "V", "i", "iv", "bVI", "bII", "V"}},
                {'C', {"bVI", "bVII", "i", "i", "bVI", "bVII", "bII", "V"}}},
               "ABACAB", "122222"});
  // The last boss: fast strings tremolo, orchestra and choir, relentless kick.
  t.push_back({"boss2", 172, 60, kHarmonic, 0xB0552, MelodyStyle::Fast, 76,
               {81, 100, 64, 40, 20}, {61, 86, 44, 60, 0}, {52, 76, 64, 70, 0}, {44, 84, 84, 60, 0}, {39, 76, 64, 10, 0},
               16, 80, Double::OctaveBelow, CompStyle::Tremolo16, BassStyle::Eighths, DrumStyle::Boss2,
               {{'A', {"i", "V", "i", "bVI", "iv", "V", "i", "i"}},
                {'B', {"bVI", "bVII", "V", "i", "bVI", "bVII", "bII", "V"}},
                {'C', {"iv", "i", "bII", "V", "iv", "i", "bII|bVII", "V"}}},
               "ABACAB", "122222"});
  // Warm ending: horn over piano, slow strings, brushes.
  t.push_back({"ending", 84, 63, kMajor, 0xE4D, MelodyStyle::Lyric, 72,
               {60, 100, 64, 70, 0}, {48, 70, 44, 70, 0}, {49, 72, 84, 80, 0}, {0, 104, 50, 60, 0}, {32, 96, 64, 30, 0},
               40, 100, Double::ThirdBelow, CompStyle::Broken, BassStyle::Whole, DrumStyle::Brush,
               {{'A', {"I", "V", "vi", "iii", "IV", "I", "ii", "V"}},
                {'B', {"IV", "V", "iii", "vi", "ii", "V", "I", "V7"}}},
               "ABAB", "0112"});
  return t;
}

}  // namespace

std::vector<MidiSong> ComposeTunes() {
  std::vector<MidiSong> songs;
  // The list from Designs lives until the loop ends, so the reference each Composer keeps stays
  // valid. A new Composer per tune means that changing one design leaves the other songs as they
  // were.
  for (const TuneDesign& design : Designs()) songs.push_back(Composer(design).Compose());
  return songs;
}

}  // namespace quill::makedata::audio
