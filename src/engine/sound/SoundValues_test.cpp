// The value types of the engine sound stack: channel formats, the 3D profiles and
// channel attributes, and channel commands with their lists.
#include "engine/sound/SoundChannelCommand.h"
#include "engine/sound/SoundChannelFormat.h"
#include "engine/sound/SoundProfiles.h"
#include "engine/sound/SoundTrace.h"
#include "engine/sound/testing/EngineSoundTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using SoundValuesTest = nEngineSoundTest::EngineSoundTest;

// One format and the answers expected from it. The flags in fQueries are matched by position, so
// their order must stay the one in which Queries lists its calls.
struct tFormatCase {
    int32_t fBits;
    int32_t fChannels;
    int32_t fType;
    int32_t fBytesPerSample;
    std::vector<bool> fQueries;  // looping, streaming, 3D, static, fixed frequency, record, hardware,
                                 // software, fixed pan, fixed volume, global focus, retained
};

// Gathers the twelve yes/no answers into one vector so that a single comparison covers them all. A
// query added here needs a matching entry in each row of the case table.
std::vector<bool> Queries(const tSoundChannelFormat& f)
{
    return {f.mIsLooping(),        f.mIsStreaming(),     f.mIs3D(),          f.mIsStatic(),
            f.mIsFixedFrequency(), f.mIsRecordChannel(), f.mIsHardware(),    f.mIsSoftware(),
            f.mIsFixedPan(),       f.mIsFixedVolume(),   f.mIsGlobalFocus(), f.mIsRetained()};
}

TEST_F(SoundValuesTest, FormatsAnswerTheirSizesAndKinds)
{
    const tSoundChannelFormat defaults;
    EXPECT_EQ(defaults.mGetBufferLength(), 65000);
    EXPECT_EQ(defaults.mGetNumChannels(), 1);
    EXPECT_EQ(defaults.mGetSamplesPerSec(), 22050);
    EXPECT_EQ(defaults.mGetBitsPerSample(), 16);
    EXPECT_EQ(defaults.mGetSoundType(), 1);
    // One channel of 16 bits takes 2 bytes, and 22050 samples of 2 bytes make 44100 bytes per
    // second.
    EXPECT_EQ(defaults.mGetBytesPerSec(), 44100);
    // The rows pin both the type bits and the frame size. 0x806 sets looping, streaming and
    // retained together, and 0x7F0 sets the seven flags from fixed frequency to global focus. A
    // sample of 12 bits takes two whole bytes, 16 bits in two channels take 4, and 0 bits give 0.
    const std::vector<tFormatCase> cases = {
        {16, 1, 0x1, 2, {false, false, false, true, false, false, false, false, false, false, false, false}},
        {12, 1, 0x806, 2, {true, true, false, false, false, false, false, false, false, false, false, true}},
        {0, 2, 0x0, 0, std::vector<bool>(12, false)},
        {16, 2, 0x8, 4, {false, false, true, false, false, false, false, false, false, false, false, false}},
        {8, 1, 0x7F0, 1, {false, false, false, false, true, true, true, true, true, true, true, false}},
    };
    for (const tFormatCase& c : cases) {
        const tSoundChannelFormat format(65000, c.fChannels, 22050, c.fBits, c.fType);
        EXPECT_EQ(format.mGetBytesPerSample(), c.fBytesPerSample) << c.fBits;
        EXPECT_EQ(Queries(format), c.fQueries) << std::hex << c.fType;
    }
    // Samples of 8 bits are unsigned, so their silence is the midpoint 128; samples of 16 bits are
    // signed and rest at 0. Another width also yields 0 but leaves a message.
    EXPECT_EQ(GetSilenceData(8), 128);
    EXPECT_EQ(GetSilenceData(16), 0);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(GetSilenceData(24), 0);
    EXPECT_EQ(Count("GetSilenceData called with parameter -- 24! (we only allow values of 8 and 16)"), 1);
    Clear();
    defaults.mDump();
    EXPECT_TRUE(
        Printed("fBufferLength=65000, fNumChannels=1, fSamplesPerSec=22050, fBitsPerSample=16, fSoundType=1 -- "));
}

