/*
 * Turns the settings of a recipe into a finished stereo sound. Render picks a builder by the name
 * of the kind; the builder reads its settings with defaults, shapes mono layers from sines, noise
 * bursts and struck partials, and mixes them at a start time, gain and pan. One-shot sounds are
 * then brought to a peak level, while ambient ones are made into a loop and set by their average
 * level. The random numbers come from one generator passed through, so adding or reordering a draw
 * changes what follows it. The settings object remembers the keys that were asked for, so its list
 * of unused keys means something only after rendering.
 */
#include "recipes.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <iterator>

using namespace synth;

// POSIX leaves this declaration to the program. Speak passes it on so that the child process gets
// the same environment.
extern char** environ;

// The key is noted before the lookup, so it counts as known even if it is absent. The fallback
// stands in for a missing key only; a value of the wrong type, null included, throws with the path
// of the key.
float Params::Num(const std::string& key, float fallback) {
  used_.insert(key);
  auto it = doc_.find(key);
  if (it == doc_.end()) return fallback;
  if (!it->is_number()) throw std::runtime_error("/" + key + ": expected a number");
  return it->get<float>();
}

// Nothing is converted: a number where a text belongs throws, just as a text does in Num.
std::string Params::Text(const std::string& key, const std::string& fallback) {
  used_.insert(key);
  auto it = doc_.find(key);
  if (it == doc_.end()) return fallback;
  if (!it->is_string()) throw std::runtime_error("/" + key + ": expected a text");
  return it->get<std::string>();
}

// A single entry that is not a number rejects the whole list. An empty list in the document is
// returned as it is and does not bring in the fallback.
std::vector<float> Params::List(const std::string& key, std::vector<float> fallback) {
  used_.insert(key);
  auto it = doc_.find(key);
  if (it == doc_.end()) return fallback;
  if (!it->is_array()) throw std::runtime_error("/" + key + ": expected a list of numbers");
  std::vector<float> out;
  for (const auto& v : *it) {
    if (!v.is_number()) throw std::runtime_error("/" + key + ": expected a list of numbers");
    out.push_back(v.get<float>());
  }
  return out;
}

// Reports the keys in the document that no getter has asked for, such as misspelt ones. What
// counts as used depends on the kind rendered, since a builder asks only for its own settings.
std::vector<std::string> Params::Unused() const {
  std::vector<std::string> out;
  for (const auto& [key, value] : doc_.items())
    if (!used_.contains(key)) out.push_back(key);
  return out;
}

