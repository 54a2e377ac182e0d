// The SDL2_mixer output: one mixer channel per voice, gain and pan set per channel, and the
// low-pass filter as a channel effect that runs on the audio thread. The mixer library is
// loaded when a device opens, so runs without sound (headless, offscreen, tests) never map it
// and the dozens of codec libraries it pulls in; a page links it in.

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioOutput_internal.h"
#include "platform/audio/Biquad_internal.h"
#include "platform/base/Debug.h"

namespace audio_detail {
namespace {

// The mixer's entry points: looked up in the library once it is loaded, or, in a page (which
// cannot load libraries at run time), linked in.
// clang-format off
#define PT_MIXER_FUNCTIONS(X)                                                   \
  X(OpenAudioDevice) X(CloseAudio) X(AllocateChannels) X(QuickLoad_RAW)         \
  X(FreeChunk) X(GroupAvailable) X(RegisterEffect) X(UnregisterAllEffects)      \
  X(PlayChannelTimed) X(HaltChannel) X(Pause) X(Resume) X(Playing) X(Volume)    \
  X(SetPanning)
// clang-format on

struct MixerApi {
  void* library = nullptr;
#define PT_MIXER_POINTER(name) decltype(&Mix_##name) name = nullptr;
  PT_MIXER_FUNCTIONS(PT_MIXER_POINTER)
#undef PT_MIXER_POINTER
};

MixerApi mixer;

#ifdef __EMSCRIPTEN__
bool LoadMixer() {
#define PT_MIXER_LINKED(name) mixer.name = &Mix_##name;
  PT_MIXER_FUNCTIONS(PT_MIXER_LINKED)
#undef PT_MIXER_LINKED
  return true;
}
#else
template <typename F>
bool Find(F& out, const char* name) {
  out = reinterpret_cast<F>(SDL_LoadFunction(mixer.library, name));
  return out != nullptr;
}

// False (the reason in SDL_GetError) when the library or one of its functions is missing.
bool LoadMixer() {
  if (mixer.library != nullptr) return true;
  mixer.library = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
  if (mixer.library == nullptr) return false;
#define PT_MIXER_FIND(name) &&Find(mixer.name, "Mix_" #name)
  const bool found = true PT_MIXER_FUNCTIONS(PT_MIXER_FIND);
#undef PT_MIXER_FIND
  if (!found) {
    SDL_UnloadObject(mixer.library);
    mixer = {};
  }
  return found;
}
#endif

// Written by the frame thread, read by the effect on the audio thread. The effect owns the
// filter history and recomputes its coefficients when the cutoff moves.
struct ChannelFilter {
  std::atomic<float> cutoff{0.0f};
  std::atomic<float> resonance{1.0f};
  std::atomic<uint32_t> generation{0};
  uint32_t seenGeneration = 0;
  float seenCutoff = 0.0f;
  float seenResonance = 0.0f;
  Biquad biquad;
};

std::array<ChannelFilter, AudioOutput::kVoices> filters;

void FilterEffect(int channel, void* stream, int length, void*) {
  ChannelFilter& f = filters[static_cast<size_t>(channel)];
  const float cutoff = f.cutoff.load(std::memory_order_relaxed);
  const float q = f.resonance.load(std::memory_order_relaxed);
  const uint32_t gen = f.generation.load(std::memory_order_acquire);
  if (gen != f.seenGeneration) {
    f.seenGeneration = gen;
    f.biquad.Reset();
    f.seenCutoff = 0.0f;
  }
  if (cutoff <= 0.0f) return;
  if (cutoff != f.seenCutoff || q != f.seenResonance) {
    f.biquad.SetLowPass(cutoff, q, AudioClip::kFrequency);
    f.seenCutoff = cutoff;
    f.seenResonance = q;
  }
  auto* s = static_cast<int16_t*>(stream);
  const int samples = length / static_cast<int>(sizeof(int16_t));
  for (int i = 0; i < samples; ++i) {
    const float y = f.biquad.Process(static_cast<float>(s[i]) / 32768.0f, i & 1);
    s[i] = static_cast<int16_t>(std::clamp(y, -1.0f, 1.0f) * 32767.0f);
  }
}

Mix_Chunk* ChunkOf(AudioClip& clip) {
  if (clip.deviceData == nullptr) {
    // The chunk points into the clip's samples, which outlive it.
    auto& samples = const_cast<std::vector<int16_t>&>(clip.samples());
    Mix_Chunk* chunk = mixer.QuickLoad_RAW(reinterpret_cast<Uint8*>(samples.data()),
                                           static_cast<Uint32>(samples.size() * sizeof(int16_t)));
    if (chunk == nullptr) return nullptr;
    clip.deviceData =
        std::shared_ptr<void>(chunk, [](void* c) { mixer.FreeChunk(static_cast<Mix_Chunk*>(c)); });
  }
  return static_cast<Mix_Chunk*>(clip.deviceData.get());
}

class SdlOutput final : public AudioOutput {
 public:
  Voice Start(const std::shared_ptr<AudioClip>& clip, const VoiceMix& mix, bool loop,
              bool) override {
    if (clip == nullptr || !clip->IsValid()) return {};
    Mix_Chunk* chunk = ChunkOf(*clip);
    if (chunk == nullptr) {
      Debug::LogWarning("Audio: the mixer cannot take ", clip->path(), ": ", SDL_GetError());
      return {};
    }
    // Every channel busy: the sound is dropped, as the recorder drops it.
    const int channel = mixer.GroupAvailable(-1);
    if (channel < 0) return {};
    filters[static_cast<size_t>(channel)].generation.fetch_add(1, std::memory_order_release);
    const Voice voice{channel, ++generations_[static_cast<size_t>(channel)]};
    mixer.RegisterEffect(channel, &FilterEffect, nullptr, nullptr);
    Apply(channel, mix);
    if (mixer.PlayChannelTimed(channel, chunk, loop ? -1 : 0, -1) < 0) {
      // The effect would stay on the idle channel and run twice with the next sound.
      mixer.UnregisterAllEffects(channel);
      Debug::LogWarning("Audio: cannot play ", clip->path(), ": ", SDL_GetError());
      return {};
    }
    Debug::LogVerbose("Audio: ", clip->path(), " on channel ", channel, " at ", mix.gain);
    return voice;
  }