TEST_F(SoundValuesTest, ProfilesStartAtTheirDefaultsAndVectorGettersWriteThrough)
{
    // No setter runs before the dump, so the lines show the values that the constructor gives.
    const t3DListenerProfile listener;
    listener.mDump();
    for (const char* line :
         {"Listener: 3DPosition=(0.000000,0.000000,1.000000)",
          "Listener: ForwardDirection=(0.000000,0.000000,-1.000000)",
          "Listener: UpDirection=(0.000000,1.000000,0.000000)", "Listener: Velocity=(0.000000,0.000000,0.000000)",
          "Listener: fUnitScaleInMeters=1.000000"})
        EXPECT_TRUE(Printed(line)) << line;

    tChannelAttributes attributes;
    EXPECT_EQ(attributes.mGetFrequency(), 22050);
    EXPECT_EQ(attributes.mGetVolume(), 80);
    EXPECT_FLOAT_EQ(attributes.mGet3DSoundConeAngleForNoAttenuation(), 90.0f);
    EXPECT_EQ(attributes.mGet3DSoundConeAttenuationLevel(), 50);
    attributes.mSet3DSoundPosition(1, 2, 3);
    // This is a copy taken before the cone changes. Comparing it with the live profile shows that
    // setting the cone leaves the position (1, 2, 3) alone.
    const t3DSoundProfile before = *attributes.mGet3DSoundProfile();
    attributes.mSet3DSoundCone(45.0f, 10);
    EXPECT_FLOAT_EQ(attributes.mGet3DSoundConeAngleForNoAttenuation(), 45.0f);
    EXPECT_EQ(attributes.mGet3DSoundConeAttenuationLevel(), 10);
    t3DSoundProfile& after = *attributes.mGet3DSoundProfile();
    EXPECT_EQ(*after.mGet3DSoundPosition(), *const_cast<t3DSoundProfile&>(before).mGet3DSoundPosition());
    EXPECT_EQ(after.mGet3DSoundReferenceDistance(), 1.0);
    EXPECT_EQ(attributes.mGetFrequency(), 22050);
    EXPECT_EQ(attributes.mGetPan(), 0);

    // The getter hands out a pointer into the attributes' own profile. The write is therefore seen
    // through "after", which refers to the same profile.
    attributes.mGet3DSoundVelocity()->fY = 7.0f;
    EXPECT_EQ(*after.mGet3DSoundVelocity(), tVector3(0, 7, 0));
    t3DListenerProfile moved;
    moved.mGet3DPosition()->fX = 4.0f;
    EXPECT_EQ(*moved.mGet3DPosition(), tVector3(4, 0, 1));

    // Without a profile the 3D part takes its defaults, such as position (0, 0, 1); with one, its
    // values are taken over. The const_cast is there because the vector getters are not const.
    const tChannelAttributes plain(11025, -100, 5, nullptr);
    EXPECT_EQ(*const_cast<tChannelAttributes&>(plain).mGet3DSoundPosition(), tVector3(0, 0, 1));
    const tChannelAttributes copied(11025, -100, 5, &after);
    EXPECT_FLOAT_EQ(copied.mGet3DSoundConeAngleForNoAttenuation(), 45.0f);
    EXPECT_EQ(*const_cast<tChannelAttributes&>(copied).mGet3DSoundVelocity(), tVector3(0, 7, 0));
}

