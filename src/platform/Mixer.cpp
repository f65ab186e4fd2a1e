/*
 * Mixes a fixed set of voices into interleaved 16-bit stereo. A caller allocates a voice, sets its
 * format and rate, and feeds it through two alternating buffers. Rendering pulls frames from them,
 * decodes ADPCM where needed, resamples by linear interpolation and sums the voices in 32 bits
 * before clamping. Output is either pulled by the OpenAL stream's callback or fetched through
 * Render. One lock guards the mixer's state; it must be free while the stream opens or closes,
 * because the callback takes it.
 */
#include "platform/Mixer.h"

#include "platform/ImaAdpcm.h"
#include "platform/OpenAlStream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace nPlatform {

namespace {

// Kept per thread, so a failure on one thread does not replace the text another is about to read.
// A success does not clear it.
thread_local std::string tlMixerError;

bool MixerFail(const char* text)
{
    tlMixerError = text;
    return false;
}

// One whole input frame in 16.16 fixed point, for resampler positions and steps.
constexpr uint32_t kUnity = 1u << 16;

struct tFrame {
    int32_t fLeft = 0;
    int32_t fRight = 0;
};

// fData borrows the caller's memory and nothing is copied, so those bytes must stay valid and
// unchanged until the buffer has been played or dropped.
struct tVoiceBuffer {
    const uint8_t* fData = nullptr;
    uint32_t fBytes = 0;
    uint32_t fPosition = 0;
    bool fQueued = false;
};

// One voice: its settings, its two-buffer queue and its resampler position. fStarted is set by the
// first load, fEnded says that no more data is coming, and fDone that the voice has finished.
// These functions take no lock; the caller holds the mixer's.
struct tVoice {
    bool fAllocated = false;
    std::array<intptr_t, tMixer::kUserDataSlots> fUserData{};
    int32_t fFormat = tMixer::kMono16;
    uint32_t fChannels = 1;
    uint32_t fBytesPerSample = 2;
    bool fAdpcm = false;
    uint32_t fBlockSize = 512;
    uint32_t fRate = tMixer::kRate;
    uint32_t fStep = kUnity;
    int32_t fVolume = 127;
    int32_t fPan = 64;

    tVoiceBuffer fBuffers[2];
    // Indices into fBuffers; the first fQueued entries are valid and the rest are -1.
    int32_t fQueue[2] = {-1, -1};  // play order
    int32_t fQueued = 0;
    int32_t fNextLoad = 0;
    bool fStarted = false;
    bool fEnded = false;
    bool fDone = false;

    // Resampler: the frame being played, the one after it and the position between.
    tFrame fCurrent;
    tFrame fNext;
    bool fHaveCurrent = false;
    bool fHaveNext = false;
    // Below kUnity between output frames: 0 is exactly on fCurrent, 32768 halfway to fNext.
    uint32_t fFraction = 0;

    std::vector<int16_t> fDecoded;
    uint32_t fDecodedFrames = 0;
    uint32_t fDecodedIndex = 0;

    // Clears only the playback state. Format, rate, volume, pan, user data and the allocation
    // stay, so the voice can be loaded again with the same settings.
    void mReset()
    {
        for (tVoiceBuffer& buffer : fBuffers)
            buffer = tVoiceBuffer{};
        fQueue[0] = fQueue[1] = -1;
        fQueued = 0;
        fNextLoad = 0;
        fStarted = fEnded = fDone = false;
        fHaveCurrent = fHaveNext = false;
        fFraction = 0;
        fDecodedFrames = fDecodedIndex = 0;
    }

    // Room for one decoded block in either channel layout.
    void mSizeDecoded()
    {
        // An ADPCM byte holds two 4-bit samples, and the extra two leave room for the samples in
        // the block header: 512 bytes give 512 * 2 + 2 = 1026 entries. Frames decoded but not yet
        // played are discarded.
        fDecoded.assign(size_t{fBlockSize} * 2 + 2, 0);
        fDecodedFrames = fDecodedIndex = 0;
    }

