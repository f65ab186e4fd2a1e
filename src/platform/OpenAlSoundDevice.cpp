/*
 * Plays sound buffers through OpenAL, either on the default output or into memory for the caller.
 * Buffer calls take the core's lock, make the context current for the calling thread where they
 * use AL, and work on a tSource, which converts short chunks of its ring to float and queues them
 * on an AL source. The queues are refilled by mFeedAll, run by a feeder thread for a real device
 * and by Render for loopback output. Buffers, listeners and 3D interfaces share ownership of the
 * core, so the AL device and context are closed only after the last of them is gone.
 */
#include "platform/OpenAlSoundDevice.h"

#define AL_ALEXT_PROTOTYPES
#include "platform/OpenAlStream.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace nPlatform {

namespace {

// A device mixes in periods of its own (1024 frames and more, several queued): the
// default output keeps that much fed, so that no period finds the queue dry.
constexpr size_t kDeviceChunksAhead = 16;

// Turns hundredths of a decibel into a linear gain, 10 to the power of dB / 20: -2000 is -20 dB
// and gives 0.1, 0 gives 1. From -10000 down the result is exact silence instead of 0.00001.
float Attenuation(int32_t hundredthsOfDecibel)
{
    return hundredthsOfDecibel <= -10000 ? 0.0f : std::pow(10.0f, static_cast<float>(hundredthsOfDecibel) / 2000.0f);
}

// One secondary buffer: its AL source, ring and play state.
struct tSource {
    std::shared_ptr<tSoundRing> fRing;
    uint32_t fFlags = 0;
    ALuint fSource = 0;
    // Every AL buffer made for the source; more are made as the pitch asks for them.
    std::vector<ALuint> fBuffers;
    float fPitch = 1.0f;
    // Chunks queued ahead at pitch 1.
    size_t fAhead = 2;
    // One AL buffer in the queue and the ring bytes it was made from; offset and size count in the
    // ring's own format, not in floats.
    struct tChunk {
        ALuint fBuffer;
        uint32_t fOffset;
        uint32_t fBytes;
    };
    // Kept in the same order as the queue of the AL source, so the front here is the buffer AL
    // plays or has finished first.
    std::deque<tChunk> fQueued;
    // Buffers that are not queued; together with those in fQueued they make up fBuffers.
    std::vector<ALuint> fSpare;
    // Byte offset in the ring where play resumes; while playing it moves on by whole chunks, and
    // mPosition gives the finer value.
    uint32_t fCursor = 0;
    uint32_t fFeedAt = 0;
    bool fFeedEnded = false;
    bool fPlaying = false;
    bool fLooping = false;
    int32_t fPan = 0;
    std::vector<float> fScratch;

    bool mIs3D() const { return (fFlags & kSoundCtrl3D) != 0; }
    uint32_t mAlign() const { return fRing->mFormat().fBlockAlign; }

    // The ring from offset, frames of it, as float stereo (2D) or mono (3D).
    void mConvert(uint32_t offset, uint32_t frames)
    {
        const tSoundWaveFormat& format = fRing->mFormat();
        const uint8_t* at = fRing->mData() + offset;
        const bool wide = format.fBitsPerSample == 16;
        const uint32_t channels = format.fChannels;
        // Eight bit samples are unsigned around 128: 0 gives -1 and 128 gives 0. Wider ones are
        // signed, low byte first: bytes 00 80 make 0x8000, that is -32768, and give -1.
        auto sample = [&](uint32_t index) {
            if (!wide)
                return (static_cast<float>(at[index]) - 128.0f) / 128.0f;
            const auto value = static_cast<int16_t>(static_cast<uint16_t>(at[2 * index] | (at[2 * index + 1] << 8)));
            return static_cast<float>(value) / 32768.0f;
        };
        const uint32_t outChannels = mIs3D() ? 1 : 2;
        fScratch.resize(static_cast<size_t>(frames) * outChannels);
        // Pan only lowers the side it moves away from: at 2000 the left gain is 0.1 and the right
        // stays 1, at -2000 the other way round.
        const float leftGain = fPan > 0 ? Attenuation(-fPan) : 1.0f;
        const float rightGain = fPan < 0 ? Attenuation(fPan) : 1.0f;
        for (uint32_t i = 0; i < frames; ++i) {
            const float left = sample(i * channels);
            const float right = channels == 2 ? sample(i * channels + 1) : left;
            // AL places a mono buffer in space but not a stereo one, so 3D sources get one channel
            // and pan plays no part.
            if (outChannels == 1) {
                fScratch[i] = left;
            } else {
                fScratch[2 * i] = left * leftGain;
                fScratch[2 * i + 1] = right * rightGain;
            }
        }
    }

