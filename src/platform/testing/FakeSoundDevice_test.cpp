/*
 * Drives the fake device through its public calls and compares the returned codes with the records
 * and the log it keeps. Make turns a wave format and a flag word into a buffer; the tests then
 * call that buffer while reading, or overwriting, its record through mBuffer. Between them they
 * cover the limits at creation, the ranges of the setters, locks that wrap around the ring, and
 * scripted status, failures and 3D calls.
 */
#include "platform/testing/FakeSoundDevice.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace nPlatform;
using nPlatformTest::tFakeSoundDevice;

tSoundWaveFormat Format(uint16_t channels, uint32_t rate, uint16_t bits)
{
    tSoundWaveFormat format;
    format.fChannels = channels;
    format.fSamplesPerSec = rate;
    format.fBitsPerSample = bits;
    // Derived from the other fields so that the format is consistent: 2 channels of 16 bits give 4
    // bytes per frame, and at 22050 frames that is 88200 bytes per second.
    format.fBlockAlign = static_cast<uint16_t>(channels * bits / 8);
    format.fAvgBytesPerSec = format.fBlockAlign * rate;
    return format;
}

struct tMade {
    std::unique_ptr<tSoundBuffer> fBuffer;
    int32_t fCode = 0;
};

// The description holds only a pointer to format, so format has to live through the
// CreateSoundBuffer call. The default flags permit volume, pan and frequency changes.
tMade Make(tFakeSoundDevice& device, uint32_t bytes, const tSoundWaveFormat& format, uint32_t flags = 0xE2)
{
    tSoundBufferDesc desc;
    desc.fFlags = flags;
    desc.fBufferBytes = bytes;
    desc.fFormat = &format;
    tMade made;
    made.fCode = device.CreateSoundBuffer(desc, made.fBuffer);
    return made;
}

TEST(FakeSoundDevice, CreationChecksEveryValueOfTheDescription)
{
    // Rows sit on both sides of a limit: 4 bytes pass and 3 do not, rates 100 and 200000 pass and
    // 99 and 200001 do not. 4002 bytes are no whole number of 16-bit stereo frames, as 4 bytes
    // each leave 2 over.
    struct tCase {
        uint32_t fBytes;
        tSoundWaveFormat fFormat;
        uint32_t fFlags;
        int32_t fCode;
    } cases[] = {
        {4, Format(1, 22050, 16), 0xE2, kSoundOk},
        {3, Format(1, 22050, 8), 0xE2, kSoundInvalidParam},
        {0x10000000, Format(1, 22050, 8), 0xE2, kSoundInvalidParam},
        {4000, Format(3, 22050, 16), 0xE2, kSoundInvalidParam},
        {4000, Format(2, 22050, 12), 0xE2, kSoundInvalidParam},
        {4000, Format(2, 99, 16), 0xE2, kSoundInvalidParam},
        {4000, Format(2, 100, 16), 0xE2, kSoundOk},
        {4000, Format(2, 200000, 16), 0xE2, kSoundOk},
        {4000, Format(2, 200001, 16), 0xE2, kSoundInvalidParam},
        {4002, Format(2, 22050, 16), 0xE2, kSoundInvalidParam},
        {4000, Format(2, 22050, 16), 0xF2, kSoundInvalidParam},  // 3D and stereo
        {4000, Format(1, 22050, 16), 0xF2, kSoundOk},
    };
    for (const tCase& c : cases) {
        // A new device per row, so the record count is 1 after a granted buffer and 0 after a
        // refused one.
        tFakeSoundDevice device;
        tMade made = Make(device, c.fBytes, c.fFormat, c.fFlags);
        EXPECT_EQ(made.fCode, c.fCode) << c.fBytes << " " << c.fFormat.fChannels << " " << c.fFormat.fSamplesPerSec;
        EXPECT_EQ(made.fBuffer != nullptr, c.fCode == kSoundOk);
        EXPECT_EQ(device.mBufferCount(), c.fCode == kSoundOk ? 1u : 0u);
    }
}

