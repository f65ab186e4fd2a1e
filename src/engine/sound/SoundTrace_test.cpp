// The sound trace: direct texts with their location, the deferred queue of the
// interrupt pass, and the two small probes.
#include "engine/sound/SoundTrace.h"

#include "Vantor/Base/Debug/Say.h"
#include "engine/sound/testing/EngineSoundTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using SoundTraceTest = nEngineSoundTest::EngineSoundTest;

// The location text brings the space before its dashes and the line end, so the message is passed
// without a newline.
TEST_F(SoundTraceTest, ADirectMessageIsFollowedByItsLocation)
{
    SoundTrace("tgSound", 12, "hello %d", 7);
    EXPECT_EQ(Text(), "hello 7 -- tgSound 12\n");
}

// The 17 pairs offer 34 texts to 32 slots, so pairs 0 to 15 are kept and both halves of pair 16
// are lost.
TEST_F(SoundTraceTest, InInterruptModeSixteenPairsFillTheQueueAndTheRestIsDropped)
{
    nEngineSoundTest::tTableSoundPart part;
    part.mEnterInterruptMode();
    for (int i = 0; i < 17; ++i)
        SoundTrace("tSndMemMgr", 100 + i, "pair %d", i);
    EXPECT_EQ(AsynchErrorCount(), 32);
    EXPECT_EQ(Text(), "");
    // A text longer than a slot is cut to 255 characters (on a fresh queue).
    FlushAsynchErrors();
    Clear();
    // A slot has 256 characters, one of them for the closing zero, so 255 of the 300 remain.
    QueueAsynchError("%s", std::string(300, 'x').c_str());
    QueueAsynchError("A");
    QueueAsynchError("B");
    // Leaving the interrupt pass prints nothing by itself; the direct trace that follows brings
    // out the three waiting texts first, then its own.
    part.mLeaveInterruptMode();
    SoundTrace("tgSound", 5, "direct");
    EXPECT_EQ(Text(), "AsynchERROR: " + std::string(255, 'x') + "AsynchERROR: AAsynchERROR: Bdirect -- tgSound 5\n");
    EXPECT_EQ(AsynchErrorCount(), 0);
}

TEST_F(SoundTraceTest, TheDeferredPairsComeOutInOrderWithTheirLocations)
{
    nEngineSoundTest::tTableSoundPart part;
    part.mEnterInterruptMode();
    for (int i = 0; i < 17; ++i)
        SoundTrace("tSndMemMgr", 100 + i, "pair %d", i);
    part.mLeaveInterruptMode();
    FlushAsynchErrors();
    const std::string text = Text();
    // Position 0 proves that the oldest pair leads. Each half carries its own prefix, because a
    // message and its location are separate queue entries.
    EXPECT_EQ(text.find("AsynchERROR: pair 0AsynchERROR:  -- tSndMemMgr 100\n"), 0u) << text;
    EXPECT_NE(text.find("AsynchERROR: pair 15AsynchERROR:  -- tSndMemMgr 115\n"), std::string::npos);
    EXPECT_EQ(text.find("pair 16"), std::string::npos);
    // An empty flush prints nothing.
    Clear();
    FlushAsynchErrors();
    EXPECT_EQ(Text(), "");
}

TEST_F(SoundTraceTest, DeferredTextsWaitEvenOutsideTheInterruptPass)
{
    SoundTraceDeferred("tsound_fileio", 9, "from the reader");
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(AsynchErrorCount(), 2);
    // A direct trace empties the queue before it prints, so the older deferred text keeps its
    // place ahead of "next".
    SoundTrace("tgSound", 1, "next");
    EXPECT_EQ(Text(), "AsynchERROR: from the readerAsynchERROR:  -- tsound_fileio 9\nnext -- tgSound 1\n");
}

TEST(SoundTrace, WithoutAMemoryPartMemoryIsNotAvailable)
{
    // The memory part is declared after the sandbox and is therefore destroyed before it, while
    // the sandbox is still in place.
    tPart::tRegistrySandbox sandbox;
    EXPECT_FALSE(MemoryPartIsAvailable());
    twMemoryPart memory;
    tPart::mSelectAll();
    tPart::mStartAll();
    EXPECT_TRUE(MemoryPartIsAvailable());
    tPart::mStopAll();
}

TEST(SoundTrace, TheSoundChannelHasNoNameAndMaskTwo)
{
    EXPECT_STREQ(SoundSay().mGetName(), "");
    EXPECT_EQ(SoundSay().mGetTargets(), 2u);
}

}  // namespace
