/*
 * Plays tones as square waves on an ALSA device, with the library loaded at run time. The
 * AlsaSpeaker constructor gives its base class a factory that loads the function table and makes
 * an AlsaDevice on it. Open must succeed before Write, PlayOut or Stop, which use the stream
 * handle unchecked and reckon with the rate, channel count and buffer size that Configure read
 * back from the device. Write makes samples in chunks and WriteFrames feeds them to the stream,
 * both giving up early once the stop flag is set.
 */
#include "platform/alsa_speaker.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/shared_library.h"

namespace stackard {

namespace {

// Tones this high are above hearing: they stand for a pause.
constexpr int kSilentFrom = 20000;
// The height of the square wave either side of zero, well under the 32767 a 16-bit sample can
// hold.
constexpr std::int16_t kAmplitude = 6000;
// Asks for 20 ms of buffer in periods of 5 ms. These are wishes: the device may settle on other
// sizes, which Configure reads back.
constexpr unsigned kBufferUs = 20000;
constexpr unsigned kPeriodUs = 5000;
constexpr int kWaitMs = 100;
// A device that takes no sample for this many waits in a row is taken as hung.
constexpr int kMaxStalls = 10;
// The stop flag is looked at between chunks, so this bounds how much is computed in vain; at 48000
// frames a second a chunk is about 21 ms.
constexpr long kChunkFrames = 1024;

// ALSA reports its troubles on stderr unless told otherwise, which would
// scribble over the full-screen display.
extern "C" void DiscardAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The list is expanded twice, once to declare the pointers and once to bind them by name. A
// function called through the table has to be listed here.
#define STACKARD_ALSA_FUNCTIONS(X)           \
  X(snd_lib_error_set_handler)               \
  X(snd_pcm_open)                            \
  X(snd_pcm_drop)                            \
  X(snd_pcm_close)                           \
  X(snd_pcm_avail)                           \
  X(snd_pcm_recover)                         \
  X(snd_pcm_writei)                          \
  X(snd_pcm_state)                           \
  X(snd_pcm_start)                           \
  X(snd_pcm_delay)                           \
  X(snd_pcm_prepare)                         \
  X(snd_pcm_wait)                            \
  X(snd_pcm_hw_params_sizeof)                \
  X(snd_pcm_hw_params_any)                   \
  X(snd_pcm_hw_params_set_access)            \
  X(snd_pcm_hw_params_set_format)            \
  X(snd_pcm_hw_params_set_channels_near)     \
  X(snd_pcm_hw_params_set_rate_near)         \
  X(snd_pcm_hw_params_set_buffer_time_near)  \
  X(snd_pcm_hw_params_set_period_time_near)  \
  X(snd_pcm_hw_params)                       \
  X(snd_pcm_hw_params_get_buffer_size)       \
  X(snd_pcm_hw_params_get_period_size)       \
  X(snd_pcm_hw_params_get_channels)          \
  X(snd_pcm_hw_params_get_rate)              \
  X(snd_pcm_sw_params_sizeof)                \
  X(snd_pcm_sw_params_current)               \
  X(snd_pcm_sw_params_get_boundary)          \
  X(snd_pcm_sw_params_set_start_threshold)   \
  X(snd_pcm_sw_params_set_avail_min)         \
  X(snd_pcm_sw_params_set_silence_threshold) \
  X(snd_pcm_sw_params_set_silence_size)      \
  X(snd_pcm_sw_params)

// The functions of the ALSA library, which is loaded at the first tone.
struct AlsaApi {
// The pointer's type comes from the ALSA header, so a call through the table is checked like a
// direct one.
#define STACKARD_ALSA_POINTER(f) \
  decltype(&::f) f = nullptr;  // NOLINT(bugprone-macro-parentheses): a name
  STACKARD_ALSA_FUNCTIONS(STACKARD_ALSA_POINTER)
#undef STACKARD_ALSA_POINTER