    // Needs a queued buffer, since fQueue[0] is used as an index. The second buffer, if there is
    // one, moves to the front.
    void mPopBuffer()
    {
        fBuffers[fQueue[0]].fQueued = false;
        fQueue[0] = fQueue[1];
        fQueue[1] = -1;
        --fQueued;
    }

    // The next input frame, or false when the queue holds none.
    bool mPull(tFrame& frame)
    {
        // Each pass hands out a decoded frame, decodes a block, reads a PCM frame or drops a
        // used-up buffer, so a frame may come from the second buffer without a gap. On false the
        // caller's frame is left untouched.
        for (;;) {
            if (fDecodedIndex < fDecodedFrames) {
                const int16_t* s = &fDecoded[size_t{fDecodedIndex} * fChannels];
                frame.fLeft = s[0];
                frame.fRight = fChannels == 2 ? s[1] : s[0];
                ++fDecodedIndex;
                return true;
            }
            if (fQueued == 0)
                return false;
            tVoiceBuffer& buffer = fBuffers[fQueue[0]];
            uint32_t left = buffer.fBytes - buffer.fPosition;
            const uint8_t* p = buffer.fData + buffer.fPosition;
            if (fAdpcm) {
                if (left >= 4 * fChannels) {
                    // The last block of a buffer may be short: 1300 bytes in blocks of 512 are
                    // decoded as 512, 512 and 276. A rest smaller than the 4 header bytes per
                    // channel is dropped with the buffer.
                    uint32_t bytes = std::min(left, fBlockSize);
                    fDecodedFrames = DecodeImaBlock(p, bytes, fChannels, fDecoded.data());
                    fDecodedIndex = 0;
                    buffer.fPosition += bytes;
                    continue;
                }
            } else if (left >= fChannels * fBytesPerSample) {
                if (fBytesPerSample == 1) {
                    // 8-bit samples are unsigned around 128: 128 becomes 0, 0 becomes -32768 and
                    // 255 becomes 32512.
                    frame.fLeft = (int32_t{p[0]} - 128) << 8;
                    frame.fRight = fChannels == 2 ? (int32_t{p[1]} - 128) << 8 : frame.fLeft;
                } else {
                    // Built from bytes, low one first, so the data needs no alignment. The step
                    // through uint16_t restores the sign: FF FF becomes -1.
                    frame.fLeft = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
                    frame.fRight =
                        fChannels == 2 ? static_cast<int16_t>(static_cast<uint16_t>(p[2] | (p[3] << 8))) : frame.fLeft;
                }
                buffer.fPosition += fChannels * fBytesPerSample;
                return true;
            }
            // Less than one whole frame is left, and it is not joined to the next buffer: 10 bytes
            // of 16-bit stereo give two frames and lose 2 bytes.
            mPopBuffer();
        }
    }

    // Reports the state and also records the end: once an ended voice has nothing left to play,
    // fDone is set. Without the end mark an empty voice counts as starved and resumes when more
    // data is loaded.
    int32_t mStatus()
    {
        if (!fStarted || fDone)
            return tMixer::kDone;
        if (fHaveCurrent || fQueued > 0 || fDecodedIndex < fDecodedFrames)
            return tMixer::kPlaying;
        if (fEnded) {
            fDone = true;
            return tMixer::kDone;
        }
        return tMixer::kStarved;
    }