    // Queues chunks from the feed position until two are queued (two for each step of
    // the pitch above 1, so that a slice never runs the queue dry) or a ring that does
    // not loop has been fed to its end.
    void mQueueAhead()
    {
        const uint32_t length = fRing->mLength();
        const uint32_t align = mAlign();
        // A faster pitch eats chunks sooner: with fAhead 2, a pitch of 1 or below keeps 2 chunks
        // queued, 1.5 keeps 4 and 2.5 keeps 6.
        const size_t ahead = fAhead * static_cast<size_t>(std::max(1.0f, std::ceil(fPitch)));
        while (fQueued.size() < ahead && !fFeedEnded) {
            if (fSpare.empty()) {
                ALuint made = 0;
                // Clears an older error, so that the check below sees the result of alGenBuffers
                // alone.
                alGetError();
                alGenBuffers(1, &made);
                if (alGetError() != AL_NO_ERROR)
                    break;
                fBuffers.push_back(made);
                fSpare.push_back(made);
            }
            const uint32_t frames = std::min(tOpenAlSoundDevice::kChunkFrames, (length - fFeedAt) / align);
            if (frames == 0) {
                fFeedEnded = true;
                break;
            }
            mConvert(fFeedAt, frames);
            const ALuint buffer = fSpare.back();
            fSpare.pop_back();
            // AL copies the samples here, so writes to the ring after this are heard only when
            // that part is queued again.
            alBufferData(buffer, mIs3D() ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32, fScratch.data(),
                         static_cast<ALsizei>(fScratch.size() * sizeof(float)),
                         static_cast<ALsizei>(fRing->mFormat().fSamplesPerSec));
            alSourceQueueBuffers(fSource, 1, &buffer);
            fQueued.push_back({buffer, fFeedAt, frames * align});
            fFeedAt += frames * align;
            if (fFeedAt >= length) {
                // Looping is done by feeding from 0 again, so that the ring's end and start follow
                // each other in one queue; the AL source itself is not set to loop.
                fFeedAt = 0;
                fFeedEnded = !fLooping;
            }
        }
    }

    // Takes back the chunks played, queues more, restarts a source that ran dry and
    // stops a buffer that played its ring out.
    void mFeed()
    {
        if (!fPlaying)
            return;
        ALint processed = 0;
        alGetSourcei(fSource, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0 && !fQueued.empty(); --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(fSource, 1, &buffer);
            const tChunk chunk = fQueued.front();
            fQueued.pop_front();
            fSpare.push_back(chunk.fBuffer);
            // The cursor moves to the end of the played chunk, and the remainder turns the ring's
            // end into 0: offset 6000 plus 2000 bytes in a ring of 8000.
            fCursor = (chunk.fOffset + chunk.fBytes) % fRing->mLength();
        }
        mQueueAhead();
        // Nothing is left to play, as when a ring without looping has played out; the cursor goes
        // to 0, so the next Play starts from the beginning.
        if (fQueued.empty()) {
            mHalt();
            fCursor = 0;
            return;
        }
        ALint state = 0;
        alGetSourcei(fSource, AL_SOURCE_STATE, &state);
        // AL stops a source by itself when its queue runs out before the next feed; chunks queued
        // afterwards stay silent until it is started again.
        if (state != AL_PLAYING)
            alSourcePlay(fSource);
    }