namespace {

// ---- effects ----------------------------------------------------------------------------

// A soft button click: a short sine blip with a breath of filtered noise.
Buffer Click(Params& p, Rng& rng) {
  const float hz = p.Num("pitch", 1400), len = p.Num("length", 0.08f);
  const float body = p.Num("body", 0.5f), sweep = p.Num("sweep", 0.0f);
  Buffer b(len);
  std::vector<float> tone = Samples(len);
  // The phase is summed sample by sample because the frequency moves with sweep; computing it from
  // the time alone would bend the pitch wrongly. At 1400 Hz a sweep of 0.5 ends at 2100 Hz. The
  // body layer uses half the phase, so it stays an octave below, and it fades more slowly.
  float phase = 0;
  for (size_t i = 0; i < tone.size(); ++i) {
    const float t = Seconds(i);
    phase += 2.0f * kPi * hz * (1.0f + sweep * t / len) / kRate;
    // A 1.5 ms rise keeps the click soft: a step at the start would snap.
    const float rise = std::min(1.0f, t / 0.0015f);
    tone[i] = rise * (std::sin(phase) * std::exp(-t / 0.012f) +
                      body * 0.6f * std::sin(phase * 0.5f) * std::exp(-t / 0.02f));
  }
  std::vector<float> tick = NoiseBurst(len, 0.0005f, 0.003f, rng);
  // The noise sits an octave above the tone, at 2800 Hz by default, and follows it when the pitch
  // is changed.
  Filter(tick, Biquad::BandPass(hz * 2.0f, 1.2f));
  b.AddMono(tone, 0, 0.8f, 0);
  b.AddMono(tick, 0, 0.5f, 0);
  return b;
}

// A coin's metallic ring: the inharmonic modes of a thin disc, slightly detuned per side.
std::vector<float> CoinRing(float hz, float len, float damp, Rng& rng) {
  // The decay times fall from the lowest mode to the highest, from 0.088 s to 0.02 s for a 0.4 s
  // coin with damp 1, so the ring loses its brightness first. They scale with the length, and a
  // damp below 1 shortens them together.
  return Struck(hz, {1.0f, 1.71f, 2.47f, 3.36f, 4.17f}, {1.0f, 0.7f, 0.45f, 0.3f, 0.18f},
                {0.22f * len * damp, 0.16f * len * damp, 0.1f * len * damp, 0.07f * len * damp,
                 0.05f * len * damp},
                len, rng, 0.004f);
}

// One or more coin clinks; several make a cascade (a payout) or a short pair (a payment).
Buffer Coin(Params& p, Rng& rng) {
  const float pitch = p.Num("pitch", 2600), variation = p.Num("variation", 0.06f);
  const float len = p.Num("length", 0.4f), damp = p.Num("damp", 1.0f);
  const int hits = static_cast<int>(p.Num("hits", 1));
  const float spread = p.Num("spread", 0.5f), step = p.Num("step", 0.0f);
  const float tick = p.Num("tick", 0.3f);
  // Several hits need room for the last one to ring out. With the defaults it starts at 0.42 s at
  // the latest and ends by 0.82 s, inside the 0.9 s given.
  Buffer b(len + (hits > 1 ? spread : 0.0f));
  for (int h = 0; h < hits; ++h) {
    // A cascade speeds up towards its end, like coins pouring.
    const float u = hits > 1 ? static_cast<float>(h) / static_cast<float>(hits - 1) : 0.0f;
    // Five hits over a spread of 0.5 s start at 0, 0.175, 0.3, 0.375 and 0.4 s, so the gaps shrink
    // from 175 to 25 ms before up to 20 ms of random delay is added. A single hit starts at 0 and
    // avoids the division by hits - 1.
    const float at =
        hits > 1 ? spread * (1.0f - (1.0f - u) * (1.0f - u)) * 0.8f + rng.Range(0.0f, 0.02f) : 0.0f;
    // The step is in octaves per hit: 1/12 raises each clink by a semitone over the one before, on
    // top of its random variation.
    const float hz =
        pitch * (1.0f + variation * rng.Noise()) * std::pow(2.0f, step * static_cast<float>(h));
    std::vector<float> ring = CoinRing(hz, len, damp, rng);
    std::vector<float> click = NoiseBurst(0.01f, 0.0003f, 0.0015f, rng);
    Filter(click, Biquad::HighPass(3000));
    // A lone clink plays at full gain in the centre; the hits of a cascade differ in level and
    // place so that they do not sound like one sample repeated.
    const float gain = hits > 1 ? 0.55f + 0.45f * rng.Uniform() : 1.0f;
    const float pan = hits > 1 ? rng.Range(-0.5f, 0.5f) : 0.0f;
    b.AddMono(ring, at, gain * 0.6f, pan);
    b.AddMono(click, at, gain * tick, pan);
  }
  return b;
}

// A glassy chime: bell-like partials; a list of notes makes an arpeggio.
Buffer Chime(Params& p, Rng& rng) {
  const float pitch = p.Num("pitch", 1568), len = p.Num("length", 0.9f);
  const std::vector<float> notes = p.List("notes", {0});
  const float spacing = p.Num("spacing", 0.08f), swish = p.Num("swish", 0.0f);
  const float bright = p.Num("bright", 1.0f);
  // Each note after the first adds one spacing: three notes at the defaults need 0.9 + 2 * 0.08 =
  // 1.06 s.
  Buffer b(len + spacing * static_cast<float>(notes.size() - 1));
  // The air follows the direction of the arpeggio, judged by its first and last notes: a rising or
  // level one gets the higher band, a falling one the lower.
  if (swish > 0.0f) {
    std::vector<float> air = NoiseBurst(0.35f, 0.12f, 0.08f, rng);
    Filter(air, Biquad::BandPass(notes.back() >= notes.front() ? 2500.0f : 1200.0f, 0.8f));
    b.AddMono(air, 0, swish, 0);
  }
  for (size_t n = 0; n < notes.size(); ++n) {
    const float hz = NoteHz(pitch, notes[n]);
    // The upper partials lie slightly off whole multiples, which gives the glassy colour. The
    // bright setting scales every partial but the first, so it changes the tone and leaves the
    // fundamental alone.
    std::vector<float> s =
        Struck(hz, {1.0f, 2.0f, 3.01f, 4.17f, 5.43f},
               {1.0f, 0.45f * bright, 0.25f * bright, 0.18f * bright, 0.1f * bright},
               {0.45f * len, 0.3f * len, 0.2f * len, 0.12f * len, 0.08f * len}, len, rng, 0.002f);
    // Notes spread evenly from left to right, so three of them sit at -0.3, 0 and 0.3. One note
    // stays in the centre, where the formula would divide zero by zero.
    const float pan = notes.size() > 1 ? -0.3f + 0.6f * static_cast<float>(n) /
                                                     static_cast<float>(notes.size() - 1)
                                       : 0.0f;
    b.AddMono(s, spacing * static_cast<float>(n), 0.5f, pan);
  }
  return b;
}

// Mallet notes (a sine with a soft fourth-partial knock, like a marimba): the jingles and
// the soft "not enough" bonk.
Buffer Jingle(Params& p, Rng& rng) {
  const float pitch = p.Num("pitch", 523.25f), spacing = p.Num("spacing", 0.13f);
  const std::vector<float> notes = p.List("notes", {0, 4, 7});
  const float last = p.Num("last", 0.7f), len = p.Num("length", 0.35f);
  const float bend = p.Num("bend", 0.0f), sparkle = p.Num("sparkle", 0.0f);
  // The default three notes take 0.26 s of spacing, 0.7 s for the last note and 0.1 s of room,
  // 1.06 s in all.
  const float total = spacing * static_cast<float>(notes.size() - 1) + last + 0.1f;
  Buffer b(total);
  for (size_t n = 0; n < notes.size(); ++n) {
    // The last note is special: it takes its duration from last instead of length, and it alone
    // gets the bend and the sparkle.
    const bool final = n + 1 == notes.size();
    const float d = final ? last : len;
    const float hz = NoteHz(pitch, notes[n]);
    std::vector<float> s = Samples(d);
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = Seconds(i);
      // The bend is in semitones, reached at the end of the note. A bend of -2 ends at 2^(-2/12),
      // about 0.89 of the pitch, so 523 Hz slides to 466 Hz. The summed phase keeps the slide free
      // of jumps.
      const float f = hz * (final ? std::pow(2.0f, bend * t / d / 12.0f) : 1.0f);
      phase += 2.0f * kPi * f / kRate;
      const float env = std::min(1.0f, t / 0.004f) * std::exp(-t / (d * 0.35f));
      s[i] = env * (std::sin(phase) + 0.25f * std::sin(phase * 3.93f) * std::exp(-t / 0.03f) +
                    0.15f * std::sin(phase * 2.0f));
    }
    // The decay is tied to the note's length, so about 6% of the level, exp(-1/0.35), is left when
    // the samples run out. Without the release the note would end in a click.
    Release(s, 0.03f);
    b.AddMono(s, spacing * static_cast<float>(n), 0.6f, 0);
    if (sparkle > 0.0f && final) {
      // The bell rings two octaves above the last note and starts together with it.
      std::vector<float> bell =
          Struck(hz * 4.0f, {1.0f, 2.0f, 3.0f}, {1.0f, 0.3f, 0.1f}, {0.25f, 0.15f, 0.1f}, d, rng);
      b.AddMono(bell, spacing * static_cast<float>(n), sparkle * 0.3f, 0.2f);
    }
  }
  return b;
}

