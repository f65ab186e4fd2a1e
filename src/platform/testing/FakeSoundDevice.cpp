/*
 * Plays nothing and keeps plain records of buffers instead. The device, its buffers and their 3D
 * and listener interfaces share one tFakeSoundState through a shared_ptr, so a buffer or interface
 * still works after the object that made it is gone. An operation first goes through mCall, which
 * logs it and may return an injected failure; only then are arguments checked, and only after that
 * is the record changed. Records are appended and never removed, so a buffer finds its own by a
 * fixed index and the test can still read it after release.
 */
#include "platform/testing/FakeSoundDevice.h"

#include <deque>
#include <sstream>

namespace nPlatformTest {

using namespace nPlatform;

struct tFakeSoundState {
    std::vector<std::string> fLog;
    // Per operation: calls still to pass before one fails, and its code.
    std::map<std::string, std::vector<std::pair<int32_t, int32_t>>> fFailures;
    // A deque, because push_back leaves references to older records valid: a reference from
    // mBuffer survives the creation of later buffers, which a vector would not promise.
    std::deque<tFakeSoundBufferState> fBuffers;
    uint32_t fCooperativeLevel = 0;
    uint32_t fSpeakerConfig = 0;
    int32_t fLiveBuffers = 0;
    bool fLogging = true;

    // Logs the call; its injected failure code, or kSoundOk.
    template <typename... tArgs>
    int32_t mCall(const char* operation, const tArgs&... args)
    {
        // Arguments follow the name, each after one space and in the default stream format, so
        // flags of 0xE2 appear as 226 and 1.5f as 1.5.
        if (fLogging) {
            std::ostringstream text;
            text << operation;
            ((text << ' ' << args), ...);
            fLog.push_back(text.str());
        }
        auto found = fFailures.find(operation);
        if (found == fFailures.end())
            return kSoundOk;
        int32_t code = kSoundOk;
        // Each pending entry counts this call down, also after another one has matched. With
        // entries 1 and 3 the first call fails and leaves 2, the second passes and the third
        // fails. When two entries reach zero together, the later one's code wins. erase returns
        // the next iterator, so only the other branch advances.
        for (auto at = found->second.begin(); at != found->second.end();) {
            if (--at->first == 0) {
                code = at->second;
                at = found->second.erase(at);
            } else {
                ++at;
            }
        }
        return code;
    }
};

namespace {

const char* Mode(uint32_t apply)
{
    return apply == kSoundApplyDeferred ? "deferred" : "";
}

// Drops the trailing space an immediate apply mode leaves.
std::string Trimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Serves as the 3D interface of a buffer and, with the prefix "Listener ", as the base of the
// listener's side. Values are logged and checked but not stored, so the log is the only trace of
// them.
class tFake3DBuffer : public tSound3DBuffer {
public:
    tFake3DBuffer(std::shared_ptr<tFakeSoundState> state, const char* prefix)
        : fState(std::move(state)),
          fPrefix(prefix)
    {
    }