    // Adds the voice's next frames, at those gains (16.16), into the 32-bit mix.
    void mMix(int32_t* mix, uint32_t frames, int32_t gainLeft, int32_t gainRight)
    {
        if (!fStarted || fDone)
            return;
        for (uint32_t i = 0; i < frames; ++i) {
            if (!fHaveCurrent) {
                if (!mPull(fCurrent))
                    break;
                fHaveCurrent = true;
            }
            int32_t left = fCurrent.fLeft;
            int32_t right = fCurrent.fRight;
            // The next frame is fetched only when the position lies between two frames, so a voice
            // at the mixer's own rate reads no further ahead. At the end of the data the current
            // frame is held instead.
            if (fFraction != 0) {
                if (!fHaveNext)
                    fHaveNext = mPull(fNext);
                if (fHaveNext) {
                    // The difference can reach 65535 and so can the fraction, which is too much
                    // for 32 bits. From 1000 to 2000 at fraction 32768 the result is 1500.
                    int64_t f = fFraction;
                    left += static_cast<int32_t>(((fNext.fLeft - left) * f) >> 16);
                    right += static_cast<int32_t>(((fNext.fRight - right) * f) >> 16);
                }
            }
            // Gains do not exceed 65536, so even -32768 * 65536 = -2^31 still fits in 32 bits.
            // Larger gains would overflow here.
            mix[2 * i] += (left * gainLeft) >> 16;
            mix[2 * i + 1] += (right * gainRight) >> 16;
            // At half the mixer's rate fStep is 32768 and each input frame serves two output
            // frames; at twice the rate it is 131072 and this loop moves on two input frames per
            // output frame.
            fFraction += fStep;
            while (fFraction >= kUnity) {
                fFraction -= kUnity;
                if (fHaveNext) {
                    fCurrent = fNext;
                    fHaveNext = false;
                } else if (!mPull(fCurrent)) {
                    fHaveCurrent = false;
                    // The queue ran dry, so the next loaded data starts exactly on its first
                    // frame, not partway into it.
                    fFraction = 0;
                    break;
                }
            }
        }
        // Called for its side effect: a voice that played its last frame in this pass is marked
        // done.
        mStatus();
    }
};

}  // namespace

// The state behind the public calls, which take fLock themselves. fMix is kept between renders so
// that its storage can be reused.
struct tMixer::tImpl {
    mutable std::mutex fLock;
    bool fStarted = false;
    eOutput fOutput = eOutput::kMemory;
    int32_t fMaster = 127;
    std::array<tVoice, kMaxVoices> fVoices;
    std::vector<int32_t> fMix;
    tOpenAlStream fStream;

    // Null for an index out of range or a voice not allocated; the public calls then do nothing or
    // return a fixed value. The caller holds fLock.
    tVoice* mVoice(int32_t voice)
    {
        if (voice < 0 || voice >= kMaxVoices || !fVoices[voice].fAllocated)
            return nullptr;
        return &fVoices[voice];
    }

    const tVoice* mVoice(int32_t voice) const { return const_cast<tImpl*>(this)->mVoice(voice); }

    void mRenderLocked(int16_t* out, uint32_t frames)
    {
        fMix.assign(size_t{frames} * 2, 0);
        for (tVoice& voice : fVoices) {
            if (!voice.fAllocated)
                continue;
            // Volume and master each v / 127; the balance keeps the near side at unity.
            double gain = 65536.0 * voice.fVolume * fMaster / (127.0 * 127.0);
            // The two sides have different divisors because 64 is the centre of 0 to 127. Pan 32
            // gives left 1.0 and right 0.5; pan 127 gives left 0.0 and right 1.0.
            double left = voice.fPan <= 64 ? 1.0 : (127 - voice.fPan) / 63.0;
            double right = voice.fPan >= 64 ? 1.0 : voice.fPan / 64.0;
            voice.mMix(fMix.data(), frames, static_cast<int32_t>(std::lround(gain * left)),
                       static_cast<int32_t>(std::lround(gain * right)));
        }
        // Clamped only after all voices are summed, so loud voices of opposite sign can cancel:
        // 30000 + 10000 - 15000 gives 25000, while 40000 alone would become 32767.
        for (size_t i = 0; i < fMix.size(); ++i)
            out[i] = static_cast<int16_t>(std::clamp(fMix[i], -32768, 32767));
    }
};

tMixer::tMixer() : fImpl(std::make_unique<tImpl>()) {}

tMixer::~tMixer()
{
    Shutdown();
}