// A cushioned, woody knock: a low tone that drops in pitch, with a short knock of filtered
// noise over it.
Buffer Thud(Params& p, Rng& rng) {
  const float pitch = p.Num("pitch", 150), len = p.Num("length", 0.3f);
  const float wood = p.Num("wood", 0.5f);
  Buffer b(len);
  std::vector<float> tone = Samples(len);
  float phase = 0;
  for (size_t i = 0; i < tone.size(); ++i) {
    const float t = Seconds(i);
    // The tone starts at 1.6 times the pitch and settles within a few hundredths of a second: with
    // 150 Hz it is 240 Hz at first and about 183 Hz after 20 ms.
    const float f = pitch * (1.0f + 0.6f * std::exp(-t / 0.02f));
    phase += 2.0f * kPi * f / kRate;
    tone[i] = std::sin(phase) * std::min(1.0f, t / 0.002f) * std::exp(-t / 0.07f);
  }
  std::vector<float> knock = NoiseBurst(len, 0.001f, 0.018f, rng);
  Filter(knock, Biquad::BandPass(pitch * 3.2f, 3.0f));
  std::vector<float> body =
      Struck(pitch * 2.4f, {1.0f, 2.7f}, {1.0f, 0.4f}, {0.05f, 0.03f}, len, rng);
  b.AddMono(tone, 0, 0.8f, 0);
  // The wood setting scales both the knock and the struck body, so at 0 only the dropping tone
  // remains.
  b.AddMono(knock, 0, 1.2f * wood, 0);
  b.AddMono(body, 0, 0.3f * wood, 0);
  // The low-pass comes after the mix so that it softens all three layers. Each side gets a new
  // filter, because a filter carries its past samples along.
  Filter(b.l, Biquad::LowPass(3500));
  Filter(b.r, Biquad::LowPass(3500));
  return b;
}