  // Null when the library or one of its functions is missing.
  static const AlsaApi* Load(const std::string& soname) {
    return LoadApi<AlsaApi>(soname, [](void* lib, AlsaApi& api) {
      // After the first function that fails to bind, the rest are skipped and stay null, so the
      // table is of use only when ok is still true at the end.
      bool ok = true;
#define STACKARD_ALSA_BIND(f) ok = ok && BindFunction(lib, #f, api.f);
      STACKARD_ALSA_FUNCTIONS(STACKARD_ALSA_BIND)
#undef STACKARD_ALSA_BIND
      if (ok) api.snd_lib_error_set_handler(&DiscardAlsaError);
      return ok;
    });
  }
};

// The PCM stream of the ALSA device `name`. Used by the speaker's thread only.
class AlsaDevice : public PcmSink {
 public:
  // Only a reference to the function table is kept, so the table must outlive the device.
  AlsaDevice(const AlsaApi& api, std::string name) : api_(api), name_(std::move(name)) {}
  ~AlsaDevice() override { Close(); }
  // A copy would hold the same handle and close it a second time.
  AlsaDevice(const AlsaDevice&) = delete;
  AlsaDevice& operator=(const AlsaDevice&) = delete;

  // Closing first lets the device be opened again after a failure. When this returns false, pcm_
  // is null and nothing is left open.
  bool Open() override {
    Close();
    // Non-blocking, so that a busy device fails at once instead of waiting.
    if (api_.snd_pcm_open(&pcm_, name_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
      pcm_ = nullptr;
      return false;
    }
    if (!Configure()) {
      Close();
      return false;
    }
    return true;
  }

  void Close() override {
    if (pcm_ == nullptr) return;
    // Dropping throws away whatever is still queued, so a tone that should be heard to its end
    // needs PlayOut and its waiting time before this.
    api_.snd_pcm_drop(pcm_);
    api_.snd_pcm_close(pcm_);
    pcm_ = nullptr;
  }

  // Writes the tone's samples; false when the device has failed.
  bool Write(const Tone& tone, const std::atomic<bool>& stop) override {
    const long total = AlsaSpeaker::Frames(tone, rate_);
    const bool silent = tone.hz <= 0 || tone.hz >= kSilentFrom;
    // A short fade at both ends keeps tones from clicking where they meet.
    const long ramp = std::min<long>(rate_ / 2000, total / 4);
    std::vector<std::int16_t> buf;
    for (long start = 0; start < total; start += kChunkFrames) {
      // Being stopped is not a failure, hence true; false is kept for a device that no longer
      // works.
      if (stop) return true;
      const long n = std::min(kChunkFrames, total - start);
      buf.assign(static_cast<std::size_t>(n) * channels_, 0);
      if (!silent) {
        for (long i = 0; i < n; ++i) {
          // The position counts from the start of the tone, not of the chunk, so the wave runs on
          // unbroken from one chunk to the next.
          const long f = start + i;
          // The number of half waves completed so far; even ones are high, odd ones low. At 48000
          // frames a second and 1000 Hz, frames 0 to 23 give 0 and frames 24 to 47 give 1.
          // Computing it afresh for each frame keeps rounding errors from adding up.
          const long long half = 2LL * f * tone.hz / rate_;
          double v = (half % 2 == 0) ? kAmplitude : -kAmplitude;
          // At 48000 frames a second the ramp is 24 frames, so the first and the last sample are
          // scaled by 1/25. The limit of a quarter of the tone keeps the two fades from
          // overlapping in short tones.
          if (f < ramp) v *= static_cast<double>(f + 1) / static_cast<double>(ramp + 1);
          if (total - f <= ramp)
            v *= static_cast<double>(total - f) / static_cast<double>(ramp + 1);
          const auto s = static_cast<std::int16_t>(std::lround(v));
          for (unsigned c = 0; c < channels_; ++c)
            buf[static_cast<std::size_t>(i) * channels_ + c] = s;
        }
      }
      if (!WriteFrames(buf.data(), n, stop)) return false;
    }
    return true;
  }

  // Fills what is left of the buffer with silence, so the last tone plays
  // out to its end; returns the milliseconds until it has.
  int PlayOut() override {
    snd_pcm_sframes_t avail = api_.snd_pcm_avail(pcm_);
    // A negative result is an error code, such as an underrun. The stream is made usable again and
    // there is nothing left to wait for.
    if (avail < 0) {
      api_.snd_pcm_recover(pcm_, static_cast<int>(avail), 1);
      return 0;
    }
    const auto pad = std::min<snd_pcm_sframes_t>(avail, static_cast<snd_pcm_sframes_t>(buffer_));
    snd_pcm_sframes_t written = 0;
    if (pad > 0) {
      std::vector<std::int16_t> zeros(static_cast<std::size_t>(pad) * channels_, 0);
      // A failed write counts as no padding, so that the error code does not enter the sum below.
      written = std::max<snd_pcm_sframes_t>(
          0, api_.snd_pcm_writei(pcm_, zeros.data(), static_cast<snd_pcm_uframes_t>(pad)));
    }
    // A very short tone may leave less than a period queued, which does not reach the start
    // threshold; without this call it would stay unheard.
    if (api_.snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) api_.snd_pcm_start(pcm_);
    snd_pcm_sframes_t delay = 0;
    if (api_.snd_pcm_delay(pcm_, &delay) < 0) delay = 0;
    // A delay shorter than the padding makes no sense; then wait a whole buffer.
    const long sounding =
        delay >= written ? static_cast<long>(delay - written) : static_cast<long>(buffer_);
    // The delay includes the padding, which need not be waited for. With a delay of 960 frames,
    // 480 of them padding, at 48000 a second, 10 ms remain; half a period and rounding add 3,
    // giving 13.
    return static_cast<int>(sounding * 1000 / rate_) + static_cast<int>(kPeriodUs / 2000) + 1;
  }

  void Stop() override {
    api_.snd_pcm_drop(pcm_);
    // A dropped stream accepts no samples until it is prepared again, so the next Write depends on
    // this.
    api_.snd_pcm_prepare(pcm_);
  }

 private:
  bool Configure() {
    // The size of this structure is known only to the loaded library, so the space is allocated at
    // run time.
    std::vector<unsigned char> hw_space(api_.snd_pcm_hw_params_sizeof(), 0);
    auto* hw = reinterpret_cast<snd_pcm_hw_params_t*>(hw_space.data());
    if (api_.snd_pcm_hw_params_any(pcm_, hw) < 0) return false;
    if (api_.snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0)
      return false;
    if (api_.snd_pcm_hw_params_set_format(pcm_, hw, SND_PCM_FORMAT_S16) < 0) return false;
    // One channel is enough for a tone. If the device insists on more, Write copies each sample to
    // all of them.
    unsigned channels = 1;
    if (api_.snd_pcm_hw_params_set_channels_near(pcm_, hw, &channels) < 0) return false;
    unsigned rate = AlsaSpeaker::kRate;
    if (api_.snd_pcm_hw_params_set_rate_near(pcm_, hw, &rate, nullptr) < 0) return false;
    unsigned buffer_us = kBufferUs, period_us = kPeriodUs;
    // A refusal here is not fatal, since the device's own sizes will do.
    api_.snd_pcm_hw_params_set_buffer_time_near(pcm_, hw, &buffer_us, nullptr);
    api_.snd_pcm_hw_params_set_period_time_near(pcm_, hw, &period_us, nullptr);
    if (api_.snd_pcm_hw_params(pcm_, hw) < 0) return false;
    snd_pcm_uframes_t period = 0;
    if (api_.snd_pcm_hw_params_get_buffer_size(hw, &buffer_) < 0) return false;
    if (api_.snd_pcm_hw_params_get_period_size(hw, &period, nullptr) < 0) return false;
    // The values in force can differ from those asked for. Zero is refused because the rate is
    // used as a divisor and a frame needs at least one sample.
    if (api_.snd_pcm_hw_params_get_channels(hw, &channels) < 0 || channels == 0) return false;
    if (api_.snd_pcm_hw_params_get_rate(hw, &rate, nullptr) < 0 || rate == 0) return false;
    channels_ = channels;
    rate_ = rate;

    std::vector<unsigned char> sw_space(api_.snd_pcm_sw_params_sizeof(), 0);
    auto* sw = reinterpret_cast<snd_pcm_sw_params_t*>(sw_space.data());
    if (api_.snd_pcm_sw_params_current(pcm_, sw) < 0) return false;
    snd_pcm_uframes_t boundary = 0;
    api_.snd_pcm_sw_params_get_boundary(sw, &boundary);
    // Playback starts by itself once one period is queued, instead of waiting for a full buffer,
    // which keeps the start of a tone prompt.
    api_.snd_pcm_sw_params_set_start_threshold(pcm_, sw, period);
    api_.snd_pcm_sw_params_set_avail_min(pcm_, sw, period);
    // Should the stream run dry, it plays silence rather than old samples.
    api_.snd_pcm_sw_params_set_silence_threshold(pcm_, sw, 0);
    // With a threshold of zero, a size equal to the boundary makes ALSA overwrite the part already
    // played with silence.
    api_.snd_pcm_sw_params_set_silence_size(pcm_, sw, boundary);
    if (api_.snd_pcm_sw_params(pcm_, sw) < 0) return false;
    return api_.snd_pcm_prepare(pcm_) >= 0;
  }

  bool WriteFrames(const std::int16_t* p, long n, const std::atomic<bool>& stop) {
    int stalls = 0;
    while (n > 0) {
      if (stop) return true;
      snd_pcm_sframes_t w = api_.snd_pcm_writei(pcm_, p, static_cast<snd_pcm_uframes_t>(n));
      // The stream is non-blocking, so a full buffer shows up as EAGAIN; the wait lasts until
      // there is room or kWaitMs has passed.
      if (w == -EAGAIN || w == 0) {
        int r = api_.snd_pcm_wait(pcm_, kWaitMs);
        // The 11th timeout without a sample taken in between gives up, after about 1.1 seconds.
        if (r == 0 && ++stalls > kMaxStalls) return false;
        if (r < 0 && api_.snd_pcm_recover(pcm_, r, 1) < 0) return false;
        continue;
      }
      if (w < 0) {
        // After a recovery p and n are unchanged, so the same samples are offered again.
        if (api_.snd_pcm_recover(pcm_, static_cast<int>(w), 1) < 0) return false;
        continue;
      }
      stalls = 0;
      // ALSA counts frames, the pointer counts samples: 300 frames taken on 2 channels move it by
      // 600. A partial write just leaves the rest for the next round.
      p += static_cast<std::size_t>(w) * channels_;
      n -= static_cast<long>(w);
    }
    return true;
  }

  const AlsaApi& api_;
  const std::string name_;
  snd_pcm_t* pcm_ = nullptr;
  unsigned rate_ = AlsaSpeaker::kRate;
  unsigned channels_ = 1;
  snd_pcm_uframes_t buffer_ = 0;
};

}  // namespace

long AlsaSpeaker::Frames(const Tone& tone, unsigned rate) {
  const double frames = tone.units * static_cast<double>(rate) / (kUnitsPerTick * kTicksPerSecond);
  // Even a tone of no length gets one frame, so the result is never zero.
  return std::max(1L, std::lround(frames));
}

AlsaSpeaker::AlsaSpeaker(std::string device, std::string library)
    : PcmSpeaker(
          [device = std::move(device), library = std::move(library)]() -> std::unique_ptr<PcmSink> {
            // The factory holds its own copies of both names, so it can run after the
            // constructor's arguments are gone. A null result tells the base class that there is
            // no ALSA to play on.
            const AlsaApi* api = AlsaApi::Load(library);
            if (api == nullptr) return nullptr;
            return std::make_unique<AlsaDevice>(*api, device);
          }) {}

}  // namespace stackard