    int32_t SetPosition(float x, float y, float z, uint32_t apply) override
    {
        return mVector("SetPosition", x, y, z, apply);
    }
    int32_t SetConeOrientation(float x, float y, float z, uint32_t apply) override
    {
        return mVector("SetConeOrientation", x, y, z, apply);
    }
    int32_t SetVelocity(float x, float y, float z, uint32_t apply) override
    {
        return mVector("SetVelocity", x, y, z, apply);
    }
    int32_t SetConeAngles(uint32_t inside, uint32_t outside, uint32_t apply) override
    {
        // The checks come after the call so that a refused value is still in the log, and an
        // injected code takes precedence over kSoundInvalidParam.
        int32_t code = mCall("SetConeAngles", inside, outside, Mode(apply));
        if (code == kSoundOk &&
            (CheckSoundConeAngles(inside, outside) != kSoundOk || CheckSoundApply(apply) != kSoundOk))
            return kSoundInvalidParam;
        return code;
    }
    int32_t SetConeOutsideVolume(int32_t volume, uint32_t apply) override
    {
        int32_t code = mCall("SetConeOutsideVolume", volume, Mode(apply));
        if (code == kSoundOk && (CheckSoundVolume(volume) != kSoundOk || CheckSoundApply(apply) != kSoundOk))
            return kSoundInvalidParam;
        return code;
    }
    int32_t SetMinDistance(float distance, uint32_t apply) override
    {
        int32_t code = mCall("SetMinDistance", distance, Mode(apply));
        // The negated comparison refuses NaN as well as zero and negative distances.
        if (code == kSoundOk && (!(distance > 0.0f) || CheckSoundApply(apply) != kSoundOk))
            return kSoundInvalidParam;
        return code;
    }

protected:
    // The prefixed name is also the key for injected failures: mFailCall needs "Listener
    // SetPosition" to reach the listener and plain "SetPosition" to reach a 3D buffer.
    template <typename... tArgs>
    int32_t mCall(const char* operation, const tArgs&... args)
    {
        std::string name = std::string(fPrefix) + operation;
        int32_t code = fState->mCall(name.c_str(), args...);
        // The entry just pushed is the last one, so it is trimmed in place: "SetPosition 1 2 3 "
        // loses the space left by an empty mode word. With logging off nothing was pushed, and
        // back() would meet an unrelated entry or an empty log.
        if (fState->fLogging)
            fState->fLog.back() = Trimmed(fState->fLog.back());
        return code;
    }
    int32_t mVector(const char* operation, float x, float y, float z, uint32_t apply)
    {
        int32_t code = mCall(operation, x, y, z, Mode(apply));
        return code == kSoundOk && CheckSoundApply(apply) != kSoundOk ? kSoundInvalidParam : code;
    }

    std::shared_ptr<tFakeSoundState> fState;
    const char* fPrefix;
};

class tFakeListener : public tSoundListener {
public:
    explicit tFakeListener(std::shared_ptr<tFakeSoundState> state) : fSide(std::move(state), "Listener ") {}

    int32_t SetPosition(float x, float y, float z, uint32_t apply) override
    {
        return fSide.SetPosition(x, y, z, apply);
    }
    int32_t SetOrientation(float fx, float fy, float fz, float ux, float uy, float uz, uint32_t apply) override
    {
        return fSide.mOrientation(fx, fy, fz, ux, uy, uz, apply);
    }
    int32_t SetVelocity(float x, float y, float z, uint32_t apply) override
    {
        return fSide.SetVelocity(x, y, z, apply);
    }
    int32_t SetDistanceFactor(float factor, uint32_t apply) override { return fSide.mFactor(factor, apply); }

private:
    // Derives from tFake3DBuffer to reach its protected mCall, and adds the two listener
    // operations that class does not have.
    class tSide : public tFake3DBuffer {
    public:
        using tFake3DBuffer::tFake3DBuffer;
        int32_t mOrientation(float fx, float fy, float fz, float ux, float uy, float uz, uint32_t apply)
        {
            int32_t code = mCall("SetOrientation", fx, fy, fz, ux, uy, uz, Mode(apply));
            return code == kSoundOk && CheckSoundApply(apply) != kSoundOk ? kSoundInvalidParam : code;
        }
        int32_t mFactor(float factor, uint32_t apply)
        {
            int32_t code = mCall("SetDistanceFactor", factor, Mode(apply));
            return code == kSoundOk && (!(factor > 0.0f) || CheckSoundApply(apply) != kSoundOk) ? kSoundInvalidParam
                                                                                                : code;
        }
    };
    tSide fSide;
};

class tFakeSoundBuffer : public tSoundBuffer {
public:
    tFakeSoundBuffer(std::shared_ptr<tFakeSoundState> state, size_t index) : fState(std::move(state)), fIndex(index)
    {
        ++fState->fLiveBuffers;
    }
    ~tFakeSoundBuffer() override
    {
        mMe().fReleased = true;
        --fState->fLiveBuffers;
    }

    size_t mIndex() const { return fIndex; }