// Air rushing past: noise through a band that sweeps, panned across.
Buffer Whoosh(Params& p, Rng& rng) {
  const float len = p.Num("length", 0.45f), from = p.Num("from", 500), to = p.Num("to", 2500);
  // Where the rush is loudest, as a share of the length ("peak" is the level, as everywhere).
  const float peakAt = p.Num("crest", 0.45f);
  Buffer b(len);
  // Each side needs its own filter, since one shared between them would mix their histories. The
  // noise is drawn separately per side too, which makes the rush sound wide.
  Biquad fl = Biquad::BandPass(from, 1.4f), fr = Biquad::BandPass(from, 1.4f);
  for (size_t i = 0; i < b.frames(); ++i) {
    const float u = Seconds(i) / len;
    // The centre is updated every 32 samples, often enough for a smooth sweep without the cost of
    // a retune per sample. It moves by equal ratios: from 500 to 2500 Hz the midpoint is about
    // 1118 Hz, not 1500. Both ends have to be above zero.
    if (i % 32 == 0) {
      const float f = from * std::pow(to / from, u);
      fl.Retune(f);
      fr.Retune(f);
    }
    // The level climbs with a square curve and falls with a power of 1.5; both reach 1 at the
    // crest, so there is no step where they meet.
    const float env =
        u < peakAt ? std::pow(u / peakAt, 2.0f) : std::pow((1.0f - u) / (1.0f - peakAt), 1.5f);
    const float pan = -0.6f + 1.2f * u;
    // This is a balance, not a crossfade: the nearer side stays at full level and the other is
    // lowered. At the start the gains are 1 left and 0.4 right, in the middle both are 1, and at
    // the end the sides have swapped.
    b.l[i] = fl.Process(rng.Noise()) * env * std::min(1.0f, 1.0f - pan);
    b.r[i] = fr.Process(rng.Noise()) * env * std::min(1.0f, 1.0f + pan);
  }
  return b;
}

// Something falling into water: a soft wash of noise and a handful of rising bubbles.
Buffer Splash(Params& p, Rng& rng) {
  const float len = p.Num("length", 0.7f), size = p.Num("size", 1.0f);
  const int bubbles = static_cast<int>(p.Num("bubbles", 8));
  Buffer b(len);
  // A larger size stretches the decay of both washes and lowers the bubbles by its square root, so
  // size 4 halves their pitch.
  std::vector<float> wash = NoiseBurst(len, 0.008f, 0.12f * size, rng);
  Filter(wash, Biquad::LowPass(2400));
  Filter(wash, Biquad::HighPass(250));
  b.AddMono(wash, 0, 0.9f, -0.1f);
  std::vector<float> wash2 = NoiseBurst(len, 0.012f, 0.1f * size, rng);
  Filter(wash2, Biquad::LowPass(1800));
  b.AddMono(wash2, 0.01f, 0.7f, 0.15f);
  for (int k = 0; k < bubbles; ++k) {
    // Bubbles start in the first 60% of the sound, which leaves the end to the fading wash.
    const float at = rng.Range(0.02f, len * 0.6f), d = rng.Range(0.03f, 0.07f);
    const float f0 = rng.Range(500, 1300) / std::sqrt(size);
    std::vector<float> s = Samples(d);
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = Seconds(i);
      // A bubble rises from its base frequency to 3.5 times that as it ends.
      phase += 2.0f * kPi * f0 * (1.0f + 2.5f * t / d) / kRate;
      // The half-sine envelope is zero at both ends, so the bubble needs no release.
      s[i] = std::sin(phase) * std::sin(kPi * t / d);
    }
    b.AddMono(s, at, rng.Range(0.1f, 0.25f), rng.Range(-0.5f, 0.5f));
  }
  return b;
}

// ---- voices -----------------------------------------------------------------------------

