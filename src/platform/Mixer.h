#pragma once
// The game's own sample mixer: up to 32 voices, each fed by the caller through two
// buffers in turn, mixed into one 22050 Hz 16-bit stereo stream that is rendered into
// memory (Render, for tests and tools) or played through one streaming OpenAL Soft source.
//
// Voices: Allocate gives a voice index (-1 when all are taken), Init stops it and sets it
// back to mono 16-bit at 22050 Hz, volume 127, pan 64. Formats are the codes of the
// sound manager: 0 mono 8-bit, 1 mono 16-bit, 2 stereo 8-bit, 3 stereo 16-bit (8-bit data
// unsigned, 16-bit signed little-endian), 5 IMA ADPCM mono and 7 IMA ADPCM stereo in
// blocks of the given size. Each voice has eight pointer-sized user data slots.
//
// Double buffer: BufferReady answers -1 while both buffers are queued, else the index to
// load next; LoadBuffer queues the caller's bytes without copying them, so they must stay
// untouched until BufferReady hands that index out again. Loading 0 bytes ends the stream.
// A voice starts with its first loaded buffer; Status reads kPlaying while it has data,
// kStarved once its last buffer was released and more may come, kDone after the end of
// its stream (or End, or before its first buffer).
//
// Playback rate: linear interpolation from the voice's rate to the device's; at the
// device rate every input frame comes out unchanged. Volume and master volume run 0 to
// 127 (gain v / 127 each). Pan runs 0 to 127 under a balance law: at 64 both sides keep
// unity gain; toward 127 the left side falls linearly to 0 at 127, toward 0 the right
// side falls linearly to 0 at 0. Mixed voices are summed and clipped to 16 bits.
//
// All operations are thread-safe; failures answer false (or -1) with a text in
// MixerError() on the calling thread. Start-up and shut-down are idempotent.
#include <cstdint>
#include <memory>

namespace nPlatform {

class tMixer {
public:
    enum class eOutput { kMemory, kOpenAl };
    enum eStatus : int32_t { kFree = 1, kDone = 2, kPlaying = 4, kStarved = 16 };
    enum eFormat : int32_t {
        kMono8 = 0,
        kMono16 = 1,
        kStereo8 = 2,
        kStereo16 = 3,
        kAdpcmMono = 5,
        kAdpcmStereo = 7,
    };
    static constexpr uint32_t kRate = 22050;
    static constexpr uint32_t kChannels = 2;
    static constexpr int32_t kMaxVoices = 32;
    static constexpr int32_t kUserDataSlots = 8;
    static constexpr uint32_t kMaxAdpcmBlock = 16384;
    static constexpr uint32_t kMaxRate = 192000;

    tMixer();
    ~tMixer();
    tMixer(const tMixer&) = delete;
    tMixer& operator=(const tMixer&) = delete;

    // Opens the output (22050 Hz, 2 channels, 16-bit); true at once when started.
    bool Startup(eOutput output);
    // Closes the output and frees every voice.
    void Shutdown();
    bool IsStarted() const;

    int32_t AllocateVoice();
    void ReleaseVoice(int32_t voice);
    void InitVoice(int32_t voice);
    void SetUserData(int32_t voice, int32_t slot, intptr_t value);
    intptr_t UserData(int32_t voice, int32_t slot) const;
    // The smallest buffer worth streaming at that rate and format (about 50 ms).
    uint32_t MinimumBufferSize(uint32_t rate, int32_t format) const;
    void SetPlaybackRate(int32_t voice, uint32_t rate);
    // Flags are informative (1: signed 16-bit); the format decides the data.
    void SetType(int32_t voice, int32_t format, uint32_t flags);
    void SetAdpcmBlockSize(int32_t voice, uint32_t bytes);
    uint32_t PlaybackRate(int32_t voice) const;
    int32_t Type(int32_t voice) const;
    uint32_t AdpcmBlockSize(int32_t voice) const;
    void SetVolume(int32_t voice, int32_t volume);
    int32_t Volume(int32_t voice) const;
    void SetPan(int32_t voice, int32_t pan);
    int32_t Pan(int32_t voice) const;
    int32_t Status(int32_t voice) const;
    int32_t BufferReady(int32_t voice) const;
    void LoadBuffer(int32_t voice, int32_t index, const void* data, uint32_t bytes);
    // Stops the voice at once; its buffers are free again.
    void EndVoice(int32_t voice);
    void SetMasterVolume(int32_t volume);
    int32_t MasterVolume() const;
    // The periodic service call; the output streams by itself, so this does nothing.
    void Serve() {}

    // Memory output: mixes the next frames into out (frames * 2 samples); answers the
    // frames written (0 when not started on memory output).
    uint32_t Render(int16_t* out, uint32_t frames);

    struct tImpl;

private:
    std::unique_ptr<tImpl> fImpl;
};

// The text of the calling thread's last mixer failure.
const char* MixerError();

// Chooses OpenAL Soft's back ends for this process before its first device opens:
// drivers is its driver list ("wave", "null", or a name of none to have no device), and
// waveFile, when not empty, the file the wave back end writes (22050 Hz 16-bit stereo,
// no dithering or limiting, so that it holds exactly what the mixer rendered). The
// configuration is written beside the wave file (or into the folder given). False with a
// text in MixerError() when the configuration cannot be written.
bool SelectAudioBackend(const char* drivers, const char* waveFile, const char* configFolder);

}  // namespace nPlatform