// A second call succeeds without changing the output. fStarted is set only once the stream has
// opened, so after a failure the mixer still refuses voices and Startup can be tried again.
bool tMixer::Startup(eOutput output)
{
    std::unique_lock<std::mutex> lock(fImpl->fLock);
    if (fImpl->fStarted)
        return true;
    fImpl->fOutput = output;
    if (output == eOutput::kOpenAl) {
        std::string error;
        tImpl* impl = fImpl.get();
        // The pump renders from its own thread; the lock is not held while it starts.
        lock.unlock();
        bool opened = impl->fStream.Open(
            kRate,
            [impl](int16_t* out, uint32_t frames) {
                std::lock_guard<std::mutex> guard(impl->fLock);
                impl->mRenderLocked(out, frames);
            },
            error);
        if (!opened)
            return MixerFail(error.c_str());
        lock.lock();
    }
    fImpl->fStarted = true;
    return true;
}

void tMixer::Shutdown()
{
    // Closed before the lock is taken: the stream's callback needs that lock, and closing under it
    // could wait for a callback that cannot finish.
    fImpl->fStream.Close();
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    fImpl->fStarted = false;
    // Voice indices from before the shutdown become invalid. The master volume is kept.
    for (tVoice& voice : fImpl->fVoices) {
        voice.mReset();
        voice.fAllocated = false;
    }
}

bool tMixer::IsStarted() const
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    return fImpl->fStarted;
}

// Gives out the lowest free index with default settings, so nothing of an earlier owner remains,
// its user data included. On failure the result is -1 and MixerError has the reason.
int32_t tMixer::AllocateVoice()
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    if (!fImpl->fStarted) {
        MixerFail("the mixer is not started");
        return -1;
    }
    for (int32_t i = 0; i < kMaxVoices; ++i) {
        tVoice& voice = fImpl->fVoices[i];
        if (!voice.fAllocated) {
            voice = tVoice{};
            voice.fAllocated = true;
            return i;
        }
    }
    MixerFail("every voice is taken");
    return -1;
}

void tMixer::ReleaseVoice(int32_t index)
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    if (tVoice* voice = fImpl->mVoice(index)) {
        voice->mReset();
        voice->fAllocated = false;
    }
}

void tMixer::InitVoice(int32_t index)
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    if (tVoice* voice = fImpl->mVoice(index)) {
        // Carried across the reset, which puts everything else back to its default, volume and pan
        // included.
        std::array<intptr_t, kUserDataSlots> userData = voice->fUserData;
        *voice = tVoice{};
        voice->fAllocated = true;
        voice->fUserData = userData;
    }
}

void tMixer::SetUserData(int32_t index, int32_t slot, intptr_t value)
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    if (tVoice* voice = fImpl->mVoice(index); voice && slot >= 0 && slot < kUserDataSlots)
        voice->fUserData[slot] = value;
}

intptr_t tMixer::UserData(int32_t index, int32_t slot) const
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    const tVoice* voice = fImpl->mVoice(index);
    return voice && slot >= 0 && slot < kUserDataSlots ? voice->fUserData[slot] : 0;
}

uint32_t tMixer::MinimumBufferSize(uint32_t rate, int32_t format) const
{
    uint32_t bytesPerFrame = 4;
    if (format == kMono8)
        bytesPerFrame = 1;
    else if (format == kMono16 || format == kStereo8)
        bytesPerFrame = 2;
    // A twentieth of a second in whole frames, rounded up to a multiple of 512. A rate of 22050
    // that is not clamped gives 1102 frames in mono 16-bit, so 2204 bytes and a result of 2560.
    // Formats not named above count as 4 bytes a frame.
    uint32_t bytes = std::clamp(rate, 1u, kMaxRate) / 20 * bytesPerFrame;
    return (bytes + 511) / 512 * 512;
}

void tMixer::SetPlaybackRate(int32_t index, uint32_t rate)
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    if (tVoice* voice = fImpl->mVoice(index)) {
        voice->fRate = std::clamp(rate, 1u, kMaxRate);
        // Widened first, since a rate from 65536 up would overflow 32 bits when shifted. A step of
        // 0 would repeat one frame forever, hence the minimum of 1.
        voice->fStep = static_cast<uint32_t>((uint64_t{voice->fRate} << 16) / kRate);
        if (voice->fStep == 0)
            voice->fStep = 1;
    }
}