TEST(FakeSoundDevice, ValuesOutsideTheirRangesAreRefusedAndChangeNothing)
{
    tFakeSoundDevice device;
    tSoundWaveFormat format = Format(2, 22050, 16);
    tMade made = Make(device, 4000, format);
    ASSERT_EQ(made.fCode, kSoundOk);
    tSoundBuffer& buffer = *made.fBuffer;
    // Lambdas without captures convert to plain function pointers, which lets one table drive
    // setters of different parameter types; the unsigned ones cast back. Frequency 0 is taken
    // although 99 is not.
    struct tCase {
        const char* fName;
        int32_t (*fCall)(tSoundBuffer&, int32_t);
        int32_t fValue;
        int32_t fCode;
    } cases[] = {
        {"volume 0", [](tSoundBuffer& b, int32_t v) { return b.SetVolume(v); }, 0, kSoundOk},
        {"volume -10000", [](tSoundBuffer& b, int32_t v) { return b.SetVolume(v); }, -10000, kSoundOk},
        {"volume -10001", [](tSoundBuffer& b, int32_t v) { return b.SetVolume(v); }, -10001, kSoundInvalidParam},
        {"volume 1", [](tSoundBuffer& b, int32_t v) { return b.SetVolume(v); }, 1, kSoundInvalidParam},
        {"pan -10000", [](tSoundBuffer& b, int32_t v) { return b.SetPan(v); }, -10000, kSoundOk},
        {"pan 10001", [](tSoundBuffer& b, int32_t v) { return b.SetPan(v); }, 10001, kSoundInvalidParam},
        {"frequency 0", [](tSoundBuffer& b, int32_t v) { return b.SetFrequency(static_cast<uint32_t>(v)); }, 0,
         kSoundOk},
        {"frequency 99", [](tSoundBuffer& b, int32_t v) { return b.SetFrequency(static_cast<uint32_t>(v)); }, 99,
         kSoundInvalidParam},
        {"frequency 200001", [](tSoundBuffer& b, int32_t v) { return b.SetFrequency(static_cast<uint32_t>(v)); },
         200001, kSoundInvalidParam},
        {"frequency 44100", [](tSoundBuffer& b, int32_t v) { return b.SetFrequency(static_cast<uint32_t>(v)); }, 44100,
         kSoundOk},
        {"cursor 3999", [](tSoundBuffer& b, int32_t v) { return b.SetCurrentPosition(static_cast<uint32_t>(v)); }, 3999,
         kSoundOk},
        {"cursor 4000", [](tSoundBuffer& b, int32_t v) { return b.SetCurrentPosition(static_cast<uint32_t>(v)); }, 4000,
         kSoundInvalidParam},
    };
    for (const tCase& c : cases) {
        // A copy, because mBuffer returns a reference to the live record and the comparison below
        // would otherwise compare that record with itself.
        const nPlatformTest::tFakeSoundBufferState before = device.mBuffer(0);
        EXPECT_EQ(c.fCall(buffer, c.fValue), c.fCode) << c.fName;
        const nPlatformTest::tFakeSoundBufferState& after = device.mBuffer(0);
        if (c.fCode != kSoundOk) {
            EXPECT_EQ(after.fVolume, before.fVolume) << c.fName;
            EXPECT_EQ(after.fPan, before.fPan) << c.fName;
            EXPECT_EQ(after.fFrequency, before.fFrequency) << c.fName;
            EXPECT_EQ(after.fPlayCursor, before.fPlayCursor) << c.fName;
        }
    }
    EXPECT_EQ(device.mCount("SetVolume"), 4);
    EXPECT_EQ(device.mLog().front(), "CreateSoundBuffer 226 4000");
}

TEST(FakeSoundDevice, LocksHandOutTheRingInTwoPartsAndStayInsideIt)
{
    tFakeSoundDevice device;
    tSoundWaveFormat format = Format(1, 22050, 8);
    tMade made = Make(device, 1000, format);
    tSoundBuffer& buffer = *made.fBuffer;
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t s1 = 0;
    uint32_t s2 = 0;
    // The lock runs past the end of the 1000-byte ring: 1000 - 900 = 100 bytes make the first
    // part, and the remaining 300 - 100 = 200 start again at offset 0.
    ASSERT_EQ(buffer.Lock(900, 300, &p1, &s1, &p2, &s2, 0), kSoundOk);
    EXPECT_EQ(s1, 100u);
    EXPECT_EQ(s2, 200u);
    uint8_t* ring = device.mBuffer(0).fRing->mData();
    EXPECT_EQ(p1, ring + 900);
    EXPECT_EQ(p2, ring);
    EXPECT_EQ(ring[0], 128);  // 8-bit silence
    std::memset(p1, 1, s1);
    std::memset(p2, 2, s2);
    EXPECT_EQ(device.mOpenLocks(), 1);
    EXPECT_EQ(buffer.Unlock(p1, s1, p2, s2), kSoundOk);
    EXPECT_EQ(device.mOpenLocks(), 0);
    // The last byte of the first part, the last of the second, and the first byte past the lock,
    // which still holds silence.
    EXPECT_EQ(ring[999], 1);
    EXPECT_EQ(ring[199], 2);
    EXPECT_EQ(ring[200], 128);
    // Outside the ring, or an unlock of no lock.
    EXPECT_EQ(buffer.Lock(1000, 1, &p1, &s1, &p2, &s2, 0), kSoundInvalidParam);
    EXPECT_EQ(buffer.Lock(0, 1001, &p1, &s1, &p2, &s2, 0), kSoundInvalidParam);
    EXPECT_EQ(buffer.Lock(0, 0, &p1, &s1, &p2, &s2, 0), kSoundInvalidParam);
    EXPECT_EQ(buffer.Unlock(ring, 10, nullptr, 0), kSoundInvalidParam);
    ASSERT_EQ(buffer.Lock(0, 1000, &p1, &s1, &p2, &s2, 0), kSoundOk);
    EXPECT_EQ(s1, 1000u);
    EXPECT_EQ(p2, nullptr);
    // A wrong pointer is refused and leaves the lock open, so the correct unlock that follows
    // still succeeds.
    EXPECT_EQ(buffer.Unlock(ring + 10, 1000, nullptr, 0), kSoundInvalidParam);
    EXPECT_EQ(buffer.Unlock(p1, s1, p2, s2), kSoundOk);
    // A duplicate shares the memory, not the cursor.
    std::unique_ptr<tSoundBuffer> copy;
    ASSERT_EQ(device.DuplicateSoundBuffer(buffer, copy), kSoundOk);
    EXPECT_EQ(device.mBuffer(1).fRing->mData(), ring);
    device.mBuffer(0).fPlayCursor = 400;
    // Starts at 1 so that the 0 expected below must have been written by the call.
    uint32_t cursor = 1;
    EXPECT_EQ(copy->GetCurrentPosition(cursor), kSoundOk);
    EXPECT_EQ(cursor, 0u);
}