    // AL counts sample frames from the head of its queue, which is the front chunk here. Frame 100
    // of a chunk at offset 4000 with 4 byte frames gives 4000 + 400 = 4400; the remainder wraps a
    // position past the ring's end.
    uint32_t mPosition()
    {
        if (!fPlaying || fQueued.empty())
            return fCursor;
        ALint offset = 0;
        alGetSourcei(fSource, AL_SAMPLE_OFFSET, &offset);
        const uint32_t bytes = static_cast<uint32_t>(std::max(offset, 0)) * mAlign();
        return (fQueued.front().fOffset + bytes) % fRing->mLength();
    }

    // Stops the source and takes back every chunk; the cursor stays where it was.
    void mHalt()
    {
        alSourceStop(fSource);
        // Detaches the queued buffers at once; this needs a stopped source, so the stop comes
        // first. Only then may the buffers be filled again or deleted.
        alSourcei(fSource, AL_BUFFER, 0);
        for (const tChunk& chunk : fQueued)
            fSpare.push_back(chunk.fBuffer);
        fQueued.clear();
        fPlaying = false;
    }

    // Drops what was queued, since it belongs to another place in the ring, and queues from
    // offset. The caller passes an offset below the ring's length that lies on a whole frame.
    void mStartAt(uint32_t offset)
    {
        mHalt();
        fCursor = offset;
        fFeedAt = offset;
        fFeedEnded = false;
        fPlaying = true;
        mQueueAhead();
        if (fQueued.empty()) {
            fPlaying = false;
            return;
        }
        alSourcePlay(fSource);
    }
};

}  // namespace

// The state shared by the device and what it creates. fLock guards the sources and the AL calls
// made on them; the methods of tSource take no lock themselves and expect the caller to hold it
// and, where they call AL, to have called mEnter.
struct tOpenAlSoundDevice::tCore {
    ALCdevice* fDevice = nullptr;
    ALCcontext* fContext = nullptr;
    eOutput fOutput = eOutput::kDevice;
    uint32_t fRate = 0;
    std::mutex fLock;
    std::vector<tSource*> fSources;
    uint32_t fCooperativeLevel = 0;
    uint32_t fSpeakerConfig = 0;
    std::thread fFeeder;
    std::condition_variable fWake;
    bool fStop = false;

    // Called with the lock held, before any AL call of this thread.
    void mEnter() { alcSetThreadContext(fContext); }

    void mFeedAll()
    {
        for (tSource* source : fSources)
            source->mFeed();
    }

    // Holds the lock except while waiting, so buffer calls get their turn between two feeds. The 5
    // ms timeout is what paces the feeding, since only the destructor notifies fWake.
    void mFeederLoop()
    {
        std::unique_lock<std::mutex> hold(fLock);
        mEnter();
        while (!fStop) {
            fWake.wait_for(hold, std::chrono::milliseconds(5));
            if (fStop)
                break;
            mEnter();
            mFeedAll();
        }
        alcSetThreadContext(nullptr);
    }

    ~tCore()
    {
        if (fFeeder.joinable()) {
            {
                // fStop is read under the lock, so it is set under it; the lock is released before
                // the join because the feeder needs it to leave its wait.
                std::lock_guard<std::mutex> hold(fLock);
                fStop = true;
            }
            fWake.notify_all();
            fFeeder.join();
        }
        alcSetThreadContext(nullptr);
        if (fContext)
            alcDestroyContext(fContext);
        if (fDevice)
            alcCloseDevice(fDevice);
    }
};

namespace {

using tCore = tOpenAlSoundDevice::tCore;

// Sets the 3D values of one buffer's source. It holds the source weakly: once that is gone, calls
// with valid values return kSoundOk and change nothing.
class tOpenAl3DBuffer : public tSound3DBuffer {
public:
    tOpenAl3DBuffer(std::shared_ptr<tCore> core, std::weak_ptr<tSource> source)
        : fCore(std::move(core)),
          fSource(std::move(source))
    {
    }

