/*
 * Tests the manifest parser from both sides. One good manifest is parsed and its fields compared,
 * then the same text is reused with one bad line appended per case, so that the added line alone
 * can cause the failure. A last test covers a category left without tracks, which shows only after
 * the whole text is read. The error cases check the reported line as well as the message.
 */
#include "tools/sndgen/SoundManifest.h"

#include "tools/common/ToolTestSupport.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using nToolTest::ErrorOf;

// Has eleven lines, and the bad line tests count on it: the appended line must be number 12.
// Adding or removing a line here means changing that prefix. The names, ids and numbers used here
// are also what the duplicate cases collide with.
const std::string kGood =
    "# comment\n"
    "class weapons limit=4 replace=never extra=2\n"
    "sound 17 laser.wav class=WEAPONS rate=11025 channels=2 bits=8 loop=yes priority=5 pitch=20000-24000 "
    "volume=80 number=3 recipe=tone:440:100,sweep:100:200:50:30,noise:10,silence:5\n"
    "sound 1400 hello.wav archive=voice adpcm=yes recipe=tone:300:100\n"
    "category A 1\n"
    "category B 2\n"
    "track A A1 recipe=tone:220:100 loop=A2 to:b=B_in\n"
    "track a A2 recipe=tone:220:100 loop=A1 end=A9\n"
    "track B B1 recipe=tone:220:100\n"
    "extra B_in recipe=tone:110:100\n"
    "extra A9 recipe=silence:100\n";

// The first sound sets most options and the second few, so one shows that values are read and the
// other that defaults hold.
TEST(SoundManifestTest, ReadsEveryItemWithItsOptionsAndDefaults)
{
    const nSndGen::tManifest manifest = nSndGen::ParseManifest(kGood, "m.txt");
    ASSERT_EQ(manifest.fClasses.size(), 1u);
    EXPECT_EQ(manifest.fClasses[0].fName, "weapons");
    EXPECT_EQ(manifest.fClasses[0].fLimit, 4);
    EXPECT_TRUE(manifest.fClasses[0].fNever);
    EXPECT_EQ(manifest.fClasses[0].fExtra, 2);
    ASSERT_EQ(manifest.fSounds.size(), 2u);
    const nSndGen::tSound& laser = manifest.fSounds[0];
    EXPECT_EQ(laser.fId, 17);
    EXPECT_EQ(laser.fFile, "laser.wav");
    EXPECT_FALSE(laser.fVoice);
    // The class is defined as "weapons" and used as "WEAPONS": the lookup ignores case, but the
    // sound keeps its own spelling.
    EXPECT_EQ(laser.fClass, "WEAPONS");
    EXPECT_EQ(laser.fRate, 11025);
    EXPECT_EQ(laser.fChannels, 2);
    EXPECT_EQ(laser.fBits, 8);
    EXPECT_TRUE(laser.fLoop);
    EXPECT_EQ(laser.fPriority, 5);
    EXPECT_EQ(laser.fPitchLow, 20000);
    EXPECT_EQ(laser.fPitchHigh, 24000);
    EXPECT_EQ(laser.fVolume, 80);
    EXPECT_EQ(laser.fNumber, 3);
    ASSERT_EQ(laser.fRecipe.size(), 4u);
    EXPECT_EQ(laser.fRecipe[1].fKind, nSndGen::tStep::tKind::kSweep);
    EXPECT_EQ(laser.fRecipe[1].fTo, 200);
    EXPECT_EQ(laser.fRecipe[1].fPercent, 30);
    // "noise:10" gives no percent, so the default applies.
    EXPECT_EQ(laser.fRecipe[2].fPercent, 50);
    // Written as a sum because each step is rounded down by itself: 100 ms at 11025 Hz is 1102.5
    // frames and counts as 1102.
    EXPECT_EQ(nSndGen::RecipeFrames(laser.fRecipe, 11025), 1102 + 551 + 110 + 55);
    const nSndGen::tSound& hello = manifest.fSounds[1];
    EXPECT_TRUE(hello.fVoice);
    EXPECT_TRUE(hello.fAdpcm);
    EXPECT_EQ(hello.fRate, 22050);
    EXPECT_EQ(hello.fChannels, 1);
    EXPECT_EQ(hello.fPriority, -1);
    EXPECT_EQ(hello.fVolume, -1);
    ASSERT_EQ(manifest.fCategories.size(), 2u);
    ASSERT_EQ(manifest.fCategories[0].fTracks.size(), 2u);
    // A1 links to A2, which stands on a later line, so this also shows that forward links are
    // accepted.
    EXPECT_EQ(manifest.fCategories[0].fTracks[0].fLoop, "A2");
    ASSERT_EQ(manifest.fCategories[0].fTracks[0].fBridges.size(), 1u);
    // Reached through "to:b", although the category is declared as "B".
    EXPECT_EQ(manifest.fCategories[0].fTracks[0].fBridges[0].fTrack, "B_in");
    EXPECT_EQ(manifest.fCategories[0].fTracks[1].fEnd, "A9");
    EXPECT_EQ(manifest.fExtras.size(), 2u);
}

struct tBadLine {
    const char* fName;
    const char* fLine;
    const char* fMessage;  // part of the error after "m.txt:<line>: "
};