// The third argument is ignored. An unknown format is stored as kMono16, so Type reports what is
// really played.
void tMixer::SetType(int32_t index, int32_t format, uint32_t)
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    tVoice* voice = fImpl->mVoice(index);
    if (!voice)
        return;
    switch (format) {
    case kMono8:
        voice->fChannels = 1, voice->fBytesPerSample = 1, voice->fAdpcm = false;
        break;
    case kStereo8:
        voice->fChannels = 2, voice->fBytesPerSample = 1, voice->fAdpcm = false;
        break;
    case kStereo16:
        voice->fChannels = 2, voice->fBytesPerSample = 2, voice->fAdpcm = false;
        break;
    case kAdpcmMono:
        voice->fChannels = 1, voice->fBytesPerSample = 2, voice->fAdpcm = true;
        break;
    case kAdpcmStereo:
        voice->fChannels = 2, voice->fBytesPerSample = 2, voice->fAdpcm = true;
        break;
    default:
        voice->fChannels = 1, voice->fBytesPerSample = 2, voice->fAdpcm = false, format = kMono16;
        break;
    }
    voice->fFormat = format;
    // Sized here as well as in SetAdpcmBlockSize, so the two can be called in either order and the
    // decoder's output has room.
    if (voice->fAdpcm)
        voice->mSizeDecoded();
}

void tMixer::SetAdpcmBlockSize(int32_t index, uint32_t bytes)
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    if (tVoice* voice = fImpl->mVoice(index)) {
        // The minimum of 8 covers the 4 header bytes of each of two channels, so a full block is
        // never shorter than the header mPull asks for.
        voice->fBlockSize = std::clamp(bytes, 8u, kMaxAdpcmBlock);
        voice->mSizeDecoded();
    }
}

uint32_t tMixer::PlaybackRate(int32_t index) const
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    const tVoice* voice = fImpl->mVoice(index);
    return voice ? voice->fRate : 0;
}

int32_t tMixer::Type(int32_t index) const
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    const tVoice* voice = fImpl->mVoice(index);
    return voice ? voice->fFormat : -1;
}

uint32_t tMixer::AdpcmBlockSize(int32_t index) const
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    const tVoice* voice = fImpl->mVoice(index);
    return voice ? voice->fBlockSize : 0;
}

void tMixer::SetVolume(int32_t index, int32_t volume)
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    if (tVoice* voice = fImpl->mVoice(index))
        voice->fVolume = std::clamp(volume, 0, 127);
}

int32_t tMixer::Volume(int32_t index) const
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    const tVoice* voice = fImpl->mVoice(index);
    return voice ? voice->fVolume : 0;
}

void tMixer::SetPan(int32_t index, int32_t pan)
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    if (tVoice* voice = fImpl->mVoice(index))
        voice->fPan = std::clamp(pan, 0, 127);
}

int32_t tMixer::Pan(int32_t index) const
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    const tVoice* voice = fImpl->mVoice(index);
    // An invalid voice reports the centre.
    return voice ? voice->fPan : 64;
}

int32_t tMixer::Status(int32_t index) const
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    // Needs a changeable voice although the method is const, because mStatus may set fDone.
    tVoice* voice = const_cast<tImpl*>(fImpl.get())->mVoice(index);
    return voice ? voice->mStatus() : kFree;
}

// Prefers the buffer whose turn it is, then the other. The result is -1 when both are still
// queued, and also for an invalid voice.
int32_t tMixer::BufferReady(int32_t index) const
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    const tVoice* voice = fImpl->mVoice(index);
    if (!voice)
        return -1;
    if (!voice->fBuffers[voice->fNextLoad].fQueued)
        return voice->fNextLoad;
    if (!voice->fBuffers[1 - voice->fNextLoad].fQueued)
        return 1 - voice->fNextLoad;
    return -1;
}