    int32_t SetPosition(float x, float y, float z, uint32_t apply) override
    {
        // z changes sign because AL's axes are right handed, with z pointing out towards the
        // viewer, while callers count z the other way.
        return mSet(apply, [&](ALuint s) { alSource3f(s, AL_POSITION, x, y, -z); });
    }
    int32_t SetConeOrientation(float x, float y, float z, uint32_t apply) override
    {
        return mSet(apply, [&](ALuint s) { alSource3f(s, AL_DIRECTION, x, y, -z); });
    }
    int32_t SetVelocity(float x, float y, float z, uint32_t apply) override
    {
        return mSet(apply, [&](ALuint s) { alSource3f(s, AL_VELOCITY, x, y, -z); });
    }
    int32_t SetConeAngles(uint32_t inside, uint32_t outside, uint32_t apply) override
    {
        if (CheckSoundConeAngles(inside, outside) != kSoundOk)
            return kSoundInvalidParam;
        return mSet(apply, [&](ALuint s) {
            alSourcef(s, AL_CONE_INNER_ANGLE, static_cast<float>(inside));
            alSourcef(s, AL_CONE_OUTER_ANGLE, static_cast<float>(outside));
        });
    }
    int32_t SetConeOutsideVolume(int32_t volume, uint32_t apply) override
    {
        if (CheckSoundVolume(volume) != kSoundOk)
            return kSoundInvalidParam;
        return mSet(apply, [&](ALuint s) { alSourcef(s, AL_CONE_OUTER_GAIN, Attenuation(volume)); });
    }
    int32_t SetMinDistance(float distance, uint32_t apply) override
    {
        // Written as a negated comparison so that NaN, which is not greater than anything, is
        // refused too.
        if (!(distance > 0.0f) || !std::isfinite(distance))
            return kSoundInvalidParam;
        return mSet(apply, [&](ALuint s) { alSourcef(s, AL_REFERENCE_DISTANCE, distance); });
    }

private:
    template <typename tWork>
    int32_t mSet(uint32_t apply, tWork&& work)
    {
        if (CheckSoundApply(apply) != kSoundOk)
            return kSoundInvalidParam;
        std::lock_guard<std::mutex> hold(fCore->fLock);
        std::shared_ptr<tSource> source = fSource.lock();
        if (!source)
            return kSoundOk;
        fCore->mEnter();
        work(source->fSource);
        return kSoundOk;
    }

    std::shared_ptr<tCore> fCore;
    std::weak_ptr<tSource> fSource;
};

class tOpenAlListener : public tSoundListener {
public:
    explicit tOpenAlListener(std::shared_ptr<tCore> core) : fCore(std::move(core)) {}

    int32_t SetPosition(float x, float y, float z, uint32_t apply) override
    {
        return mSet(apply, [&] { alListener3f(AL_POSITION, x, y, -z); });
    }
    int32_t SetOrientation(float fx, float fy, float fz, float ux, float uy, float uz, uint32_t apply) override
    {
        return mSet(apply, [&] {
            const ALfloat orientation[6] = {fx, fy, -fz, ux, uy, -uz};
            alListenerfv(AL_ORIENTATION, orientation);
        });
    }
    int32_t SetVelocity(float x, float y, float z, uint32_t apply) override
    {
        return mSet(apply, [&] { alListener3f(AL_VELOCITY, x, y, -z); });
    }
    int32_t SetDistanceFactor(float factor, uint32_t apply) override
    {
        if (!(factor > 0.0f) || !std::isfinite(factor))
            return kSoundInvalidParam;
        // The factor is the length of one unit in metres, so the speed in units per second is
        // 343.3 divided by it: a factor of 2 gives 171.65. AL uses it for the Doppler shift.
        return mSet(apply, [&] { alSpeedOfSound(343.3f / factor); });
    }

private:
    template <typename tWork>
    int32_t mSet(uint32_t apply, tWork&& work)
    {
        if (CheckSoundApply(apply) != kSoundOk)
            return kSoundInvalidParam;
        std::lock_guard<std::mutex> hold(fCore->fLock);
        fCore->mEnter();
        work();
        return kSoundOk;
    }