// GoogleTest finds this overload through the type's namespace and uses it to print a parameter, so
// a failing case shows its name.
void PrintTo(const tBadLine& c, std::ostream* os)
{
    *os << c.fName;
}

class SoundManifestBadLineTest : public ::testing::TestWithParam<tBadLine> {};

// Appended after the good manifest, each bad line is refused at its own line number.
TEST_P(SoundManifestBadLineTest, IsRefusedWithFileAndLine)
{
    // The bad line goes last, after the names it may refer to or repeat have been declared.
    const std::string text = kGood + GetParam().fLine + "\n";
    const std::string error = ErrorOf([&] { nSndGen::ParseManifest(text, "m.txt"); });
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(error.rfind("m.txt:12: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().fMessage), std::string::npos) << error;
}

const tBadLine kBadLines[] = {
    {"UnknownItem", "noise 1 2", "unknown item"},
    {"DuplicateId", "sound 17 other.wav recipe=tone:1:1", "sound id 17 is given twice"},
    {"NegativeId", "sound -1 other.wav recipe=tone:1:1", "sound id"},
    {"HugeId", "sound 1048576 other.wav recipe=tone:1:1", "outside"},
    {"DuplicateFileAnyCase", "sound 30 LASER.WAV recipe=tone:1:1", "given twice"},
    {"NotWav", "sound 30 laser.mp3 recipe=tone:1:1", "must end in .wav"},
    {"UnknownClass", "sound 30 x.wav class=none recipe=tone:1:1", "class \"none\" is not defined"},
    {"BadChannels", "sound 30 x.wav channels=3 recipe=tone:1:1", "channels"},
    {"BadBits", "sound 30 x.wav bits=12 recipe=tone:1:1", "bits must be 8 or 16"},
    {"AdpcmFrom8Bits", "sound 30 x.wav bits=8 adpcm=yes recipe=tone:1:1", "bits must be 16"},
    {"BadYesNo", "sound 30 x.wav loop=maybe recipe=tone:1:1", "loop must be yes or no"},
    {"NoRecipe", "sound 30 x.wav", "recipe= is missing"},
    {"BadStep", "sound 30 x.wav recipe=square:1:1", "unknown recipe step"},
    {"StepValues", "sound 30 x.wav recipe=tone:440", "wrong number of values"},
    {"LongRecipe",
     "sound 30 x.wav recipe=tone:440:60000,tone:440:60000,tone:440:60000,tone:440:60000,"
     "tone:440:60000,tone:440:60000,tone:440:60000,tone:440:60000,tone:440:60000,tone:440:60000,"
     "tone:440:1",
     "more than"},
    {"UnknownOption", "sound 30 x.wav colour=red recipe=tone:1:1", "unknown option"},
    {"OptionTwice", "sound 30 x.wav loop=yes loop=no recipe=tone:1:1", "given twice"},
    {"NotKeyValue", "sound 30 x.wav loud recipe=tone:1:1", "is not key=value"},
    {"BadPitch", "sound 30 x.wav pitch=3000 recipe=tone:1:1", "pitch must be"},
    {"PitchBackwards", "sound 30 x.wav pitch=3000-2000 recipe=tone:1:1", "outside"},
    {"UnclosedQuote", "sound 30 \"x.wav recipe=tone:1:1", "quote"},
    {"Tab", "sound 30\tx.wav recipe=tone:1:1", "tabs are not allowed"},
    {"ClassTwice", "class Weapons limit=1", "given twice"},
    {"ClassWithoutLimit", "class other", "limit= is missing"},
    {"CategoryNameOf32", "category ABCDEFGHIJKLMNOPQRSTUVWXYZ012345 9", "1 to 31 characters"},
    {"CategoryLoop", "category Loop 9", "link column"},
    {"CategoryNumberTwice", "category C 1", "number 1 is given twice"},
    {"TrackName16", "track A A123456789012345 recipe=tone:1:1", "1 to 15 characters"},
    {"TrackUnknownCategory", "track Z Z1 recipe=tone:1:1", "category \"Z\" is not defined"},
    {"TrackWithExtension", "track A A3.wav recipe=tone:1:1", "no extension"},
    {"TrackTwice", "track B A1 recipe=tone:1:1", "music file \"A1\" is given twice"},
    {"LoopToNothing", "track B B2 loop=B7 recipe=tone:1:1", "names no track"},
    {"BridgeWithoutUnderscore", "track B B2 to:A=A1 recipe=tone:1:1", "must begin with a category name"},
    {"BridgeToUnknownCategory", "track B B2 to:Q=B_in recipe=tone:1:1", "is not defined"},
    {"BridgeToItself", "track B B2 to:B=B_in recipe=tone:1:1", "another category"},
    {"LinkTooLong", "track B B2 end=A123456789012345 recipe=tone:1:1", "1 to 15 characters"},
};

// Case names become part of the test names, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, SoundManifestBadLineTest, ::testing::ValuesIn(kBadLines),
                         [](const ::testing::TestParamInfo<tBadLine>& info) { return std::string(info.param.fName); });

TEST(SoundManifestTest, ACategoryWithoutTracksIsRefusedAtItsLine)
{
    const std::string error =
        ErrorOf([] { nSndGen::ParseManifest("category A 1\n\ncategory B 2\ntrack A A1 recipe=tone:1:1\n", "m.txt"); });
    EXPECT_EQ(error, "m.txt:3: category \"B\" has no track");
}

}  // namespace
