/*
 * Plays the PC speaker as a square wave on SDL's audio thread. set stores the pitch in the atomic
 * hz_ for the callback, and opens and pauses or resumes the device only when the on state changes.
 * After a failed open or a release, failed_ stops any further attempt to open.
 */
#include "platform/hosts/window/speaker_tone.h"

#include <cmath>

namespace folian {

void fill_square_wave(std::int16_t* samples, int count, int sampleRate, double hz, double& phase) {
  // step is the fraction of a period per sample, e.g. 1000 Hz at 44100 gives about 0.0227. The
  // first half of each period is positive, and floor keeps phase in [0, 1).
  const double step = sampleRate > 0 ? hz / sampleRate : 0.0;
  for (int i = 0; i < count; ++i) {
    samples[i] = phase < 0.5 ? SpeakerTone::Amplitude : static_cast<std::int16_t>(-SpeakerTone::Amplitude);
    phase += step;
    phase -= std::floor(phase);
  }
}

void SpeakerTone::release() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  initialised_ = false;
  // Set so that a later set cannot reopen the device after release.
  failed_ = true;
  sounding_ = false;
}

bool SpeakerTone::open() {
  if (device_ != 0) return true;
  if (failed_) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failed_ = true;
    return false;
  }
  initialised_ = true;
  SDL_AudioSpec want{};
  want.freq = 44'100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &SpeakerTone::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    failed_ = true;
    return false;
  }
  sampleRate_ = have.freq;
  return true;
}

void SpeakerTone::callback(void* self, Uint8* stream, int bytes) {
  auto* tone = static_cast<SpeakerTone*>(self);
  fill_square_wave(reinterpret_cast<std::int16_t*>(stream), bytes / 2, tone->sampleRate_, tone->hz_.load(),
                   tone->phase_);
}

void SpeakerTone::set(bool on, std::uint16_t divisor) {
  // The timer counts a divisor of 0 as 65536.
  if (on) hz_.store(PitHz / (divisor == 0 ? 65'536.0 : divisor));
  if (on == sounding_) return;
  sounding_ = on;
  if (!open()) return;
  SDL_PauseAudioDevice(device_, on ? 0 : 1);
}

}  // namespace folian