    std::shared_ptr<tCore> fCore;
};

// Has no source and no ring of its own: playback and data calls answer kSoundNotPrimary, while
// Stop and Restore succeed without doing anything. It hands out the listener when it was created
// with kSoundCtrl3D.
class tOpenAlPrimaryBuffer : public tSoundBuffer {
public:
    tOpenAlPrimaryBuffer(std::shared_ptr<tCore> core, uint32_t flags) : fCore(std::move(core)), fFlags(flags) {}

    int32_t SetFormat(const tSoundWaveFormat& format) override
    {
        if (CheckSoundWaveFormat(format) != kSoundOk)
            return kSoundInvalidParam;
        fFormat = format;
        return kSoundOk;
    }
    int32_t QueryInterface(std::unique_ptr<tSound3DBuffer>&) override { return kSoundNoInterface; }
    int32_t QueryInterface(std::unique_ptr<tSoundListener>& out) override
    {
        if ((fFlags & kSoundCtrl3D) == 0)
            return kSoundNoInterface;
        out = std::make_unique<tOpenAlListener>(fCore);
        return kSoundOk;
    }
    int32_t GetStatus(uint32_t& status) override
    {
        status = 0;
        return kSoundOk;
    }
    int32_t GetCurrentPosition(uint32_t&) override { return kSoundNotPrimary; }
    int32_t SetCurrentPosition(uint32_t) override { return kSoundNotPrimary; }
    int32_t Lock(uint32_t, uint32_t, void**, uint32_t*, void**, uint32_t*, uint32_t) override
    {
        return kSoundNotPrimary;
    }
    int32_t Unlock(void*, uint32_t, void*, uint32_t) override { return kSoundNotPrimary; }
    int32_t Play(uint32_t, uint32_t, uint32_t) override { return kSoundNotPrimary; }
    int32_t Stop() override { return kSoundOk; }
    int32_t SetFrequency(uint32_t) override { return kSoundNotPrimary; }
    int32_t SetPan(int32_t) override { return kSoundNotPrimary; }
    int32_t SetVolume(int32_t) override { return kSoundNotPrimary; }
    int32_t Restore() override { return kSoundOk; }

private:
    std::shared_ptr<tCore> fCore;
    uint32_t fFlags;
    tSoundWaveFormat fFormat;
};

// One secondary buffer as the caller sees it, which owns the source. Flags can be checked before
// the lock is taken because fFlags does not change after MakeSource.
class tOpenAlBuffer : public tSoundBuffer {
public:
    tOpenAlBuffer(std::shared_ptr<tCore> core, std::shared_ptr<tSource> source)
        : fCore(std::move(core)),
          fSource(std::move(source))
    {
    }
    ~tOpenAlBuffer() override
    {
        // The lock keeps the feeder out until the source is off the list. mHalt has to come first,
        // because AL does not delete buffers that are still attached to a source.
        std::lock_guard<std::mutex> hold(fCore->fLock);
        fCore->mEnter();
        fSource->mHalt();
        alDeleteSources(1, &fSource->fSource);
        alDeleteBuffers(static_cast<ALsizei>(fSource->fBuffers.size()), fSource->fBuffers.data());
        auto& sources = fCore->fSources;
        // Without this the next feed would follow a pointer to a freed source.
        sources.erase(std::remove(sources.begin(), sources.end(), fSource.get()), sources.end());
    }

    tSource& mSource() { return *fSource; }

