// The PC speaker as an SDL audio stream: a square wave at the timer's
// frequency while the speaker gate is on. The audio device is opened at the
// first tone; where there is none the tone is silently skipped.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace folian {

// Fills `count` samples of a square wave of `hz` at `sampleRate`, continuing
// from `phase` (a fraction of a period, 0 to 1, kept for the next call).
void fill_square_wave(std::int16_t* samples, int count, int sampleRate, double hz, double& phase);

class SpeakerTone {
 public:
  static constexpr std::int16_t Amplitude = 6000;
  static constexpr double PitHz = 1'193'182.0;

  SpeakerTone() = default;
  ~SpeakerTone() { release(); }
  SpeakerTone(const SpeakerTone&) = delete;
  SpeakerTone& operator=(const SpeakerTone&) = delete;

  // The speaker is on (gate bits 0 and 1) at the timer's divisor, or off.
  void set(bool on, std::uint16_t divisor);
  bool sounding() const { return sounding_; }
  double hz() const { return hz_.load(); }
  // False once opening the audio device has failed (no more tries).
  bool available() const { return !failed_; }
  // Closes the audio device (before SDL itself goes); the tone is silent from now on.
  void release();

 private:
  bool open();
  static void callback(void* self, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_ = 0;
  bool initialised_ = false;
  bool failed_ = false;
  bool sounding_ = false;
  int sampleRate_ = 0;
  std::atomic<double> hz_{0.0};
  double phase_ = 0.0;  // the audio thread's own
};

}  // namespace folian