    int32_t SetFormat(const tSoundWaveFormat& format) override
    {
        int32_t code = fState->mCall("SetFormat", format.fChannels, format.fSamplesPerSec, format.fBitsPerSample);
        if (code != kSoundOk)
            return code;
        if (!mMe().fPrimary)
            return kSoundNotPrimary;
        if (CheckSoundWaveFormat(format) != kSoundOk)
            return kSoundInvalidParam;
        mMe().fPrimaryFormat = format;
        return kSoundOk;
    }
    int32_t QueryInterface(std::unique_ptr<tSound3DBuffer>& out) override
    {
        int32_t code = fState->mCall("QueryInterface3DBuffer");
        if (code != kSoundOk)
            return code;
        if (mMe().fPrimary || (mMe().fFlags & kSoundCtrl3D) == 0)
            return kSoundNoInterface;
        out = std::make_unique<tFake3DBuffer>(fState, "");
        return kSoundOk;
    }
    int32_t QueryInterface(std::unique_ptr<tSoundListener>& out) override
    {
        int32_t code = fState->mCall("QueryInterfaceListener");
        if (code != kSoundOk)
            return code;
        // The mirror of the 3D case: the listener needs a primary buffer with kSoundCtrl3D, the 3D
        // interface a non-primary one with it. On refusal out keeps its old value.
        if (!mMe().fPrimary || (mMe().fFlags & kSoundCtrl3D) == 0)
            return kSoundNoInterface;
        out = std::make_unique<tFakeListener>(fState);
        return kSoundOk;
    }
    int32_t GetStatus(uint32_t& status) override
    {
        int32_t code = fState->mCall("GetStatus");
        if (code == kSoundOk)
            status = mMe().fStatus;
        return code;
    }
    int32_t GetCurrentPosition(uint32_t& playCursor) override
    {
        int32_t code = fState->mCall("GetCurrentPosition");
        if (code == kSoundOk)
            playCursor = mMe().fPlayCursor;
        return code;
    }
    int32_t SetCurrentPosition(uint32_t offset) override
    {
        int32_t code = fState->mCall("SetCurrentPosition", offset);
        if (code != kSoundOk)
            return code;
        // The null test refuses primary buffers and guards the mLength call. The cursor must lie
        // inside the ring: with 4000 bytes, 3999 is the last offset taken.
        if (!mMe().fRing || offset >= mMe().fRing->mLength())
            return kSoundInvalidParam;
        mMe().fPlayCursor = offset;
        return kSoundOk;
    }
    int32_t Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2, uint32_t* size2,
                 uint32_t flags) override
    {
        int32_t code = fState->mCall("Lock", offset, bytes);
        if (code != kSoundOk)
            return code;
        // This comes before the lost test, so a primary buffer or nonzero flags give
        // kSoundInvalidParam even while the lost bit is set.
        if (!mMe().fRing || flags != 0)
            return kSoundInvalidParam;
        if ((mMe().fStatus & kSoundStatusLost) != 0)
            return kSoundBufferLost;
        code = mMe().fRing->mLock(offset, bytes, part1, size1, part2, size2);
        if (code == kSoundOk)
            ++mMe().fOpenLocks;
        return code;
    }
    int32_t Unlock(void* part1, uint32_t size1, void* part2, uint32_t size2) override
    {
        int32_t code = fState->mCall("Unlock", size1, size2);
        if (code != kSoundOk)
            return code;
        // Without an open lock the ring is not asked. If the ring refuses the parts, the lock
        // stays open and can still be closed with the right ones.
        if (!mMe().fRing || mMe().fOpenLocks == 0)
            return kSoundInvalidParam;
        code = mMe().fRing->mUnlock(part1, size1, part2, size2);
        if (code == kSoundOk)
            --mMe().fOpenLocks;
        return code;
    }
    int32_t Play(uint32_t reserved, uint32_t priority, uint32_t flags) override
    {
        int32_t code = fState->mCall("Play", flags);
        if (code != kSoundOk)
            return code;
        if (reserved != 0 || priority != 0 || (flags & ~kSoundPlayLooping) != 0 || mMe().fPrimary)
            return kSoundInvalidParam;
        if ((mMe().fStatus & kSoundStatusLost) != 0)
            return kSoundBufferLost;
        // The whole status word is replaced, so playing again without the looping flag ends
        // looping. The lost bit cannot be dropped here, as a lost buffer has already returned. The
        // cursor stays where it was; playing does not advance it.
        mMe().fStatus =
            kSoundStatusPlaying | ((flags & kSoundPlayLooping) != 0 ? static_cast<uint32_t>(kSoundStatusLooping) : 0u);
        return kSoundOk;
    }
    int32_t Stop() override
    {
        int32_t code = fState->mCall("Stop");
        // Clears playing and looping but keeps the lost bit, which stays until Restore or until
        // the test changes the status word.
        if (code == kSoundOk)
            mMe().fStatus &= kSoundStatusLost;
        return code;
    }
    int32_t SetFrequency(uint32_t frequency) override
    {
        int32_t code = fState->mCall("SetFrequency", frequency);
        if (code != kSoundOk)
            return code;
        // A setting also needs its control flag from creation: an in-range frequency is refused
        // when kSoundCtrlFrequency is missing. Pan and volume follow the same rule with their own
        // flags.
        if (CheckSoundFrequency(frequency) != kSoundOk || (mMe().fFlags & kSoundCtrlFrequency) == 0)
            return kSoundInvalidParam;
        mMe().fFrequency = frequency;
        return kSoundOk;
    }
    int32_t SetPan(int32_t pan) override
    {
        int32_t code = fState->mCall("SetPan", pan);
        if (code != kSoundOk)
            return code;
        if (CheckSoundPan(pan) != kSoundOk || (mMe().fFlags & kSoundCtrlPan) == 0)
            return kSoundInvalidParam;
        mMe().fPan = pan;
        return kSoundOk;
    }
    int32_t SetVolume(int32_t volume) override
    {
        int32_t code = fState->mCall("SetVolume", volume);
        if (code != kSoundOk)
            return code;
        if (CheckSoundVolume(volume) != kSoundOk || (mMe().fFlags & kSoundCtrlVolume) == 0)
            return kSoundInvalidParam;
        mMe().fVolume = volume;
        return kSoundOk;
    }
    int32_t Restore() override
    {
        int32_t code = fState->mCall("Restore");
        if (code == kSoundOk)
            mMe().fStatus &= ~kSoundStatusLost;
        return code;
    }

private:
    tFakeSoundBufferState& mMe() { return fState->fBuffers[fIndex]; }

