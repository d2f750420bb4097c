// The sixteen sound effects, synthesized from oscillators, filtered noise
// and envelopes. Each is scaled to its own peak so frequent sounds (shots)
// sit below the blasts.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "formats/file_io.h"
#include "tools/makedata/audio_core.h"

namespace quill::makedata::audio {
namespace {

using Buffer = std::vector<float>;

// Seconds per sample. Sample loops turn an index into time with i * kDt, and Osc advances its
// phase by freq * kDt, so envelopes and pitch share one clock.
constexpr double kDt = 1.0 / kRate;

// Rounds to the nearest sample, so a length that is not a whole number of samples does not lose
// its last one.
size_t Samples(double seconds) { return size_t(std::lround(seconds * kRate)); }

// Zero-delay state variable filter; stays stable for any cutoff below Nyquist.
class Svf {
 public:
  // Recomputes the coefficients but leaves the two integrator states alone, so a sound can call it
  // for each sample to sweep the cutoff without a jump. It must run before Step: with the initial
  // zero coefficients low and band stay at 0. q must not be zero.
  void Set(double cutoff, double q) {
    // The upper limit keeps the argument of tan at 0.45 pi or less, short of the pole at half pi
    // where g would blow up.
    cutoff = std::clamp(cutoff, 10.0, kRate * 0.45);
    const double g = std::tan(kPi * cutoff / kRate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  // Runs one input sample through both integrators and leaves three outputs, low, band and high,
  // for the caller to pick from until the next Step.
  void Step(double x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    // Trapezoidal integrator update. Both states must change only after v1 and v2 are computed,
    // since both formulas read the old ones.
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    low = v2;
    band = v1;
    high = x - k_ * v1 - v2;
  }
  double low = 0, band = 0, high = 0;

 private:
  double k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// The phase is kept in cycles and accumulated, so a gliding frequency bends the pitch without
// breaking the waveform. Sine, Square and Saw all advance the same phase, so a voice needs its own
// Osc and one call per sample.
class Osc {
 public:
  // Advances by freq and returns the phase in [0, 1).
  double Step(double freq) {
    // Returning the phase from before the advance makes a fresh oscillator start at phase 0, which
    // for these waveforms is a zero crossing.
    const double p = phase_;
    phase_ += freq * kDt;
    phase_ -= std::floor(phase_);
    return p;
  }
  double Sine(double freq) { return std::sin(2 * kPi * Step(freq)); }
  // A rounded square: bright but without the harsh aliasing of a hard edge.
  double Square(double freq, double hardness = 3.0) { return std::tanh(hardness * Sine(freq)) / std::tanh(hardness); }
  // Band-limited sawtooth by summing the harmonics below Nyquist.
  double Saw(double freq) {
    const double p = Step(freq);
    double s = 0;
    // Highest harmonic that stays under 0.45 of the sample rate. The floor of 1 Hz avoids dividing
    // by zero, and at least the fundamental is kept.
    const int n = std::max(1, int(kRate * 0.45 / std::max(freq, 1.0)));
    for (int h = 1; h <= n && h <= 40; ++h) s += std::sin(2 * kPi * p * h) / h;
    // The harmonic sum overshoots to about 1.85 at its steepest point, so 0.6 brings the wave to
    // roughly 1.1.
    return s * 0.6;
  }

 private:
  double phase_ = 0;
};

// Exponential glide from a to b over the time span.
double Glide(double a, double b, double t, double span) { return a * std::pow(b / a, std::clamp(t / span, 0.0, 1.0)); }
// Linear rise from 0 to 1. A span of zero or less means no attack and avoids 0 / 0 at t = 0.
double Attack(double t, double span) { return span <= 0 ? 1.0 : std::clamp(t / span, 0.0, 1.0); }

// Scales the buffer to the given peak and closes it without a click.
Buffer Finish(Buffer b, double peak, double fadeSeconds = 0.004, bool fadeIn = true) {
  double top = 0;
  for (float v : b) top = std::max(top, std::fabs(double(v)));
  // A silent buffer gets gain 0 instead of a division by zero.
  const double g = top > 0 ? peak / top : 0.0;
  // A fade longer than the sound is cut to the sound's own length.
  const size_t fade = std::min(b.size(), Samples(fadeSeconds));
  for (size_t i = 0; i < b.size(); ++i) {
    double v = b[i] * g;
    if (fadeIn && i < 12) v *= double(i) / 12.0;  // half a millisecond: no click at the start
    const size_t left = b.size() - i;
    // left runs down to 1 on the last sample, which therefore ends at exactly 0. With a fade of 0
    // samples the branch is not reached, so nothing is divided by zero.
    if (left <= fade) v *= double(left - 1) / double(fade);
    b[i] = float(v);
  }
  return b;
}

// A noise blast: crack, filtered rumble, a falling thump and sparse crackle.
struct BlastShape {
  // Length and both decays are in seconds, cutoffs and thump pitches in Hz; crackle is the chance
  // per sample of a new pop. The blasts fill this struct by position, so reordering the fields
  // changes their sound without a compile error.
  double length, decay, cutoffStart, cutoffEnd, thumpStart, thumpEnd, thumpDecay, thumpLevel, crackle;
  uint32_t seed;
};
// Returns the raw blast, held within -1..1 by the final tanh but not scaled. Callers may add
// layers first and then pass the result to Finish.
Buffer Blast(const BlastShape& s) {
  Buffer b(Samples(s.length));
  Noise rng(s.seed);
  Svf lp, lp2;
  Osc thump;
  double crackEnv = 0;
  double brown = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i * kDt;
    const double env = Attack(t, 0.0015) * std::exp(-t / s.decay);
    // The cutoff reaches its end value at 60% of the length and stays there. With length 0.42 the
    // sweep from 7000 to 500 Hz takes 0.252 s.
    lp.Set(Glide(s.cutoffStart, s.cutoffEnd, t, s.length * 0.6), 0.8);
    const double white = rng.Bipolar();
    // Leaky integration of the white noise lifts the low end; the factor 0.97 keeps the sum from
    // drifting away.
    brown = brown * 0.97 + white * 0.12;
    lp.Step(white * 0.6 + brown * 1.6);
    // A second low-pass in series, starting at half the cutoff, steepens the roll-off so the tail
    // turns to rumble.
    lp2.Set(Glide(s.cutoffStart * 0.5, s.cutoffEnd, t, s.length * 0.6), 0.7);
    lp2.Step(lp.low);
    // The first few milliseconds carry a bright crack so a restarted blast still reads.
    const double crack = white * std::exp(-t / 0.006) * 0.9;
    // With crackle 0.02 about one sample in fifty starts a pop at first, and the chance fades more
    // slowly than the body. The inner draw happens only on a pop, so changing the chance also
    // shifts the noise that follows.
    if (rng.Uniform() < s.crackle * std::exp(-t / (s.decay * 1.5))) crackEnv = 0.5 + 0.5 * rng.Uniform();
    // A pop loses more than half its level in five samples, since 0.86 to the fifth is about 0.47,
    // which keeps the crackle to short ticks.
    crackEnv *= 0.86;
    const double crackle = crackEnv * rng.Bipolar();
    const double th = thump.Sine(Glide(s.thumpStart, s.thumpEnd, t, s.thumpDecay * 3)) * s.thumpLevel *
                      Attack(t, 0.001) * std::exp(-t / s.thumpDecay);
    const double v = (lp2.low * 1.4) * env + crack + crackle * 0.35 + th;
    // Soft clipping rounds off the peaks where crack, body and thump add up at the start.
    b[i] = float(std::tanh(v * 1.3));
  }
  return b;
}

Buffer SmallBlast() {
  return Finish(Blast({0.42, 0.085, 7000, 500, 160, 45, 0.07, 0.9, 0.02, 0xB0A4}), 0.85);
}
Buffer MediumBlast() {
  return Finish(Blast({0.85, 0.2, 5000, 300, 110, 38, 0.14, 1.0, 0.015, 0xB0A5}), 0.88);
}
Buffer LargeBlast() {
  // Two layers: the bomb's long rumble and a second, later burst.
  Buffer a = Blast({2.2, 0.55, 3500, 160, 80, 26, 0.35, 1.2, 0.012, 0xB0A6});
  Buffer b = Blast({1.6, 0.35, 4500, 250, 120, 40, 0.18, 0.8, 0.02, 0xB0A66});
  // The second burst starts 90 ms in. Its 1.6 s end at 1.69 s, inside the 2.2 s of the first
  // layer, so none of it is cut off.
  const size_t off = Samples(0.09);
  for (size_t i = 0; i + off < a.size() && i < b.size(); ++i) a[i + off] += b[i] * 0.6f;
  return Finish(a, 0.92, 0.02);
}
Buffer BreakBlast() {
  // A crunchier blast with a metallic ring of debris.
  Buffer b = Blast({1.0, 0.22, 6000, 400, 140, 50, 0.1, 0.8, 0.03, 0xB0A7});
  // 797 and 1187 Hz are not whole multiples of 523 Hz, which is what makes the ring sound like
  // metal and not like a musical note.
  Osc r1, r2, r3;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i * kDt;
    const double ring = (r1.Sine(523) * 0.5 + r2.Sine(797) * 0.35 + r3.Sine(1187) * 0.25) * std::exp(-t / 0.18) *
                        Attack(t, 0.003);
    b[i] += float(ring * 0.35);
  }
  return Finish(b, 0.86);
}

Buffer ShipShot() {
  Buffer b(Samples(0.09));
  Osc o;
  Noise rng(0x5407);
  Svf hp;
  // The cutoff does not move in this sound, so one Set before the loop is enough.
  hp.Set(3000, 0.7);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i * kDt;
    const double f = Glide(1500, 520, t, 0.07);
    const double env = Attack(t, 0.001) * std::exp(-t / 0.025);
    hp.Step(rng.Bipolar());
    // The pitched body decays over 25 ms; the high-passed noise is gone after a few multiples of 6
    // ms and only sharpens the onset.
    b[i] = float(o.Square(f, 2.5) * env + hp.high * std::exp(-t / 0.006) * 0.5);
  }
  return Finish(b, 0.42);
}

Buffer EnemyShotPew() {
  Buffer b(Samples(0.16));
  Osc o, o2;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i * kDt;
    const double f = Glide(1100, 260, t, 0.13);
    const double env = Attack(t, 0.002) * std::exp(-t / 0.05);
    // 2.01 puts the second voice slightly above the octave, so the two drift against each other
    // and the tone does not stand still.
    b[i] = float((o.Square(f, 1.8) + 0.3 * o2.Sine(f * 2.01)) * env);
  }
  return Finish(b, 0.45);
}

Buffer EnemyShotBuzz() {
  Buffer b(Samples(0.22));
  Osc o, vib;
  Noise rng(0x5406);
  Svf lp;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i * kDt;
    // Vibrato of 4% at 38 Hz multiplies the falling pitch, so its depth shrinks in Hz as the glide
    // goes down.
    const double f = Glide(420, 140, t, 0.2) * (1 + 0.04 * vib.Sine(38));
    const double env = Attack(t, 0.003) * std::exp(-t / 0.07);
    lp.Set(Glide(3000, 600, t, 0.2), 1.5);
    lp.Step(o.Saw(f) + 0.2 * rng.Bipolar());
    b[i] = float(lp.low * env);
  }
  return Finish(b, 0.45);
}

