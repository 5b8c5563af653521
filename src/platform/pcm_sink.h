#pragma once
// A sound device that takes tones as samples: what the speaker's thread
// needs of it, so the queue in front of it can be tried on a fake.

#include <atomic>

#include "platform/speaker.h"

namespace stackard {

class PcmSink {
 public:
  virtual ~PcmSink() = default;
  // Opens the device, or opens it again after a failure; false when it
  // cannot be.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  // Writes the tone's samples, giving up quietly once `stop` is set; false
  // when the device failed.
  virtual bool Write(const Tone& tone, const std::atomic<bool>& stop) = 0;
  // Lets what was written play out to its end; returns the milliseconds
  // until it has.
  virtual int PlayOut() = 0;
  // Stops the stream (only silence is left in it) and readies it again.
  virtual void Stop() = 0;
};

}  // namespace stackard
