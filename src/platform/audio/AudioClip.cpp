/*
 * Loads sounds described by small JSON assets and converts them to the one format the mixer takes,
 * interleaved 16-bit stereo at AudioClip::kFrequency. BuildClip, registered with Resources at
 * start-up, works out the sound file from the description, reads it whole and passes it to
 * AudioClip::Decode. Decode picks the Ogg or WAV decoder by content; both produce interleaved
 * floats with their channel count and rate, which ToMixerFormat then remixes and resamples.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "platform/assets/Resources.h"
#include "platform/base/Debug.h"

#ifndef PT_SOUND_DIR_DEFAULT
#define PT_SOUND_DIR_DEFAULT "sounds"
#endif
// The built sounds' kind: WAV natively, Ogg Vorbis in a page, where every byte is downloaded.
#ifndef PT_SOUND_EXTENSION
#define PT_SOUND_EXTENSION ".wav"
#endif

namespace {

// The environment variable is read once, on first use, and an empty value counts as unset.
// SetBuiltDirectory replaces the result.
std::string& BuiltDir() {
  static std::string dir = [] {
    const char* env = std::getenv("PUSHTOPIA_SOUND_DIR");
    return std::string(env != nullptr && *env != '\0' ? env : PT_SOUND_DIR_DEFAULT);
  }();
  return dir;
}

// Callers make sure that at + bytes lies within the string and that `bytes` is at most 4. The
// bytes 44 AC 00 00 give 0xAC44, which is 44100.
uint32_t ReadLe(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  // The cast through uint8_t is needed because char may be signed: 0x80 would otherwise be
  // sign-extended and set all the higher bits.
  for (int i = 0; i < bytes; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])) << (8 * i);
  return v;
}

// Whatever the source layout, the clip is stereo at the mixer's rate (linear resampling is
// plenty for effects authored at that rate anyway).
std::vector<int16_t> ToMixerFormat(const std::vector<float>& in, int channels, int rate) {
  const size_t frames = in.size() / static_cast<size_t>(channels);
  // Source frames per output frame. At half the mixer's rate this is 0.5, so 100 frames become
  // 200, and output frame 3 lies at 1.5, midway between source frames 1 and 2.
  const double step = static_cast<double>(rate) / AudioClip::kFrequency;
  const size_t outFrames =
      rate == AudioClip::kFrequency
          ? frames
          : static_cast<size_t>(std::floor(static_cast<double>(frames) / step));
  std::vector<int16_t> out(outFrames * 2);
  // Repeats the last frame when interpolation reaches past the end, and the last channel when the
  // source has too few, so mono goes to both sides. Channels beyond the second are not used.
  // Without input frames outFrames is 0 and this is not called, so frames - 1 cannot wrap.
  auto at = [&](size_t frame, int ch) {
    return in[std::min(frame, frames - 1) * channels + std::min(ch, channels - 1)];
  };
  for (size_t i = 0; i < outFrames; ++i) {
    const double pos = static_cast<double>(i) * step;
    const size_t f = static_cast<size_t>(pos);
    const float t = static_cast<float>(pos - static_cast<double>(f));
    for (int ch = 0; ch < 2; ++ch) {
      const float v = at(f, ch) * (1.0f - t) + at(f + 1, ch) * t;
      // Clamping comes first because float sources may exceed 1.0, which would not fit in 16 bits.
      // The result spans -32767 to 32767.
      out[i * 2 + ch] = static_cast<int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    }
  }
  return out;
}

// Walks the RIFF chunks until it meets "data". The "fmt " chunk has to come earlier; without it
// format is still 0 and the data is refused as unsupported.
bool DecodeWav(const std::string& b, std::vector<float>& out, int& channels, int& rate,
               std::string& error) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    error = "not a WAV file";
    return false;
  }
  int format = 0, bits = 0;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    const size_t size = ReadLe(b, at + 4, 4);
    const size_t body = at + 8;
    // A chunk that runs past the end stops the walk, except "data", whose length is cut to the
    // bytes present so that a truncated file still plays.
    if (body + size > b.size() && id != "data") break;
    if (id == "fmt " && size >= 16) {
      format = static_cast<int>(ReadLe(b, body, 2));
      channels = static_cast<int>(ReadLe(b, body + 2, 2));
      rate = static_cast<int>(ReadLe(b, body + 4, 4));
      bits = static_cast<int>(ReadLe(b, body + 14, 2));
      // WAVE_FORMAT_EXTENSIBLE keeps the real format in its sub-format GUID.
      if (format == 0xFFFE && size >= 26) format = static_cast<int>(ReadLe(b, body + 24, 2));
    } else if (id == "data") {
      const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      const bool flt = format == 3 && bits == 32;
      // ToMixerFormat divides by the channel count, so zero must not get through. A rate too large
      // for int turns negative and fails the lower bound.
      if ((!pcm && !flt) || channels < 1 || channels > 8 || rate < 8000 || rate > 192000) {
        error = "unsupported WAV format";
        return false;
      }
      const size_t bytes = static_cast<size_t>(bits / 8);
      const size_t count = std::min(size, b.size() - body) / bytes;
      // Drops an incomplete last frame: 7 samples in stereo become 6.
      out.resize(count - count % static_cast<size_t>(channels));
      for (size_t i = 0; i < out.size(); ++i) {
        const size_t p = body + i * bytes;
        if (flt) {
          const uint32_t raw = ReadLe(b, p, 4);
          std::memcpy(&out[i], &raw, 4);
        } else if (bits == 8) {
          // 8-bit WAV samples are unsigned with silence at 128, so 0 maps to -1 and 128 to 0.
          out[i] = (static_cast<float>(static_cast<uint8_t>(b[p])) - 128.0f) / 128.0f;
        } else {
          // Shifting the sample to the top of the word puts its sign bit in place for all three
          // widths. The 16-bit value 0x4000 becomes 0x40000000, which gives 0.5.
          const uint32_t raw = ReadLe(b, p, static_cast<int>(bytes)) << (32 - bits);
          out[i] = static_cast<float>(static_cast<int32_t>(raw)) / 2147483648.0f;
        }
      }
      if (out.empty()) error = "the WAV file holds no samples";
      return !out.empty();
    }
    // RIFF pads chunks to an even length: a body at 20 with size 5 is followed by the next chunk
    // at 26.
    at = body + size + (size & 1);
  }
  error = "the WAV file has no sample data";
  return false;
}

bool DecodeOgg(const std::string& b, std::vector<float>& out, int& channels, int& rate,
               std::string& error) {
  short* pcm = nullptr;
  // The return value counts frames per channel, hence the multiplication below. The library
  // allocates pcm with malloc, and it is freed here on both paths.
  const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(b.data()),
                                              static_cast<int>(b.size()), &channels, &rate, &pcm);
  if (frames <= 0 || pcm == nullptr || channels < 1) {
    std::free(pcm);
    error = "not a readable OGG Vorbis file";
    return false;
  }
  out.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<float>(pcm[i]) / 32768.0f;
  std::free(pcm);
  return true;
}

bool ReadFile(const std::string& file, std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  bytes = s.str();
  return true;
}

std::shared_ptr<Asset> BuildClip(const AssetSource& source) {
  const DataView doc = source.document.view();
  if (!doc.IsObject()) {
    Debug::LogWarning(source.file, ": expected an object");
    return nullptr;
  }
  std::string file;
  // A named file is relative to the description's own folder. Without one, the resource path is
  // looked up in the built directory: "sfx/coin" under "sounds" with ".wav" is
  // "sounds/sfx/coin.wav".
  if (const DataView named = doc.Member("file")) {
    if (!named.IsString()) {
      Debug::LogWarning(source.file, ": /file: expected a file name");
      return nullptr;
    }
    file = (std::filesystem::path(source.file).parent_path() / named.String()).string();
  } else {
    file = AudioClip::builtDirectory() + "/" + source.path + PT_SOUND_EXTENSION;
  }
  std::string bytes, error;
  if (!ReadFile(file, bytes)) {
    Debug::LogWarning(source.file, ": cannot read the sound ", file);
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip = AudioClip::Decode(bytes, error);
  if (clip == nullptr) Debug::LogWarning(file, ": ", error);
  return clip;
}

// Nothing reads this constant; its initialiser exists to register the loader during static
// initialisation.
[[maybe_unused]] const bool kRegistered = [] {
  Resources::RegisterLoader(typeid(AudioClip), ".sound.json", true, &BuildClip);
  return true;
}();

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& bytes, std::string& error) {
  std::vector<float> pcm;
  int channels = 0, rate = 0;
  // Anything that does not start with "OggS" goes to the WAV decoder, whose error message then
  // describes the failure.
  const bool ogg = bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0;
  const bool ok = ogg ? DecodeOgg(bytes, pcm, channels, rate, error)
                      : DecodeWav(bytes, pcm, channels, rate, error);
  if (!ok) return nullptr;
  return std::make_shared<AudioClip>(ToMixerFormat(pcm, channels, rate));
}

void AudioClip::SetBuiltDirectory(std::string dir) {
  BuiltDir() = std::move(dir);
}

const std::string& AudioClip::builtDirectory() {
  return BuiltDir();
}
