#pragma once
// The speaker on the sound card: queued tones played as square waves on an
// ALSA device. The ALSA library is loaded at the first tone and the device
// opened in the background, not at start-up.

#include <string>

#include "platform/pcm_speaker.h"

namespace stackard {

class AlsaSpeaker : public PcmSpeaker {
 public:
  static constexpr unsigned kRate = 48000;  // asked for; the device may grant another

  // Nothing is loaded or opened yet: the first tone loads `library` and
  // opens `device` in the background.
  explicit AlsaSpeaker(std::string device = "default", std::string library = "libasound.so.2");

  // Frames a tone lasts at `rate` frames a second.
  static long Frames(const Tone& tone, unsigned rate);
};

}  // namespace stackard