    int32_t SetFormat(const tSoundWaveFormat&) override { return kSoundNotPrimary; }
    int32_t QueryInterface(std::unique_ptr<tSound3DBuffer>& out) override
    {
        if (!fSource->mIs3D())
            return kSoundNoInterface;
        out = std::make_unique<tOpenAl3DBuffer>(fCore, fSource);
        return kSoundOk;
    }
    int32_t QueryInterface(std::unique_ptr<tSoundListener>&) override { return kSoundNoInterface; }
    int32_t GetStatus(uint32_t& status) override
    {
        std::lock_guard<std::mutex> hold(fCore->fLock);
        status = fSource->fPlaying ? kSoundStatusPlaying | (fSource->fLooping ? kSoundStatusLooping : 0u) : 0u;
        return kSoundOk;
    }
    int32_t GetCurrentPosition(uint32_t& playCursor) override
    {
        std::lock_guard<std::mutex> hold(fCore->fLock);
        fCore->mEnter();
        playCursor = fSource->mPosition();
        return kSoundOk;
    }
    int32_t SetCurrentPosition(uint32_t offset) override
    {
        std::lock_guard<std::mutex> hold(fCore->fLock);
        if (offset >= fSource->fRing->mLength())
            return kSoundInvalidParam;
        // Rounded down to a whole frame: with 4 byte frames 4003 becomes 4000. Otherwise the
        // channels or sample bytes would be read shifted.
        offset -= offset % fSource->mAlign();
        fCore->mEnter();
        // A playing buffer jumps at once, with its queue thrown away; a stopped one keeps the
        // offset for the next Play.
        if (fSource->fPlaying)
            fSource->mStartAt(offset);
        else
            fSource->fCursor = offset;
        return kSoundOk;
    }
    int32_t Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2, uint32_t* size2,
                 uint32_t flags) override
    {
        if (flags != 0)
            return kSoundInvalidParam;
        std::lock_guard<std::mutex> hold(fCore->fLock);
        return fSource->fRing->mLock(offset, bytes, part1, size1, part2, size2);
    }
    int32_t Unlock(void* part1, uint32_t size1, void* part2, uint32_t size2) override
    {
        std::lock_guard<std::mutex> hold(fCore->fLock);
        return fSource->fRing->mUnlock(part1, size1, part2, size2);
    }
    int32_t Play(uint32_t reserved, uint32_t priority, uint32_t flags) override
    {
        if (reserved != 0 || priority != 0 || (flags & ~kSoundPlayLooping) != 0)
            return kSoundInvalidParam;
        std::lock_guard<std::mutex> hold(fCore->fLock);
        fCore->mEnter();
        fSource->fLooping = (flags & kSoundPlayLooping) != 0;
        if (!fSource->fPlaying)
            fSource->mStartAt(fSource->fCursor);
        return kSoundOk;
    }
    int32_t Stop() override
    {
        std::lock_guard<std::mutex> hold(fCore->fLock);
        fCore->mEnter();
        if (fSource->fPlaying) {
            // The position has to be read before mHalt, which empties the queue it is worked out
            // from.
            const uint32_t cursor = fSource->mPosition();
            fSource->mHalt();
            fSource->fCursor = cursor;
        }
        return kSoundOk;
    }
    int32_t SetFrequency(uint32_t frequency) override
    {
        if (CheckSoundFrequency(frequency) != kSoundOk || (fSource->fFlags & kSoundCtrlFrequency) == 0)
            return kSoundInvalidParam;
        std::lock_guard<std::mutex> hold(fCore->fLock);
        fCore->mEnter();
        const uint32_t own = fSource->fRing->mFormat().fSamplesPerSec;
        // 0 means the ring's own rate. With a ring of 22050, 44100 gives pitch 2 and 0 gives pitch
        // 1; the next feed sizes its queue by the new pitch.
        fSource->fPitch = static_cast<float>(frequency == 0 ? own : frequency) / static_cast<float>(own);
        alSourcef(fSource->fSource, AL_PITCH, fSource->fPitch);
        return kSoundOk;
    }
    int32_t SetPan(int32_t pan) override
    {
        if (CheckSoundPan(pan) != kSoundOk || (fSource->fFlags & kSoundCtrlPan) == 0)
            return kSoundInvalidParam;
        std::lock_guard<std::mutex> hold(fCore->fLock);
        // Pan is mixed into the samples by mConvert, so it is heard from the next converted chunk
        // on; chunks already queued keep the old one.
        fSource->fPan = pan;
        return kSoundOk;
    }
    int32_t SetVolume(int32_t volume) override
    {
        if (CheckSoundVolume(volume) != kSoundOk || (fSource->fFlags & kSoundCtrlVolume) == 0)
            return kSoundInvalidParam;
        std::lock_guard<std::mutex> hold(fCore->fLock);
        fCore->mEnter();
        alSourcef(fSource->fSource, AL_GAIN, Attenuation(volume));
        return kSoundOk;
    }
    int32_t Restore() override { return kSoundOk; }

private:
    std::shared_ptr<tCore> fCore;
    std::shared_ptr<tSource> fSource;
};