    std::shared_ptr<tFakeSoundState> fState;
    size_t fIndex;
};

}  // namespace

tFakeSoundDevice::tFakeSoundDevice() : fState(std::make_shared<tFakeSoundState>()) {}

tFakeSoundDevice::~tFakeSoundDevice() = default;

int32_t tFakeSoundDevice::SetCooperativeLevel(intptr_t window, uint32_t level)
{
    int32_t code = fState->mCall("SetCooperativeLevel", window, level);
    if (code == kSoundOk)
        fState->fCooperativeLevel = level;
    return code;
}

int32_t tFakeSoundDevice::GetCaps(tSoundCaps& caps)
{
    int32_t code = fState->mCall("GetCaps");
    if (code != kSoundOk)
        return code;
    // fSize is input here: the caller must set it to 96 before the call, and the assignment below
    // then overwrites the whole structure.
    if (caps.fSize != 96)
        return kSoundInvalidParam;
    caps = SoftwareSoundCaps();
    return kSoundOk;
}

int32_t tFakeSoundDevice::SetSpeakerConfig(uint32_t configuration)
{
    int32_t code = fState->mCall("SetSpeakerConfig", configuration);
    if (code == kSoundOk)
        fState->fSpeakerConfig = configuration;
    return code;
}

int32_t tFakeSoundDevice::CreateSoundBuffer(const tSoundBufferDesc& desc, std::unique_ptr<tSoundBuffer>& out)
{
    int32_t code = fState->mCall("CreateSoundBuffer", desc.fFlags, desc.fBufferBytes);
    if (code != kSoundOk)
        return code;
    if (CheckSoundBufferDesc(desc) != kSoundOk)
        return kSoundInvalidParam;
    tFakeSoundBufferState state;
    state.fFlags = desc.fFlags;
    state.fPrimary = (desc.fFlags & kSoundPrimaryBuffer) != 0;
    // A primary buffer keeps a null fRing, which is what makes Lock, Unlock and SetCurrentPosition
    // refuse it.
    if (!state.fPrimary) {
        state.fRing = std::make_shared<tSoundRing>(desc);
        state.fFrequency = desc.fFormat->fSamplesPerSec;
    }
    fState->fBuffers.push_back(std::move(state));
    out = std::make_unique<tFakeSoundBuffer>(fState, fState->fBuffers.size() - 1);
    return kSoundOk;
}