bool Speak(const Tools& tools, const std::string& text, const std::string& voice, float pitch,
           float speed, std::vector<float>& out) {
  // Each failure in this function returns false, which makes Voice fall back to sung vowels. The
  // output is written only once the child has succeeded and its file has been read.
  if (tools.espeak.empty()) return false;
  const std::string wav = tools.scratch + "/voice.wav";
  const std::string p = std::to_string(static_cast<int>(pitch));
  const std::string s = std::to_string(static_cast<int>(speed));
  // The arguments go to the program as separate strings with no shell between, so spaces and
  // quotes in the text reach it unchanged.
  std::vector<std::string> args = {tools.espeak, "-v", voice, "-p", p, "-s", s, "-w", wav, text};
  // These pointers lead into the strings of args, which must stay unchanged until the spawn is
  // done. The list has to end with a null pointer.
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, tools.espeak.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    return false;
  int status = 0;
  // Waiting is needed both to collect the child and to know that the file is complete before it is
  // read. A child ended by a signal counts as a failure, like a non-zero exit code.
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  std::ifstream in(wav, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // espeak-ng writes 16-bit mono PCM at 22050 Hz with a plain 44-byte header.
  if (bytes.size() <= 44) return false;
  // Two bytes make one sample, and each sample read becomes two in the output, which doubles the
  // rate to 44100 Hz.
  const size_t n = (bytes.size() - 44) / 2;
  out.assign(n * 2, 0.0f);
  auto at = [&](size_t i) {
    const auto lo = static_cast<uint8_t>(bytes[44 + i * 2]);
    const auto hi = static_cast<uint8_t>(bytes[45 + i * 2]);
    // The bytes are joined as unsigned values so that a low byte of 0x80 or more does not spill
    // its sign into the high one; the cast then restores the sign. Bytes 00 80 give -32768, which
    // is -1.0.
    return static_cast<float>(static_cast<int16_t>(lo | (hi << 8))) / 32768.0f;
  };
  // The added samples are the averages of their neighbours, so the loop stops one short of the
  // end, where there is no next sample. Inputs 0.2 and 0.4 give 0.2, 0.3, and then the two zeros
  // set by assign.
  for (size_t i = 0; i + 1 < n; ++i) {
    out[i * 2] = at(i);
    out[i * 2 + 1] = 0.5f * (at(i) + at(i + 1));
  }
  return true;
}

// Without a speech synthesiser: sung vowels from a glottal pulse through three formants.
std::vector<float> Vowels(const std::string& vowels, float pitch, float fall, Rng& rng) {
  struct Formants {
    char v;
    float f1, f2, f3;
  };
  static const Formants table[] = {{'a', 800, 1200, 2500}, {'e', 500, 1900, 2600},
                                   {'i', 300, 2300, 3000}, {'o', 450, 800, 2600},
                                   {'u', 330, 900, 2300},  {'n', 250, 1700, 2600}};
  const float per = 0.22f;
  // A letter lasts 0.22 s and the end gets 0.1 s more, so the default "eo" takes 0.54 s.
  std::vector<float> s = Samples(per * static_cast<float>(vowels.size()) + 0.1f);
  Biquad f1 = Biquad::BandPass(500, 6), f2 = Biquad::BandPass(1500, 8),
         f3 = Biquad::BandPass(2500, 10);
  float phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = Seconds(i);
    // The limit keeps the last letter sounding through the extra tail: at 0.5 s the division gives
    // 2, which for "eo" becomes index 1.
    const size_t k = std::min(vowels.size() - 1, static_cast<size_t>(t / per));
    // A letter that is not in the table is sung as an a.
    const Formants* f = &table[0];
    for (const Formants& x : table)
      if (x.v == vowels[k]) f = &x;
    // The filters are retuned and not rebuilt, so they keep their state and the sound glides from
    // one vowel to the next.
    if (i % 64 == 0) {
      f1.Retune(f->f1);
      f2.Retune(f->f2);
      f3.Retune(f->f3);
    }
    // The phase counts cycles, not radians, because the sawtooth below is cut from its fractional
    // part. The fall is a share per second, so -0.2 takes the pitch down by 20% each second, with
    // a 5 Hz vibrato of 1% on top.
    phase += pitch * (1.0f + fall * t) * (1.0f + 0.01f * std::sin(2 * kPi * 5 * t)) / kRate;
    const float glottal = (phase - std::floor(phase)) * 2.0f - 1.0f + 0.02f * rng.Noise();
    // The fade-out is measured from the real end of the samples, so it covers the last 80 ms
    // whatever the number of letters.
    const float env = std::min(1.0f, t / 0.03f) * std::min(1.0f, (Seconds(s.size()) - t) / 0.08f);
    s[i] = env * (f1.Process(glottal) + 0.7f * f2.Process(glottal) + 0.3f * f3.Process(glottal));
  }
  return s;
}