  void Stop(Voice voice) override {
    if (IsPlaying(voice)) mixer.HaltChannel(voice.channel);
  }

  void SetPaused(Voice voice, bool paused) override {
    if (!IsPlaying(voice)) return;
    if (paused) {
      mixer.Pause(voice.channel);
    } else {
      mixer.Resume(voice.channel);
    }
  }

  void SetMix(Voice voice, const VoiceMix& mix) override {
    if (IsPlaying(voice)) Apply(voice.channel, mix);
  }

  bool IsPlaying(Voice voice) const override {
    return voice.valid() && voice.channel < kVoices &&
           generations_[static_cast<size_t>(voice.channel)] == voice.generation &&
           mixer.Playing(voice.channel) != 0;
  }

  void Advance(float) override {}

 private:
  static void Apply(int channel, const VoiceMix& mix) {
    float left = 0, right = 0;
    PanGains(VoiceMix{1.0f, mix.pan, 0.0f, 1.0f}, left, right);
    mixer.Volume(channel,
                 static_cast<int>(std::clamp(mix.gain, 0.0f, 1.0f) * kMixGain * MIX_MAX_VOLUME));
    mixer.SetPanning(channel, static_cast<Uint8>(left * 255.0f),
                     static_cast<Uint8>(right * 255.0f));
    ChannelFilter& f = filters[static_cast<size_t>(channel)];
    f.resonance.store(mix.resonance, std::memory_order_relaxed);
    f.cutoff.store(mix.cutoff, std::memory_order_relaxed);
  }

  std::array<uint32_t, kVoices> generations_{};
};

bool deviceOpen = false;

// ALSA writes its own lines to stderr while it looks for a card that is not there. They go to
// the log at debug level instead; the failure itself is reported once, with SDL's reason.
void AlsaLine(const char* file, int line, const char* function, int, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Debug::LogVerbose("Audio: ALSA ", file != nullptr ? file : "?", ":", line, " (",
                    function != nullptr ? function : "?", "): ", text);
}

// Only where SDL was built with ALSA; elsewhere the library is not there and nothing changes.
void RouteAlsaMessages() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  void* alsa = SDL_LoadObject("libasound.so.2");
  if (alsa == nullptr) {
    SDL_ClearError();
    return;
  }
  if (auto set = reinterpret_cast<SetHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler")))
    set(&AlsaLine);
  SDL_ClearError();
}

}  // namespace
}  // namespace audio_detail

bool AudioDevice::Open() {
  using namespace audio_detail;
  if (deviceOpen) return true;
  if (!LoadMixer()) {
    Debug::Log("Audio: no mixer library (", SDL_GetError(), "); playing silent");
    return false;
  }
  RouteAlsaMessages();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug::Log("Audio: no sound device (", SDL_GetError(), "); playing silent");
    return false;
  }
  // No format changes allowed: clips hand their samples to the mixer as they are.
  if (mixer.OpenAudioDevice(AudioClip::kFrequency, AUDIO_S16SYS, AudioClip::kChannels, 1024,
                            nullptr, 0) != 0) {
    Debug::Log("Audio: no sound device (", SDL_GetError(), "); playing silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mixer.AllocateChannels(AudioOutput::kVoices);
  AudioOutput::Install(std::make_unique<SdlOutput>());
  deviceOpen = true;
  Debug::Log("Audio: ", SDL_GetCurrentAudioDriver(), " at ", AudioClip::kFrequency, " Hz");
  return true;
}

void AudioDevice::Close() {
  using namespace audio_detail;
  if (!deviceOpen) return;
  mixer.HaltChannel(-1);
  AudioOutput::Install(nullptr);
  mixer.CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  deviceOpen = false;
}

bool AudioDevice::isOpen() {
  return audio_detail::deviceOpen;
}