TEST(FakeSoundDevice, ScriptedStatusFailuresAndThe3DLog)
{
    tFakeSoundDevice device;
    tSoundWaveFormat format = Format(1, 22050, 16);
    tMade made = Make(device, 1000, format, 0xF2);
    tSoundBuffer& buffer = *made.fBuffer;
    uint32_t status = 9;
    ASSERT_EQ(buffer.Play(0, 0, kSoundPlayLooping), kSoundOk);
    ASSERT_EQ(buffer.GetStatus(status), kSoundOk);
    EXPECT_EQ(status, kSoundStatusPlaying | kSoundStatusLooping);
    // This overwrites the playing and looping bits as well, which is why the status is 0 after
    // Restore.
    device.mBuffer(0).fStatus = kSoundStatusLost;
    void* p1 = nullptr;
    uint32_t s1 = 0;
    // The lost bit is tested before the ring is reached, so the null pointers for the second part
    // are not used.
    EXPECT_EQ(buffer.Lock(0, 4, &p1, &s1, nullptr, nullptr, 0), kSoundBufferLost);
    EXPECT_EQ(buffer.Play(0, 0, 0), kSoundBufferLost);
    EXPECT_EQ(buffer.Restore(), kSoundOk);
    EXPECT_EQ(device.mBuffer(0).fStatus, 0u);

    // Counting starts here, so the earlier GetStatus does not matter: the next call passes, the
    // second fails, and the entry is then gone, so the third passes.
    device.mFailCall("GetStatus", 2);
    EXPECT_EQ(buffer.GetStatus(status), kSoundOk);
    EXPECT_EQ(buffer.GetStatus(status), kSoundFailed);
    EXPECT_EQ(buffer.GetStatus(status), kSoundOk);

    std::unique_ptr<tSound3DBuffer> side;
    ASSERT_EQ(buffer.QueryInterface(side), kSoundOk);
    std::unique_ptr<tSoundListener> listener;
    EXPECT_EQ(buffer.QueryInterface(listener), kSoundNoInterface);
    device.mClearLog();
    EXPECT_EQ(side->SetConeAngles(0, 91, kSoundApplyDeferred), kSoundOk);
    EXPECT_EQ(side->SetConeAngles(92, 91, kSoundApplyImmediate), kSoundInvalidParam);
    EXPECT_EQ(side->SetPosition(1.5f, 2, -3, kSoundApplyImmediate), kSoundOk);
    EXPECT_EQ(side->SetMinDistance(0, kSoundApplyImmediate), kSoundInvalidParam);
    // The 3D interface holds the shared state itself, so it keeps working without its buffer, and
    // it does not count as a live buffer.
    made.fBuffer.reset();
    EXPECT_EQ(side->SetConeOutsideVolume(-1000, kSoundApplyImmediate), kSoundOk);
    const std::vector<std::string> expected = {"SetConeAngles 0 91 deferred", "SetConeAngles 92 91",
                                               "SetPosition 1.5 2 -3", "SetMinDistance 0",
                                               "SetConeOutsideVolume -1000"};
    EXPECT_EQ(device.mLog(), expected);
    EXPECT_EQ(device.mLiveBuffers(), 0);

    tSoundBufferDesc primary;
    primary.fFlags = kSoundPrimaryBuffer | kSoundCtrl3D;
    std::unique_ptr<tSoundBuffer> first;
    ASSERT_EQ(device.CreateSoundBuffer(primary, first), kSoundOk);
    // The non-primary buffer refused this interface above even with 3D control; a primary buffer
    // with that flag grants it.
    ASSERT_EQ(first->QueryInterface(listener), kSoundOk);
    EXPECT_EQ(listener->SetOrientation(0, 0, 1, 0, 1, 0, kSoundApplyImmediate), kSoundOk);
    EXPECT_EQ(device.mLog().back(), "Listener SetOrientation 0 0 1 0 1 0");
    // A primary buffer has no ring to lock.
    EXPECT_EQ(first->Lock(0, 4, &p1, &s1, nullptr, nullptr, 0), kSoundInvalidParam);
}

}  // namespace