// Queues the caller's memory without copying it. No data or zero bytes marks the end: what is
// already queued still plays, and then the voice is done. Either kind of load revives a finished
// voice.
void tMixer::LoadBuffer(int32_t index, int32_t bufferIndex, const void* data, uint32_t bytes)
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    tVoice* voice = fImpl->mVoice(index);
    if (!voice || bufferIndex < 0 || bufferIndex > 1)
        return;
    voice->fStarted = true;
    voice->fDone = false;
    if (bytes == 0 || !data) {
        voice->fEnded = true;
        return;
    }
    tVoiceBuffer& buffer = voice->fBuffers[bufferIndex];
    // A buffer still waiting or playing is not replaced. This also keeps the queue within its two
    // entries, since a free buffer means that at most one is queued.
    if (buffer.fQueued)
        return;
    buffer.fData = static_cast<const uint8_t*>(data);
    buffer.fBytes = bytes;
    buffer.fPosition = 0;
    buffer.fQueued = true;
    voice->fQueue[voice->fQueued++] = bufferIndex;
    voice->fNextLoad = 1 - bufferIndex;
    // New data takes back an earlier end mark, so the voice starves instead of finishing when this
    // runs out.
    voice->fEnded = false;
}

void tMixer::EndVoice(int32_t index)
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    if (tVoice* voice = fImpl->mVoice(index)) {
        // Queued buffers are dropped unplayed and their memory is no longer read. The voice stays
        // allocated with its settings and reports kDone until it is loaded again.
        voice->mReset();
        voice->fStarted = true;
        voice->fDone = true;
    }
}

void tMixer::SetMasterVolume(int32_t volume)
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    fImpl->fMaster = std::clamp(volume, 0, 127);
}

int32_t tMixer::MasterVolume() const
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    return fImpl->fMaster;
}

uint32_t tMixer::Render(int16_t* out, uint32_t frames)
{
    std::lock_guard<std::mutex> lock(fImpl->fLock);
    // Only for memory output: with OpenAL the stream's callback consumes the frames, and a second
    // reader would take some of them away.
    if (!fImpl->fStarted || fImpl->fOutput != eOutput::kMemory || !out)
        return 0;
    fImpl->mRenderLocked(out, frames);
    return frames;
}

const char* MixerError()
{
    // Points into the calling thread's own text, so copy it if it must outlast that thread's next
    // failure.
    return tlMixerError.c_str();
}

// Writes an OpenAL Soft configuration and points the process's environment at it. It has to run
// before the library reads its settings, so before Startup with kOpenAl.
bool SelectAudioBackend(const char* drivers, const char* waveFile, const char* configFolder)
{
    std::string wave = waveFile ? waveFile : "";
    // The folder wins over the wave file's name: without a folder, out.wav leads to out.wav.conf.
    // With neither there is nowhere to write.
    std::string config = configFolder && *configFolder ? std::string(configFolder) + "/alsoft.conf"
                                                       : (wave.empty() ? std::string() : wave + ".conf");
    if (config.empty())
        return MixerFail("no folder for the audio configuration");
    std::ofstream out(config, std::ios::trunc);
    out << "[general]\n"
        << "drivers = " << (drivers ? drivers : "") << "\n"
        << "channels = stereo\nsample-type = int16\nfrequency = " << tMixer::kRate << "\n"
        << "dither = false\noutput-limiter = false\nhrtf = false\nstereo-mode = speakers\n"
        << "period_size = 1024\nperiods = 4\n";
    if (!wave.empty())
        out << "[wave]\nfile = " << wave << "\n";
    out.close();
    // Tested after the close, which flushes, so this one check catches a failed open, write or
    // flush.
    if (!out)
        return MixerFail("the audio configuration cannot be written");
    if (setenv("ALSOFT_CONF", config.c_str(), 1) != 0 || setenv("ALSOFT_DRIVERS", drivers ? drivers : "", 1) != 0)
        return MixerFail("the audio configuration cannot be chosen");
    return true;
}

}  // namespace nPlatform
