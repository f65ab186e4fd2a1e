#pragma once
// One streaming OpenAL Soft source on the default device, fed by a pump thread of its
// own: every few milliseconds it takes back the buffers the source has played, asks the
// render function for the next frames (22050 Hz 16-bit stereo) and queues them. The
// queue is filled before the source starts, so nothing is lost at the start; a source
// that ran dry is restarted.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace nPlatform {

// Keeps OpenAL Soft and ALSA from reporting on standard error; once per process, before
// the first device opens.
void QuietenAudioLibraries();

class tOpenAlStream {
public:
    using tRender = std::function<void(int16_t* out, uint32_t frames)>;
    static constexpr uint32_t kFramesPerBuffer = 1024;
    static constexpr uint32_t kBuffers = 8;

    tOpenAlStream();
    ~tOpenAlStream();
    tOpenAlStream(const tOpenAlStream&) = delete;
    tOpenAlStream& operator=(const tOpenAlStream&) = delete;

    // False with a reason when no device, context or source can be had.
    bool Open(uint32_t rate, tRender render, std::string& error);
    // Plays out what was queued (at most a second), then closes everything.
    void Close();

private:
    struct tImpl;
    std::unique_ptr<tImpl> fImpl;
};

}  // namespace nPlatform