Buffer EnemyShotHiss() {
  Buffer b(Samples(0.14));
  Osc o;
  Noise rng(0x5408);
  Svf bp;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i * kDt;
    bp.Set(Glide(5500, 1500, t, 0.12), 3.0);
    // At the centre of the band this filter's band output is raised by q, so q = 3 gives the noise
    // a clear pitch that follows the glide.
    bp.Step(rng.Bipolar());
    const double env = Attack(t, 0.002) * std::exp(-t / 0.04);
    b[i] = float((bp.band * 1.5 + o.Sine(Glide(2200, 900, t, 0.12)) * 0.4) * env);
  }
  return Finish(b, 0.42);
}

Buffer WarningSiren() {
  // Four rising wails, one a second, with a second detuned voice for body.
  Buffer b(Samples(4.0));
  Osc a, c, d;
  Svf lp;
  lp.Set(2600, 0.8);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i * kDt;
    // Time within the current second. It restarts the pitch curve and envelope for each wail while
    // the oscillators run on.
    const double local = std::fmod(t, 1.0);
    // Up from 520 to 980 Hz in 0.75 s, then down to 700 Hz. The step back to 520 Hz falls where
    // the envelope is near zero.
    const double f = local < 0.75 ? Glide(520, 980, local, 0.75) : Glide(980, 700, local - 0.75, 0.25);
    double env = Attack(local, 0.02);
    // Fades out over the last 0.15 s of the second; at local = 0.925 the factor is 0.5.
    if (local > 0.85) env *= std::max(0.0, (1.0 - local) / 0.15);
    // The detuned voice beats with the first at 0.6% of the pitch, about 3 Hz at 520 Hz and 6 Hz
    // at 980 Hz.
    const double tone = a.Square(f, 2.0) + 0.5 * c.Square(f * 1.006, 2.0) + 0.25 * d.Sine(f * 2);
    lp.Step(tone);
    b[i] = float(lp.low * env);
  }
  return Finish(b, 0.7, 0.01);
}