// A source over ring, set up as its flags ask; null when AL gives none.
std::shared_ptr<tSource> MakeSource(tCore& core, std::shared_ptr<tSoundRing> ring, uint32_t flags)
{
    // Both callers hold the core's lock, which mEnter and the list of sources need.
    auto source = std::make_shared<tSource>();
    source->fRing = std::move(ring);
    source->fFlags = flags;
    source->fAhead = core.fOutput == tOpenAlSoundDevice::eOutput::kDevice ? kDeviceChunksAhead : 2;
    core.mEnter();
    alGetError();
    alGenSources(1, &source->fSource);
    if (alGetError() != AL_NO_ERROR)
        return nullptr;
    source->fBuffers.assign(2, 0);
    alGenBuffers(2, source->fBuffers.data());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source->fSource);
        return nullptr;
    }
    source->fSpare = source->fBuffers;
    if (source->mIs3D()) {
        alSourcei(source->fSource, AL_SOURCE_RELATIVE, AL_FALSE);
        // With the clamped inverse distance model set in Open, a reference distance of 1 and a
        // rolloff of 1 give a gain of 0.25 at distance 4. Cone angles of 360 make the sound
        // equally loud in all directions.
        alSourcef(source->fSource, AL_REFERENCE_DISTANCE, 1.0f);
        alSourcef(source->fSource, AL_ROLLOFF_FACTOR, 1.0f);
        alSourcef(source->fSource, AL_CONE_INNER_ANGLE, 360.0f);
        alSourcef(source->fSource, AL_CONE_OUTER_ANGLE, 360.0f);
    } else {
        // Placed on the listener and without rolloff, so listener movement does not change a 2D
        // sound; direct channels send left and right straight to their speakers.
        alSourcei(source->fSource, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source->fSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source->fSource, AL_ROLLOFF_FACTOR, 0.0f);
        alSourcei(source->fSource, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
    core.fSources.push_back(source.get());
    return source;
}

}  // namespace

tOpenAlSoundDevice::tOpenAlSoundDevice(std::shared_ptr<tCore> core) : fCore(std::move(core)) {}

tOpenAlSoundDevice::~tOpenAlSoundDevice() = default;