// A short spoken cheer, doubled with a slightly higher copy for a brighter, friendlier blend.
Buffer Voice(Params& p, Rng& rng, const Tools& tools) {
  const std::string text = p.Text("text", "Great!");
  const std::string voice = p.Text("voice", "en-us+f3");
  const float pitch = p.Num("pitch", 70), speed = p.Num("speed", 150);
  // These two serve only the fallback but are read in any case, so they are not reported as unused
  // when the speech program works.
  const std::string vowels = p.Text("vowels", "eo");
  const float fall = p.Num("fall", 0.0f);
  std::vector<float> s;
  // The pitch setting is a scale value for the speech program, not hertz. The vowels need a
  // frequency, so 70 becomes 290 Hz.
  if (!Speak(tools, text, voice, pitch, speed, s)) s = Vowels(vowels, 220.0f + pitch, fall, rng);
  // Trim the silence espeak leaves around the words.
  auto loud = [](float x) { return std::fabs(x) > 0.01f; };
  const auto first = std::find_if(s.begin(), s.end(), loud);
  // The base of the reverse iterator points just past the last loud sample, which makes it the end
  // of the range to keep. If no sample is loud, first is the end and last the beginning, and the
  // sound is left untrimmed.
  const auto last = std::find_if(s.rbegin(), s.rend(), loud).base();
  if (first < last) s = std::vector<float>(first, last);
  Filter(s, Biquad::HighPass(120));
  Filter(s, Biquad::LowPass(7000));
  // Reading the samples 1.03 times as fast raises the copy by 3% and shortens it by the same
  // ratio: 10300 samples become about 10000.
  std::vector<float> twin(static_cast<size_t>(static_cast<float>(s.size()) / 1.03f));
  for (size_t i = 0; i < twin.size(); ++i)
    twin[i] = s[std::min(s.size() - 1, static_cast<size_t>(static_cast<float>(i) * 1.03f))];
  Buffer b(Seconds(s.size()) + 0.1f);
  b.AddMono(s, 0.0f, 0.8f, -0.1f);
  b.AddMono(twin, 0.012f, 0.35f, 0.2f);
  return b;
}

// ---- ambience ---------------------------------------------------------------------------

// A slow swell that fits the loop a whole number of times, so it never jumps at the seam.
float Swell(float t, float loop, int cycles, float depth, float phase) {
  // The gain moves between 1 - depth and 1, so a depth of 0.3 never takes it below 0.7. It lowers
  // the level and does not raise it.
  return 1.0f - depth * 0.5f *
                    (1.0f + std::sin(2.0f * kPi * static_cast<float>(cycles) * t / loop + phase));
}

// Adds a band of noise between low and high to what the buffer already holds, so several beds can
// be stacked in any order.
void Bed(Buffer& b, Rng& rng, float low, float high, float gain, float loop, int cycles) {
  Biquad ll = Biquad::LowPass(high), lr = Biquad::LowPass(high);
  Biquad hl = Biquad::HighPass(low), hr = Biquad::HighPass(low);
  // Keeping 0.985 of the running sum at each step makes old noise die away; a plain sum of random
  // values would wander off without limit.
  float bl = 0, br = 0;
  for (size_t i = 0; i < b.frames(); ++i) {
    // Brown-ish noise: warm, with little hiss.
    bl = 0.985f * bl + 0.12f * rng.Noise();
    br = 0.985f * br + 0.12f * rng.Noise();
    const float g = gain * Swell(Seconds(i), loop, cycles, 0.3f, 0.0f);
    b.l[i] += hl.Process(ll.Process(bl)) * g;
    b.r[i] += hr.Process(lr.Process(br)) * g;
  }
}

// Adds the tone with its second and third harmonics, the same on both sides. At the 50 and 60 Hz
// used here, a loop of whole seconds holds whole cycles, so the hum meets itself in phase at the
// seam.
void Hum(Buffer& b, float hz, float gain) {
  for (size_t i = 0; i < b.frames(); ++i) {
    const float t = Seconds(i);
    const float v = gain * (std::sin(2 * kPi * hz * t) + 0.5f * std::sin(4 * kPi * hz * t) +
                            0.2f * std::sin(6 * kPi * hz * t));
    b.l[i] += v;
    b.r[i] += v;
  }
}

// Quiet warm room: air, the faint hum of a fridge or a lamp, a slow breath in the level.
Buffer RoomTone(float loop, float fade, Rng& rng) {
  // The builders here render the fade on top of the loop, which gives MakeLoop material to blend
  // across the seam.
  Buffer b(loop + fade);
  // The deep and the upper layer swell three and two times per loop, so their levels drift against
  // each other instead of pulsing together.
  Bed(b, rng, 30, 350, 0.6f, loop, 3);
  Bed(b, rng, 400, 1500, 0.05f, loop, 2);
  Hum(b, 50.0f, 0.004f);
  return b;
}