// A bell-like note: fundamental, octave and a faint inharmonic partial.
double Bell(Osc& o1, Osc& o2, Osc& o3, double f, double t, double decay) {
  // The outer decay also acts on the octave, so that partial dies three times as fast as the
  // fundamental. The caller owns the oscillators because the phase must survive between calls;
  // overlapping notes need separate sets.
  return (o1.Sine(f) + 0.35 * o2.Sine(f * 2) * std::exp(-t / (decay * 0.5)) + 0.12 * o3.Sine(f * 3.01)) *
         Attack(t, 0.002) * std::exp(-t / decay);
}

Buffer MenuChoose() {
  Buffer b(Samples(0.32));
  Osc a1, a2, a3, b1, b2, b3;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i * kDt;
    double v = Bell(a1, a2, a3, 1046.5, t, 0.05);
    // The second note gets its own time from zero, so its attack starts at silence. The first has
    // fallen to about 30% by then and rings on below it.
    if (t >= 0.06) v += Bell(b1, b2, b3, 1568.0, t - 0.06, 0.09);
    b[i] = float(v);
  }
  return Finish(b, 0.55);
}

Buffer MenuCursor() {
  Buffer b(Samples(0.06));
  Osc o, o2;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i * kDt;
    b[i] = float((o.Sine(1760) + 0.25 * o2.Sine(3520)) * Attack(t, 0.0015) * std::exp(-t / 0.014));
  }
  return Finish(b, 0.45);
}