int32_t tFakeSoundDevice::DuplicateSoundBuffer(tSoundBuffer& source, std::unique_ptr<tSoundBuffer>& out)
{
    int32_t code = fState->mCall("DuplicateSoundBuffer");
    if (code != kSoundOk)
        return code;
    auto* fake = dynamic_cast<tFakeSoundBuffer*>(&source);
    if (fake == nullptr || fState->fBuffers[fake->mIndex()].fPrimary)
        return kSoundInvalidParam;
    // Copying the record shares the ring memory through fRing and takes over the flags, frequency,
    // pan and volume as they are now. The playback state is reset, so the duplicate starts stopped
    // at offset 0 with no open lock.
    tFakeSoundBufferState state = fState->fBuffers[fake->mIndex()];
    state.fDuplicate = true;
    state.fReleased = false;
    state.fPlayCursor = 0;
    state.fStatus = 0;
    state.fOpenLocks = 0;
    fState->fBuffers.push_back(std::move(state));
    out = std::make_unique<tFakeSoundBuffer>(fState, fState->fBuffers.size() - 1);
    return kSoundOk;
}

void tFakeSoundDevice::mFailCall(const std::string& operation, int32_t n, int32_t code)
{
    // Several failures can wait for one operation, each counted from its own mFailCall. A count of
    // 0 or less is dropped, as the countdown would step past zero and never fire.
    if (n > 0)
        fState->fFailures[operation].push_back({n, code});
}

const std::vector<std::string>& tFakeSoundDevice::mLog() const
{
    return fState->fLog;
}

void tFakeSoundDevice::mClearLog()
{
    fState->fLog.clear();
}

void tFakeSoundDevice::mSetLogging(bool on)
{
    fState->fLogging = on;
}

int32_t tFakeSoundDevice::mCount(const std::string& text) const
{
    int32_t count = 0;
    // The added space keeps whole words apart: "SetVolume -6" does not count "SetVolume -602". The
    // match must also start at 0, so "SetPosition" does not count "Listener SetPosition 1 2 3".
    for (const std::string& entry : fState->fLog)
        if (entry == text || entry.rfind(text + " ", 0) == 0)
            ++count;
    return count;
}

size_t tFakeSoundDevice::mBufferCount() const
{
    return fState->fBuffers.size();
}

tFakeSoundBufferState& tFakeSoundDevice::mBuffer(size_t index)
{
    // An index with no record throws std::out_of_range.
    return fState->fBuffers.at(index);
}

tFakeSoundBufferState* tFakeSoundDevice::mLastBuffer()
{
    return fState->fBuffers.empty() ? nullptr : &fState->fBuffers.back();
}

int32_t tFakeSoundDevice::mOpenLocks() const
{
    int32_t open = 0;
    // Records of released buffers are included, so a lock left open at release still shows.
    for (const tFakeSoundBufferState& buffer : fState->fBuffers)
        open += buffer.fOpenLocks;
    return open;
}

uint32_t tFakeSoundDevice::mCooperativeLevel() const
{
    return fState->fCooperativeLevel;
}

uint32_t tFakeSoundDevice::mSpeakerConfig() const
{
    return fState->fSpeakerConfig;
}

int32_t tFakeSoundDevice::mLiveBuffers() const
{
    return fState->fLiveBuffers;
}

}  // namespace nPlatformTest