// Covers reservation, copying and the carried attributes of a command. A second reservation fails
// until the command is made available again.
TEST_F(SoundValuesTest, ACommandIsReservedOnceAndACopyOfATakenOneStaysTaken)
{
    tSoundChannelCommand command;
    EXPECT_FALSE(command.mIsInUse());
    EXPECT_TRUE(command.mTryToReserve());
    EXPECT_FALSE(command.mTryToReserve());
    command.mMakeAvailable();
    EXPECT_TRUE(command.mTryToReserve());

    command.mSetHandle(5);
    command.mSetPrev(3);
    command.mSetNext(4);
    command.mSetCommandType(kFadeVolume);
    command.mSetFadeVolume(0);
    command.mSetTimeToTake(2.5);
    // The copy keeps the reservation, the handle and the payload but not the links: prev and next
    // read -1 instead of 3 and 4, since the copy is a member of no list.
    const tSoundChannelCommand copy(command);
    EXPECT_TRUE(copy.mIsReserved());
    EXPECT_EQ(copy.mGetHandle(), 5);
    EXPECT_EQ(copy.mGetPrev(), -1);
    EXPECT_EQ(copy.mGetNext(), -1);
    tSoundChannelCommand assigned;
    assigned = command;
    EXPECT_TRUE(assigned.mIsReserved());
    assigned.mDump();
    // A reserved command prints fAvailable=1, so the dumped number must not be read as "free".
    EXPECT_TRUE(Printed("command: soundChannelCommand=23, fAvailable=1, executeAfterThisNumberAttaches =0 -- "));
    EXPECT_TRUE(Printed("    volume=0, timeToTake = 2.500000 -- "));

    tChannelAttributes attributes(44100, 30, 60, nullptr);
    attributes.mSet3DSoundCone(12.0f, 3);
    tSoundChannelCommand whole;
    whole.mSetCommandType(kSetChannelAttributes);
    whole.mSetChannelAttributes(attributes);
    // The copy has to carry the whole attribute set, including the cone level inside its 3D
    // profile.
    const tSoundChannelCommand kept(whole);
    tChannelAttributes* carried = const_cast<tSoundChannelCommand&>(kept).mGetChannelAttributes();
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->mGetFrequency(), 44100);
    EXPECT_EQ(carried->mGetPan(), 30);
    EXPECT_EQ(carried->mGetVolume(), 60);
    EXPECT_EQ(carried->mGet3DSoundConeAttenuationLevel(), 3);
    // A command that carries whole channel attributes answers null when asked for a lone position,
    // so callers have to match the getter to the command type.
    EXPECT_EQ(whole.mGet3DSoundPosition(), nullptr);
}

// A list stores handles and finds the commands through the current sound part, so that part must
// outlive the list.
TEST_F(SoundValuesTest, ListsResolveThroughTheSoundPartAndUnlinkTheirMembersWhenDestroyed)
{
    {
        tSoundCommandList list;
        EXPECT_EQ(list.mGetMember(0), nullptr);
        EXPECT_TRUE(Printed("No sound part! -- tgSound "));
    }
    std::vector<tSoundChannelCommand> commands(3);
    // Each handle equals the index in the table, which lets the part find command i under handle
    // i.
    for (int32_t i = 0; i < 3; ++i)
        commands[static_cast<size_t>(i)].mSetHandle(i);
    nEngineSoundTest::tTableSoundPart part;
    part.fCommands = &commands;
    {
        // The inner scope ends the list while the part and its table still exist, as unlinking the
        // members needs both.
        tSoundCommandList list;
        for (int32_t i = 0; i < 3; ++i)
            ASSERT_TRUE(list.mAddLast(i));
        // The chain is 0, 1, 2, so the middle command must point back to 0 and on to 2.
        EXPECT_EQ(commands[1].mGetPrev(), 0);
        EXPECT_EQ(commands[1].mGetNext(), 2);
    }
    for (const tSoundChannelCommand& command : commands) {
        EXPECT_EQ(command.mGetPrev(), -1);
        EXPECT_EQ(command.mGetNext(), -1);
        EXPECT_EQ(command.mGetHandle(), command.mGetHandle());
    }
}

}  // namespace
