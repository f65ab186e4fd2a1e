#pragma once
// Test support: a sound device of the sound-buffer layer that plays nothing. Its buffers
// have real ring memory and locks and check every value as the real layer does; the test
// sets a buffer's play cursor and status word (the lost bit included), makes the n-th
// call of an operation fail, and reads the log of the calls, one text each:
// "SetVolume -602", "SetConeAngles 0 91 deferred", "Listener SetPosition 1 2 3". A
// refused or failed call is logged too. Not thread safe: one test thread drives it.
#include "platform/SoundBuffers.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nPlatformTest {

// What the test sees and sets of one buffer, in creation order (primary buffers too).
struct tFakeSoundBufferState {
    uint32_t fFlags = 0;
    bool fPrimary = false;
    bool fDuplicate = false;
    bool fReleased = false;
    uint32_t fPlayCursor = 0;
    uint32_t fStatus = 0;
    uint32_t fFrequency = 0;
    int32_t fPan = 0;
    int32_t fVolume = 0;
    int32_t fOpenLocks = 0;
    nPlatform::tSoundWaveFormat fPrimaryFormat;
    std::shared_ptr<nPlatform::tSoundRing> fRing;  // null for a primary buffer
};

struct tFakeSoundState;

class tFakeSoundDevice : public nPlatform::tSoundDevice {
public:
    tFakeSoundDevice();
    ~tFakeSoundDevice() override;

    int32_t SetCooperativeLevel(intptr_t window, uint32_t level) override;
    int32_t GetCaps(nPlatform::tSoundCaps& caps) override;
    int32_t SetSpeakerConfig(uint32_t configuration) override;
    int32_t CreateSoundBuffer(const nPlatform::tSoundBufferDesc& desc,
                              std::unique_ptr<nPlatform::tSoundBuffer>& out) override;
    int32_t DuplicateSoundBuffer(nPlatform::tSoundBuffer& source,
                                 std::unique_ptr<nPlatform::tSoundBuffer>& out) override;

    // The n-th call of the operation from now on (1 = the next) fails with code.
    void mFailCall(const std::string& operation, int32_t n, int32_t code = nPlatform::kSoundFailed);
    const std::vector<std::string>& mLog() const;
    void mClearLog();
    // Off: calls are no longer logged (benchmarks); failures still count.
    void mSetLogging(bool on);
    // Log entries equal to text, or starting with it followed by a space.
    int32_t mCount(const std::string& text) const;
    size_t mBufferCount() const;
    tFakeSoundBufferState& mBuffer(size_t index);
    // The last buffer made, or null.
    tFakeSoundBufferState* mLastBuffer();
    // Locks not yet unlocked, over every buffer.
    int32_t mOpenLocks() const;
    uint32_t mCooperativeLevel() const;
    uint32_t mSpeakerConfig() const;
    // Buffer objects alive.
    int32_t mLiveBuffers() const;

    std::shared_ptr<tFakeSoundState> mState() const { return fState; }

private:
    std::shared_ptr<tFakeSoundState> fState;
};

}  // namespace nPlatformTest
