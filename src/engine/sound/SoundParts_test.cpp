// The sound parts start once the parts they build on have started.
#include "Vantor/Base/Clock/Clock.h"
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/SoundManagerParts.h"
#include "engine/sound/SoundPart.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The three base parts are registered before the five sound parts, so a single pass over the
// registry finds each one's needs already met. The expected count of 8 is those three plus five.
TEST(SoundParts, StartInOnePassAfterMemoryClockAndDebug)
{
    // Declared first so that it is destroyed last, after the parts registered inside it.
    tPart::tRegistrySandbox sandbox;
    twClock clock;
    twDebugPart debug;
    twMemoryPart memory;
    twSoundPart sound;
    tAudioFileInfoPart info;
    tChannelGroupManagerPart groups;
    tAudioPriorityManagerPart priorities;
    tBasicSoundFileManager files;
    EXPECT_EQ(tgSoundPart::Current(), &sound);
    EXPECT_EQ(twSoundPart::Current(), &sound);

    int passes = 0;
    // The observer lambda captures nothing, so it reaches the local count through this static
    // pointer. The observer is taken off again before passes goes out of scope.
    static int* counter = nullptr;
    counter = &passes;
    tPart::mSetObserver([](tPart::tEvent event, tPart*) {
        if (event == tPart::tEvent::kPass)
            ++*counter;
    });
    tPart::mSelectAll();
    tPart::mStartAll();
    tPart::mSetObserver(nullptr);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(tPart::mStartedCount(), 8);
    EXPECT_EQ(tSoundPart::Instance(), &sound);
    EXPECT_EQ(tBasicSoundFileManager::Instance(), &files);
    tPart::mStopAll();
}

// Only the clock and the debug part can start, hence the count of 2. The start throws rather than
// leaving the five sound parts silently waiting, and the two that did start remain started until
// mStopAll.
TEST(SoundParts, WithoutTheMemoryPartNoneIsEverReady)
{
    tPart::tRegistrySandbox sandbox;
    twClock clock;
    twDebugPart debug;
    twSoundPart sound;
    tAudioFileInfoPart info;
    tChannelGroupManagerPart groups;
    tAudioPriorityManagerPart priorities;
    tBasicSoundFileManager files;
    tPart::mSelectAll();
    EXPECT_THROW(tPart::mStartAll(), tPart::tPartStartupException);
    EXPECT_EQ(tPart::mStartedCount(), 2);
    EXPECT_FALSE(tAudioFileInfoPart::IsAvailable());
    tPart::mStopAll();
}

// As in the program: registered and started with the other parts, never initialised,
// stopped with them. The factories and the listener refuse on a part not initialised.
TEST(SoundParts, TheRegisteredPartRunsFromStartedToShutDownWithoutInitialisation)
{
    tPart::tRegistrySandbox sandbox;
    twClock clock;
    twDebugPart debug;
    twMemoryPart memory;
    twSoundPart sound;
    // The state goes from 0 when constructed to 4 when started and 8 when shut down.
    EXPECT_EQ(sound.mGetInitializedState(), 0);
    EXPECT_EQ(sound.mGetStartState(0), -64);
    tPart::mSelectAll();
    tPart::mStartAll();
    EXPECT_EQ(sound.mGetInitializedState(), 4);
    // Made after the start, so it holds only what the refused calls and the stop write. It has to
    // stay alive past mStopAll, whose closing line is searched for below.
    tDebugPart::tCaptureText capture;
    EXPECT_EQ(sound.mCreateSoundChannel(tSoundChannelFormat()), -1);
    EXPECT_EQ(sound.mDuplicateSoundChannel(0), -1);
    EXPECT_FALSE(sound.mSet3DListenerPosition(tVector3{0, 0, 0}));
    EXPECT_EQ(sound.mGetStartState(0), 1);
    EXPECT_EQ(sound.mCreateRecordChannel(0), -1);
    EXPECT_FALSE(sound.mPlayChannel(0));
    EXPECT_EQ(sound.mGetNumberOfPlayingChannels(), 0);
    // With no channels a pass has nothing to do, and it must still return normally.
    sound.mServiceChannels();
    tPart::mStopAll();
    EXPECT_EQ(sound.mGetInitializedState(), 8);
    // The stop of a part never initialised made and released no buffer.
    EXPECT_NE(capture.mText().find("Finishing up: Number created=0,numberReleased=0"), std::string::npos)
        << capture.mText();
    EXPECT_EQ(sound.mGetMaxNumberOfSoundChannelCommands(), 0);
    EXPECT_FALSE(sound.mIsControlHeld());
}

// Both Current functions have to give null once the part is gone; the inner block ends the part's
// life while the sandbox still stands.
TEST(SoundParts, TheProcessPointerFollowsTheLivingPart)
{
    tPart::tRegistrySandbox sandbox;
    {
        twSoundPart sound;
        EXPECT_EQ(twSoundPart::Current(), &sound);
    }
    EXPECT_EQ(twSoundPart::Current(), nullptr);
    EXPECT_EQ(tgSoundPart::Current(), nullptr);
}

}  // namespace