// Rain on a window: soft hiss, many tiny taps and now and then a fuller drop.
Buffer Rain(float loop, float fade, Rng& rng) {
  Buffer b(loop + fade);
  Bed(b, rng, 40, 500, 0.35f, loop, 2);
  // Slightly different centres and separate noise keep the hiss from collapsing into the middle.
  Biquad hl = Biquad::BandPass(2800, 0.6f), hr = Biquad::BandPass(3100, 0.6f);
  for (size_t i = 0; i < b.frames(); ++i) {
    const float g = 0.05f * Swell(Seconds(i), loop, 4, 0.4f, 1.0f);
    b.l[i] += hl.Process(rng.Noise()) * g;
    b.r[i] += hr.Process(rng.Noise()) * g;
  }
  // The number follows the loop length to keep the density steady: 45 taps a second make 1080 in a
  // 24 s loop, and the drops below, at 1.5 a second, make 36.
  const int taps = static_cast<int>(loop * 45.0f);
  for (int k = 0; k < taps; ++k) {
    std::vector<float> tap = NoiseBurst(0.012f, 0.0005f, rng.Range(0.001f, 0.004f), rng);
    Filter(tap, Biquad::BandPass(rng.Range(1800, 5500), 2.0f));
    b.AddMono(tap, rng.Range(0.0f, loop), rng.Range(0.02f, 0.09f), rng.Range(-0.8f, 0.8f), true);
  }
  const int drops = static_cast<int>(loop * 1.5f);
  for (int k = 0; k < drops; ++k) {
    const float d = 0.05f, f0 = rng.Range(900, 1500);
    std::vector<float> s = Samples(d);
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = Seconds(i);
      // A drop falls to 60% of its starting pitch, the opposite of the rising bubbles in Splash.
      phase += 2 * kPi * f0 * (1.0f - 0.4f * t / d) / kRate;
      s[i] = std::sin(phase) * std::exp(-t / 0.012f);
    }
    b.AddMono(s, rng.Range(0.0f, loop), rng.Range(0.03f, 0.07f), rng.Range(-0.7f, 0.7f), true);
  }
  return b;
}

// A games hall heard through a wall: muffled tunes and bleeps, a crowd murmur, machine hum.
Buffer Arcade(float loop, float fade, Rng& rng) {
  Buffer b(loop + fade);
  Bed(b, rng, 200, 900, 0.25f, loop, 3);
  Hum(b, 60.0f, 0.01f);
  // The tunes and clinks get a buffer of their own so that the wall filter below works on them and
  // leaves the murmur and hum as they are.
  Buffer tunes(loop);
  static const float scale[] = {0, 2, 4, 7, 9, 12, 14, 16};
  for (int phrase = 0; phrase < static_cast<int>(loop / 1.6f); ++phrase) {
    const float start = rng.Range(0.0f, loop),
                base = NoteHz(392.0f, static_cast<float>(rng.Int(-5, 5)));
    const float pan = rng.Range(-0.8f, 0.8f), gain = rng.Range(0.03f, 0.08f);
    const int notes = rng.Int(3, 8);
    for (int n = 0; n < notes; ++n) {
      const float hz = NoteHz(base, scale[rng.Int(0, 8)]), d = 0.09f;
      std::vector<float> s = Samples(d);
      for (size_t i = 0; i < s.size(); ++i) {
        const float t = Seconds(i);
        // A soft square: the chip-tune colour, rounded by the wall.
        const float sq = std::sin(2 * kPi * hz * t) + 0.3f * std::sin(6 * kPi * hz * t);
        s[i] = sq * std::min(1.0f, t / 0.005f) * std::exp(-t / 0.05f);
      }
      tunes.AddMono(s, start + 0.1f * static_cast<float>(n), gain, pan, true);
    }
  }
  for (int k = 0; k < static_cast<int>(loop / 3.0f); ++k) {
    // One clink is made per payout and repeated 60 ms apart; only its place between the sides
    // changes.
    std::vector<float> clink = Struck(rng.Range(2200, 3000), {1.0f, 1.71f, 2.47f}, {1, 0.6f, 0.3f},
                                      {0.08f, 0.05f, 0.03f}, 0.2f, rng);
    const float at = rng.Range(0.0f, loop);
    for (int c = 0; c < rng.Int(3, 9); ++c)
      tunes.AddMono(clink, at + 0.06f * static_cast<float>(c), 0.03f, rng.Range(-0.6f, 0.6f), true);
  }
  // Through the wall: only the low end and a bit of the middle get here.
  Biquad wl = Biquad::LowPass(1400), wr = Biquad::LowPass(1400);
  // The second pass filters the result of the first, which makes the cut above 1400 Hz steeper
  // than one filter would.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < tunes.frames(); ++i) {
      tunes.l[i] = wl.Process(tunes.l[i]);
      tunes.r[i] = wr.Process(tunes.r[i]);
    }
  }
  // The tunes are exactly one loop long. Laying them down again at the loop point fills the extra
  // fade with the same music as the start, so the seam blends matching sound.
  b.Add(tunes, 0.0f, 1.0f);
  b.Add(tunes, loop, 1.0f);
  return b;
}