// Notes played back to back, each a soft square with its own decay.
struct Step {
  // Frequency in Hz and the time in seconds until the next note starts; the note itself sounds
  // longer than that.
  double freq, length;
};
// Mixes overlapping notes into one buffer and leaves scaling to the caller. The buffer lasts the
// sum of the note lengths plus the tail: 0.145 + 0.18 = 0.325 s for ItemPickup.
Buffer Arpeggio(const std::vector<Step>& steps, double tail, double hardness, double decay, double vibrato) {
  double total = tail;
  for (const Step& s : steps) total += s.length;
  Buffer b(Samples(total));
  double start = 0;
  for (size_t n = 0; n < steps.size(); ++n) {
    // New oscillators for each note, so it begins at phase 0 whatever the note before was doing.
    Osc o, o2, v;
    const bool last = n + 1 == steps.size();
    // Earlier notes ring 60 ms into the next one, which hides the joins; the last one gets the
    // tail instead.
    const double len = steps[n].length + (last ? tail : 0.06);
    const size_t s0 = Samples(start);
    // The buffer check stops notes whose ring would pass the end, which can happen when the tail
    // is short or lengths round up.
    for (size_t i = 0; i < Samples(len) && s0 + i < b.size(); ++i) {
      const double t = i * kDt;
      // Only the last note has vibrato, and it fades in over 0.15 s so the note is first heard at
      // its true pitch.
      const double f = steps[n].freq * (last ? 1 + vibrato * v.Sine(6.5) * Attack(t, 0.15) : 1.0);
      const double env = Attack(t, 0.003) * std::exp(-t / (last ? decay * 3 : decay));
      b[s0 + i] += float((o.Square(f, hardness) * 0.8 + 0.3 * o2.Sine(f * 2)) * env);
    }
    start += steps[n].length;
  }
  return b;
}

Buffer ItemPickup() {
  Buffer b = Arpeggio({{1046.5, 0.035}, {1318.5, 0.035}, {1568.0, 0.035}, {2093.0, 0.04}}, 0.18, 1.2, 0.05, 0.0);
  return Finish(b, 0.5);
}

Buffer ExtraLife() {
  Buffer b = Arpeggio({{784.0, 0.075}, {1046.5, 0.075}, {1318.5, 0.075}, {1568.0, 0.075}, {1318.5, 0.075},
                       {2093.0, 0.1}},
                      0.5, 2.0, 0.09, 0.008);
  return Finish(b, 0.55, 0.02);
}

Buffer SubWeapon() {
  Buffer b(Samples(0.45));
  Osc o;
  Noise rng(0xE45);
  Svf bp;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i * kDt;
    // The noise band and the saw both climb over the same 0.3 s, so they are heard as one rising
    // sweep.
    bp.Set(Glide(700, 4200, t, 0.3), 2.0);
    bp.Step(rng.Bipolar());
    const double env = Attack(t, 0.012) * std::exp(-t / 0.13);
    const double tone = o.Saw(Glide(260, 1300, t, 0.3)) * 0.5;
    b[i] = float((bp.band * 1.6 + tone) * env);
  }
  return Finish(b, 0.55);
}