std::unique_ptr<tOpenAlSoundDevice> tOpenAlSoundDevice::Open(eOutput output, uint32_t rate)
{
    QuietenAudioLibraries();
    // mEnter depends on this extension: it sets the context per thread, leaving the context of the
    // whole process alone.
    if (!alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context"))
        return nullptr;
    auto core = std::make_shared<tCore>();
    core->fOutput = output;
    core->fRate = rate;
    if (output == eOutput::kLoopback) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
            return nullptr;
        core->fDevice = alcLoopbackOpenDeviceSOFT(nullptr);
        if (!core->fDevice || !alcIsRenderFormatSupportedSOFT(core->fDevice, static_cast<ALCsizei>(rate),
                                                              ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
            return nullptr;
        // HRTF filtering and the limiter are turned off so that neither alters the mixed samples.
        // The list ends with 0.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,
                                     static_cast<ALCint>(rate),
                                     ALC_HRTF_SOFT,
                                     ALC_FALSE,
                                     ALC_OUTPUT_LIMITER_SOFT,
                                     ALC_FALSE,
                                     0};
        core->fContext = alcCreateContext(core->fDevice, attributes);
    } else {
        core->fDevice = alcOpenDevice(nullptr);
        if (!core->fDevice)
            return nullptr;
        const ALCint attributes[] = {ALC_FREQUENCY, static_cast<ALCint>(rate), 0};
        core->fContext = alcCreateContext(core->fDevice, attributes);
    }
    if (!core->fContext)
        return nullptr;
    {
        std::lock_guard<std::mutex> hold(core->fLock);
        core->mEnter();
        if (!alIsExtensionPresent("AL_EXT_float32") || !alIsExtensionPresent("AL_SOFT_direct_channels"))
            return nullptr;
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }
    // The thread gets a plain pointer: a shared one would keep the core alive, and its destructor,
    // which ends the thread, would never run.
    if (output == eOutput::kDevice)
        core->fFeeder = std::thread([raw = core.get()] { raw->mFeederLoop(); });
    return std::unique_ptr<tOpenAlSoundDevice>(new tOpenAlSoundDevice(std::move(core)));
}

uint32_t tOpenAlSoundDevice::mRate() const
{
    return fCore->fRate;
}

int32_t tOpenAlSoundDevice::SetCooperativeLevel(intptr_t, uint32_t level)
{
    std::lock_guard<std::mutex> hold(fCore->fLock);
    fCore->fCooperativeLevel = level;
    return kSoundOk;
}

int32_t tOpenAlSoundDevice::GetCaps(tSoundCaps& caps)
{
    if (caps.fSize != 96)
        return kSoundInvalidParam;
    caps = SoftwareSoundCaps();
    return kSoundOk;
}

int32_t tOpenAlSoundDevice::SetSpeakerConfig(uint32_t configuration)
{
    std::lock_guard<std::mutex> hold(fCore->fLock);
    fCore->fSpeakerConfig = configuration;
    return kSoundOk;
}

int32_t tOpenAlSoundDevice::CreateSoundBuffer(const tSoundBufferDesc& desc, std::unique_ptr<tSoundBuffer>& out)
{
    if (CheckSoundBufferDesc(desc) != kSoundOk)
        return kSoundInvalidParam;
    if ((desc.fFlags & kSoundPrimaryBuffer) != 0) {
        out = std::make_unique<tOpenAlPrimaryBuffer>(fCore, desc.fFlags);
        return kSoundOk;
    }
    auto ring = std::make_shared<tSoundRing>(desc);
    std::lock_guard<std::mutex> hold(fCore->fLock);
    std::shared_ptr<tSource> source = MakeSource(*fCore, std::move(ring), desc.fFlags);
    if (!source)
        return kSoundOutOfMemory;
    out = std::make_unique<tOpenAlBuffer>(fCore, std::move(source));
    return kSoundOk;
}

int32_t tOpenAlSoundDevice::DuplicateSoundBuffer(tSoundBuffer& source, std::unique_ptr<tSoundBuffer>& out)
{
    auto* original = dynamic_cast<tOpenAlBuffer*>(&source);
    if (original == nullptr)
        return kSoundInvalidParam;
    std::lock_guard<std::mutex> hold(fCore->fLock);
    // The copy plays from the same ring, so later writes reach both buffers, but it starts stopped
    // at 0 with its own default volume, pan and pitch.
    std::shared_ptr<tSource> copy = MakeSource(*fCore, original->mSource().fRing, original->mSource().fFlags);
    if (!copy)
        return kSoundOutOfMemory;
    out = std::make_unique<tOpenAlBuffer>(fCore, std::move(copy));
    return kSoundOk;
}

bool tOpenAlSoundDevice::Render(float* out, uint32_t frames)
{
    if (fCore->fOutput != eOutput::kLoopback || out == nullptr)
        return false;
    std::lock_guard<std::mutex> hold(fCore->fLock);
    fCore->mEnter();
    for (uint32_t done = 0; done < frames;) {
        const uint32_t slice = std::min(kChunkFrames, frames - done);
        // Feeding before each slice of at most one chunk puts back what the last one used up; a
        // single feed for a long request would let the queue run dry.
        fCore->mFeedAll();
        // Two floats per frame: after 100 frames the next slice goes to out + 200.
        alcRenderSamplesSOFT(fCore->fDevice, out + 2 * static_cast<size_t>(done), static_cast<ALCsizei>(slice));
        done += slice;
    }
    return true;
}

}  // namespace nPlatform