// An evening garden: a few crickets at different distances, each with its own rhythm, over
// a soft breeze.
Buffer Crickets(float loop, float fade, Rng& rng) {
  Buffer b(loop + fade);
  Bed(b, rng, 40, 300, 0.25f, loop, 2);
  const int crickets = 4;
  for (int c = 0; c < crickets; ++c) {
    const float hz = rng.Range(4200, 5000), period = rng.Range(0.55f, 1.1f);
    const float pan = rng.Range(-0.8f, 0.8f), gain = rng.Range(0.03f, 0.09f);
    const int pulses = rng.Int(3, 5);
    // A chirp is built once per cricket and reused, so its voice stays the same while timing and
    // level vary. Four pulses of 30 ms make 0.12 s.
    std::vector<float> chirp = Samples(0.03f * static_cast<float>(pulses));
    for (size_t i = 0; i < chirp.size(); ++i) {
      const float t = Seconds(i);
      const float inPulse = std::fmod(t, 0.03f);
      // Of the 30 ms, 18 carry a half-sine pulse that starts and ends at zero, and 12 are silent.
      const float env = inPulse < 0.018f ? std::sin(kPi * inPulse / 0.018f) : 0.0f;
      chirp[i] = env * std::sin(2 * kPi * hz * t);
    }
    // Each cricket rests now and then, so the pattern does not read as a clock.
    for (float t = rng.Range(0.0f, period); t < loop; t += period * rng.Range(0.95f, 1.05f)) {
      // A rest pushes the chirp back by one to three periods; the chirp still sounds afterwards.
      if (rng.Uniform() < 0.15f) t += period * rng.Range(1.0f, 3.0f);
      b.AddMono(chirp, t, gain * rng.Range(0.8f, 1.0f), pan, true);
    }
  }
  return b;
}

// Every name but the first three lands on the crickets, so the caller has to check the kind, as
// Render does.
Buffer Ambient(const std::string& kind, Params& p, Rng& rng) {
  const float loop = p.Num("length", 24.0f), fade = p.Num("crossfade", 2.0f);
  const float level = p.Num("level", 0.08f);
  Buffer raw = kind == "room_tone" ? RoomTone(loop, fade, rng)
               : kind == "rain"    ? Rain(loop, fade, rng)
               : kind == "arcade"  ? Arcade(loop, fade, rng)
                                   : Crickets(loop, fade, rng);
  Buffer out = MakeLoop(raw, loop, fade);
  // Quiet by design: scaled to an RMS level, with the peaks kept well below full scale.
  const float rms = out.Rms();
  // Silence has no level to scale and would divide by zero, so it is passed through.
  if (rms > 0.0f) out.Scale(level / rms);
  // The peak is checked after the level is set, and the limit wins: a loop at 0.08 RMS with a peak
  // of 0.8 is scaled by 0.75 and ends at 0.06.
  if (out.Peak() > 0.6f) Normalize(out, 0.6f);
  return out;
}

}  // namespace

Buffer Render(const std::string& kind, Params& p, Rng& rng, const Tools& tools) {
  Buffer b;
  // Ambient kinds leave early because setting a peak would undo their RMS level and shaping the
  // edges would disturb the seam. Their recipes never ask for peak, so that key shows up as
  // unused.
  if (kind == "room_tone" || kind == "rain" || kind == "arcade" || kind == "crickets")
    return Ambient(kind, p, rng);
  if (kind == "click")
    b = Click(p, rng);
  else if (kind == "coin")
    b = Coin(p, rng);
  else if (kind == "chime")
    b = Chime(p, rng);
  else if (kind == "jingle")
    b = Jingle(p, rng);
  else if (kind == "thud")
    b = Thud(p, rng);
  else if (kind == "whoosh")
    b = Whoosh(p, rng);
  else if (kind == "splash")
    b = Splash(p, rng);
  else if (kind == "voice")
    b = Voice(p, rng, tools);
  else
    throw std::runtime_error("/recipe: unknown kind \"" + kind + "\"");
  // Levels inside the builders matter only relative to each other, as the mix is brought to this
  // peak at the end.
  Normalize(b, p.Num("peak", 0.7f));
  Edges(b, 0.0f, 0.01f);
  return b;
}