Buffer BeamLive() {
  Buffer b(Samples(0.9));
  Osc a, c, vib;
  Noise rng(0x5408B);
  Svf lp;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i * kDt;
    // One wobble value drives both saws, so their interval stays fixed while the pitch shakes by
    // 3%.
    const double wobble = 1 + 0.03 * vib.Sine(28);
    // The filter opens in 80 ms and then closes slowly. Both branches give 4000 Hz at the switch,
    // so there is no jump.
    const double cutoff = t < 0.08 ? Glide(600, 4000, t, 0.08) : Glide(4000, 900, t - 0.08, 0.8);
    lp.Set(cutoff, 2.2);
    lp.Step(a.Saw(110 * wobble) + 0.7 * c.Saw(165.5 * wobble) + 0.3 * rng.Bipolar());
    const double crack = rng.Bipolar() * std::exp(-t / 0.01);
    // A quick drop over 0.12 s settles onto a 35% level, and the 0.6 s decay then lowers the
    // whole.
    const double env = Attack(t, 0.002) * (0.35 + 0.65 * std::exp(-t / 0.12)) * std::exp(-t / 0.6);
    b[i] = float(std::tanh(lp.low * 1.5) * env + crack * 0.6);
  }
  return Finish(b, 0.62, 0.02);
}

Buffer Laser() {
  // Restarted every frame while held: the mixer restarts it on 1024-sample
  // chunk boundaries, so every partial repeats within 1024 samples and the
  // first chunk is at steady level, starting at a zero crossing.
  Buffer b(Samples(0.32));
  // No decay before this sample, so a restart at the end of the first chunk joins two equal
  // levels.
  const size_t steady = 1024;
  for (size_t i = 0; i < b.size(); ++i) {
    const double n = double(i);
    // 1024 / 128 gives 8 whole cycles per chunk, and the multiples below fit as well. A partial
    // with a fractional count would click at each restart.
    const double base = 2 * kPi * n / 128.0;  // 172.3 Hz
    double v = std::sin(base) + 0.5 * std::sin(2 * base) + 0.45 * std::sin(4 * base) + 0.3 * std::sin(6 * base) +
               0.25 * std::sin(8 * base) + 0.12 * std::sin(12 * base);
    // The slow modulations take one and four whole cycles per 1024 samples, so they also line up
    // at a restart.
    v *= 1.0 + 0.25 * std::sin(2 * kPi * n / 1024.0) + 0.1 * std::sin(2 * kPi * n / 256.0);
    double env = 1.0;
    if (i >= steady) env = std::exp(-double(i - steady) * kDt / 0.06);
    b[i] = float(v * env);
  }
  // No fade-in: it would punch a dip into the held sound at each restart.
  return Finish(b, 0.5, 0.01, false);
}

struct Effect {
  const char* file;
  Buffer (*make)();
};

}  // namespace

// Renders and writes the effects one by one under dir/se and stops at the first failure; files
// written before it stay on disk. error may be null.
bool MakeSoundEffects(const std::string& dir, std::string* error) {
  // Pairs each output file name with its generator. A new effect needs only a function without
  // parameters that returns a finished buffer, and a row here.
  static const Effect kEffects[] = {
      {"bom4.wav", SmallBlast},      {"bom5.wav", MediumBlast},   {"bom6.wav", LargeBlast},
      {"bom7.wav", BreakBlast},      {"shot5.wav", ShipShot},     {"shot3.wav", EnemyShotPew},
      {"shot6.wav", EnemyShotBuzz},  {"shot7.wav", EnemyShotHiss}, {"warning2.wav", WarningSiren},
      {"decide1.wav", MenuChoose},   {"decide2.wav", MenuCursor}, {"Get1.wav", ItemPickup},
      {"1UP.wav", ExtraLife},        {"ENS.wav", SubWeapon},      {"shot8.wav", BeamLive},
      {"laser2.wav", Laser},
  };
  const std::filesystem::path folder = std::filesystem::path(dir) / "se";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    if (error) *error = "cannot create " + folder.string() + ": " + ec.message();
    return false;
  }
  for (const Effect& e : kEffects) {
    const std::vector<uint8_t> bytes = EncodeWav16Mono(ToPcm16(e.make(), 1.0), kRate);
    if (!WriteFileAtomic((folder / e.file).string(), bytes.data(), bytes.size(), error)) return false;
  }
  return true;
}

}  // namespace quill::makedata::audio
