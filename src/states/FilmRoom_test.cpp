#include "states/FilmRoom.h"

#include "app/GameStateMgr.h"
#include "network/FilmFile.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"
#include "states/testing/ScreenTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace nFilmRoomTest {

using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tState_Namespace_FilmRoom::tState_FilmRoom;

constexpr int32_t kList = tState_FilmRoom::kFilmList;

// A film file: the header of the version, then body bytes.
std::string FilmBytes(uint32_t version, const std::string& title, const std::string& map, uint32_t type, uint32_t race,
                      size_t body)
{
    // The version decides whether a film is listed at all: the tests expect 9 to appear and 8 to
    // be left out.
    nFilmFile::tFilmHeader header;
    header.fVersion = version;
    header.fMission = title;
    header.fMap = map;
    header.fMissionType = type;
    header.fRace = race;
    const auto bytes = nFilmFile::WriteHeader(header);
    std::string text(bytes.begin(), bytes.end());
    // The body repeats the alphabet, so its length alone fixes its content. A header takes 124
    // bytes, so a body of 76 gives a file of 200.
    for (size_t i = 0; i < body; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

// The dialog mode read throughout these tests is 0 with no question open, 1 while the overwrite
// question shows and 2 while the delete question shows.
class FilmRoomTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Playback and the test must share one folder, so this has to be set before Open pushes
        // the screen.
        fAftermath.fFolder = fFolder.Path();
    }
    // Writes a film that will be listed. Tests that compare files pass different titles or sizes,
    // because two films written with the defaults are byte for byte the same.
    void Film(const std::string& name, const std::string& title = "Patrol Drill", size_t body = 40)
    {
        fFolder.Write(name, FilmBytes(9, title, "Drill Map", 4, 2, body));
    }
    // The menu state goes in first so that the room has something beneath it to return to on
    // Escape. A failed ASSERT here leaves only this helper, not the test that called it.
    void Open()
    {
        ASSERT_TRUE(tGameStateMgr::SwitchState(&fMenu));
        ASSERT_TRUE(tGameStateMgr::PushStateByName("FilmRoom"));
        ASSERT_STREQ(Current(), "FilmRoom");
    }
    tState_FilmRoom& Room() { return tState_FilmRoom::Instance(); }
    std::vector<std::string>& Rows() { return fControls.fLists[kList]; }
    // Types a name into the bound "FileName" value, as the edit does.
    void Type(const std::string& name)
    {
        // The cast gives null for a missing value or one of another type, and the assertion then
        // returns before the pointer is used. The value is bound only while the screen is open, so
        // Open comes first.
        auto* value = dynamic_cast<tValueI<tString>*>(fControls.fBoundValues["FileName"]);
        ASSERT_NE(value, nullptr);
        value->Set(tString(name.c_str()));
    }
    // Selects a row the way a mouse click does. Clicking the row that is already selected plays
    // its film instead, so tests that only want a selection must click a different row.
    void Click(int32_t row)
    {
        // The row is set before the command is sent, so the frame that handles the command finds
        // the new selection.
        fControls.mSelectListRow(kList, row);
        Command(tState_FilmRoom::kListSelection);
        Frame();
    }
    // Lists the folder itself rather than the screen's rows, so leftovers and subfolders show up
    // too. Sorting makes exact comparisons possible; it goes by character code, which puts
    // "Drill.rec" before "drill.rec".
    std::vector<std::string> FolderNames()
    {
        std::vector<nPlatform::tEntry> entries;
        EXPECT_TRUE(nPlatform::ListFolder(fFolder.Path(), entries));
        std::vector<std::string> names;
        for (const nPlatform::tEntry& entry : entries)
            names.push_back(entry.fName);
        std::sort(names.begin(), names.end());
        return names;
    }
    bool ButtonsDisabled()
    {
        // True only when play, save and delete are all disabled; a single enabled button makes it
        // false.
        return fControls.fDisabled[tState_FilmRoom::kPlayButton] && fControls.fDisabled[tState_FilmRoom::kSaveButton] &&
               fControls.fDisabled[tState_FilmRoom::kDeleteButton];
    }

    nPlatform::tTestFolder fFolder;
    // Declared before fMenu, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse, so the log outlives the state.
    std::vector<std::string> fLog;
    tRecordingState fMenu{"skirmish", &fLog};
};

TEST(FilmRoomNames, OnlyPlainNamesOfAtMostSixtyFourCharactersAreSavedUnder)
{
    using tState_Namespace_FilmRoom::IsPlainFilmName;
    // The lengths 64 and 65 mark the limit from both sides. Both slash kinds, a colon, a leading
    // dot, a double dot anywhere, control characters and DEL are refused, while a space is
    // allowed.
    const struct {
        std::string fName;
        bool fPlain;
    } cases[] = {{"copy", true},
                 {"Drill 2", true},
                 {std::string(64, 'n'), true},
                 {std::string(65, 'n'), false},
                 {"", false},
                 {"../evil", false},
                 {"a/b", false},
                 {"a\\b", false},
                 {"..", false},
                 {"a..b", false},
                 {".hidden", false},
                 {"C:film", false},
                 {"tab\there", false},
                 {"bell\x07", false},
                 {"del\x7F", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsPlainFilmName(c.fName), c.fPlain) << c.fName;
    // One extension is removed, whatever its case, so "a.rec.rec" keeps its inner one. A name that
    // is nothing but the extension stays whole instead of becoming empty.
    EXPECT_EQ(tState_Namespace_FilmRoom::FilmStem("x.REC"), "x");
    EXPECT_EQ(tState_Namespace_FilmRoom::FilmStem("a.rec.rec"), "a.rec");
    EXPECT_EQ(tState_Namespace_FilmRoom::FilmStem(".rec"), ".rec");
}

TEST(FilmRoomHeader, TextsAreCutAtTheirFieldsAndShortHeadersRefused)
{
    std::string bytes = FilmBytes(9, "", "", 7, 3, 0);
    // Bytes 4 to 115 are the title (80) and the map (32), lying between the version and the
    // mission type. Filling them leaves neither text a terminator, so only the field widths can
    // end them.
    std::fill(bytes.begin() + 4, bytes.begin() + 116, 'T');
    tState_Namespace_FilmRoom::tFilmSummary summary;
    ASSERT_TRUE(tState_Namespace_FilmRoom::ReadFilmSummary(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                           summary));
    EXPECT_EQ(summary.fTitle, std::string(80, 'T')) << "no terminator: the whole field";
    EXPECT_EQ(summary.fMap, std::string(32, 'T'));
    EXPECT_EQ(summary.fMissionType, 7);
    EXPECT_EQ(summary.fRace, 3);
    // The full header is 4 + 80 + 32 + 4 + 4 = 124 bytes, so 123 is the longest input that must
    // still be refused.
    EXPECT_FALSE(
        tState_Namespace_FilmRoom::ReadFilmSummary(reinterpret_cast<const uint8_t*>(bytes.data()), 123, summary));
}

TEST_F(FilmRoomTest, AnEmptyFolderListsNothingAndDisablesTheFileButtons)
{
    Open();
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Room().mGetDetails(), "");
    EXPECT_EQ(Room().mGetFileName(), "");
    EXPECT_TRUE(ButtonsDisabled());
    EXPECT_EQ(fUI.fBound.size(), 15u);
    EXPECT_EQ(fUI.fBound["VesselLibrary"], 0x1000D);
    EXPECT_EQ(fUI.mCount("show FilmRoom 1 table 640x480"), 1u);
    EXPECT_EQ(fGame.fGameTypes, (std::vector<int32_t>{0}));
    EXPECT_EQ(fGame.fMissionListLoads, 1);
    EXPECT_EQ(fAftermath.mCount("stop playback"), 1u);
    EXPECT_EQ(fControls.fFocus, tState_FilmRoom::kHiddenFocus);
    // Radio value 1 means automatic filming is off, and 2 means it is on.
    EXPECT_EQ(fUI.mGetTemplateControlValue("FilmRoom", "AutoFilmRadio"), 1);
}

TEST_F(FilmRoomTest, OnlyFullHeadersOfVersionNineAreListedSortedWithoutRegardToCase)
{
    // Cut one byte short of a full header. Its counterpart is "exact.rec" below, which has a
    // header and no body and must be listed.
    fFolder.Write("short.rec", FilmBytes(9, "t", "m", 0, 0, 0).substr(0, 123));
    fFolder.Write("old.rec", FilmBytes(8, "t", "m", 0, 0, 10));
    fFolder.Write("notes.txt", FilmBytes(9, "t", "m", 0, 0, 10));
    // A name with nothing before the extension has no stem to show, so it stays out of the list.
    fFolder.Write(".rec", FilmBytes(9, "t", "m", 0, 0, 10));
    // This makes a folder whose own name ends in the extension; neither the folder nor the film
    // inside it may be listed.
    fFolder.Write("sub.rec/inner.rec", FilmBytes(9, "t", "m", 0, 0, 10));
    Film("x.REC");
    Film("b.rec");
    Film("A.rec");
    Film("exact.rec", "", 0);
    Open();
    // Rows show stems only, which is why the later lookup of "x" has to find a file spelled
    // "x.REC".
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "b", "exact", "x"}));
    EXPECT_EQ(fControls.mGetListSelection(kList), 0);
    EXPECT_EQ(Room().mGetFileName(), "A");
    EXPECT_FALSE(fControls.fDisabled[tState_FilmRoom::kPlayButton]);
    EXPECT_EQ(fControls.fPosting.count(kList), 1u);
    Click(3);
    EXPECT_EQ(Room().mGetFileName(), "x");
    EXPECT_NE(Room().mGetDetails(), "") << "the upper-case extension is found";
}

TEST_F(FilmRoomTest, TheDetailsAreFiveLinesOfTheHeaderAndTheSize)
{
    // The race 0xFFFFFFFF must come out as -1, because the stored word is shown as a signed
    // number. The size line counts header and body: 124 + 76 = 200.
    fFolder.Write("drill.rec", FilmBytes(9, "Patrol Drill", "Drill Map", 4, 0xFFFFFFFFu, 76));
    Open();
    EXPECT_EQ(Room().mGetDetails(), "FilmDetail 0 title=Patrol Drill\n"
                                    "FilmDetail 1 missionmap=Drill Map\n"
                                    "FilmDetail 2 missiontype=MissionType 4=\n"
                                    "FilmDetail 3 racetype=RaceName -1=\n"
                                    "FilmDetail 4 filesize=200\n");
}

TEST_F(FilmRoomTest, SavingCopiesTheSelectedFilmUnderTheTypedNameAndSelectsIt)
{
    Film("drill.rec", "Patrol Drill", 3000);
    Film("zulu.rec");
    Open();
    Type("copy");
    Command(tState_FilmRoom::kSaveFile);
    Frame();
    EXPECT_EQ(nPlatform::ReadFileText(fFolder / "copy.rec"), nPlatform::ReadFileText(fFolder / "drill.rec"));
    // The new film sorts ahead of the one it was copied from, so the selection has to follow the
    // name "copy" to row 0 rather than keep a row number.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"copy", "drill", "zulu"}));
    EXPECT_EQ(Room().mGetSelectedIndex(), 0);
    EXPECT_EQ(Room().mGetFileName(), "copy");
    EXPECT_EQ(Room().mGetDialogMode(), 0);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"copy.rec", "drill.rec", "zulu.rec"})) << "no temporary left";
    // Under the selected film's own name nothing happens.
    Command(tState_FilmRoom::kSaveFile);
    Frame();
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Room().mGetDialogMode(), 0);
    // The log holds whole lines, so a count of zero for this exact text shows the question never
    // appeared.
    EXPECT_EQ(fUI.mCount("show OverwriteFile 0 640x480"), 0u);
}

TEST_F(FilmRoomTest, SavingUnderAnotherListedFilmAsksAndConfirmingKeepsOneRow)
{
    Film("drill.rec", "Patrol Drill", 500);
    Film("other.rec", "Other", 10);
    Open();
    // Typed with its extension, the name must still match the row "other" and must not create
    // "other.rec.rec".
    Type("other.rec");
    // With the focus in the edit, Enter saves at once; on the hidden focus it would need a typed
    // name.
    fControls.fFocus = tState_FilmRoom::kFileNameEdit;
    Key(kKeyEnter);
    Frame();
    EXPECT_EQ(Room().mGetDialogMode(), 1);
    EXPECT_EQ(fUI.mCount("show OverwriteFile 0 640x480"), 1u);
    EXPECT_EQ(fControls.mGetListSelection(kList), 0) << "the selected film stays selected";
    EXPECT_NE(nPlatform::ReadFileText(fFolder / "other.rec"), nPlatform::ReadFileText(fFolder / "drill.rec"));
    // A delete sent while the overwrite question is open must be dropped, not queued up behind it.
    Command(tState_FilmRoom::kDeleteFile);
    Frame();
    EXPECT_EQ(Room().mGetDialogMode(), 1) << "only the question's answers count";
    // Enter now answers the open question with yes instead of starting another save.
    Key(kKeyEnter);
    Frame();
    EXPECT_EQ(Room().mGetDialogMode(), 0);
    EXPECT_EQ(fUI.mCount("unload OverwriteFile"), 1u);
    EXPECT_EQ(nPlatform::ReadFileText(fFolder / "other.rec"), nPlatform::ReadFileText(fFolder / "drill.rec"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"drill", "other"}));
    EXPECT_EQ(Room().mGetFileName(), "other");
}

// Needs a folder that tells names apart by case, since "Drill.rec" and "drill.rec" must exist side
// by side at the end.
TEST_F(FilmRoomTest, AListedFilmIsReplacedUnderItsOwnSpellingAndANameOfOtherCaseIsANewFilm)
{
    Film("drill.rec", "Patrol Drill", 500);
    Film("gamma.REC", "Gamma", 10);
    Open();
    Type("gamma");
    Command(tState_FilmRoom::kSaveFile);
    Frame();
    ASSERT_EQ(Room().mGetDialogMode(), 1);
    Command(tState_FilmRoom::kConfirmOverwrite);
    Frame();
    // The target keeps the file name it has on disk: typing "gamma" replaces "gamma.REC" and adds
    // no "gamma.rec".
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"drill.rec", "gamma.REC"}));
    EXPECT_EQ(nPlatform::ReadFileText(fFolder / "gamma.REC"), nPlatform::ReadFileText(fFolder / "drill.rec"));
    // The save left "gamma" selected, so this click moves back to "drill" as the source of the
    // next copy.
    Click(0);
    Type("Drill");
    Command(tState_FilmRoom::kSaveFile);
    Frame();
    EXPECT_EQ(Room().mGetDialogMode(), 0) << "no film of that spelling";
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Drill.rec", "drill.rec", "gamma.REC"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"drill", "Drill", "gamma"})) << "equal names keep their order";
}

TEST_F(FilmRoomTest, EscapeCancelsTheOverwriteQuestionAndLeavesTheTarget)
{
    Film("drill.rec", "Patrol Drill", 500);
    Film("other.rec", "Other", 10);
    Open();
    // Taken before the question opens, so the comparison at the end covers the whole exchange.
    const std::string before = nPlatform::ReadFileText(fFolder / "other.rec");
    Type("other");
    Command(tState_FilmRoom::kSaveFile);
    Frame();
    Key(kKeyEscape);
    Frame();
    EXPECT_EQ(Room().mGetDialogMode(), 0);
    EXPECT_STREQ(Current(), "FilmRoom");
    EXPECT_EQ(nPlatform::ReadFileText(fFolder / "other.rec"), before);
}

TEST_F(FilmRoomTest, NamesThatAreNoPlainFileNameWriteNothing)
{
    Film("drill.rec");
    Open();
    const auto before = FolderNames();
    for (const std::string& name :
         {std::string("../escaped"), std::string("sub/x"), std::string("a\\b"), std::string(".hidden"),
          std::string("C:x"), std::string("line\nbreak"), std::string(65, 'n'), std::string("..")}) {
        // Each name is tried in the same open room, so a refusal must also leave the screen ready
        // for the next attempt.
        Type(name);
        Command(tState_FilmRoom::kSaveFile);
        Frame();
        EXPECT_EQ(Room().mGetDialogMode(), 0) << name;
    }
    EXPECT_EQ(FolderNames(), before);
    // The folder listing cannot show a file written one level up, so that place is checked
    // separately.
    EXPECT_FALSE(nPlatform::NameExists(fFolder.Path() + "/../escaped.rec"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"drill"}));
}

TEST_F(FilmRoomTest, AFailedCopyLeavesTheListTheSelectionAndTheTarget)
{
    Film("a.rec");
    Film("b.rec");
    // Creates a folder called "dir.rec", a name that is taken on disk but never appears as a film.
    fFolder.Write("dir.rec/inside", "x");
    Open();
    Click(1);
    // Removes the source behind the screen's back; the room still lists and selects "b" when the
    // copy starts.
    ASSERT_TRUE(nPlatform::RemoveName(fFolder / "b.rec"));
    Type("copy");
    Command(tState_FilmRoom::kSaveFile);
    Frame();
    EXPECT_FALSE(nPlatform::NameExists(fFolder / "copy.rec")) << "the source is gone";
    Type("dir");
    Command(tState_FilmRoom::kSaveFile);
    Frame();
    EXPECT_TRUE(nPlatform::IsFolder(fFolder / "dir.rec"));
    // "b" stays in the list although its file is gone: a failed copy neither rebuilds the rows nor
    // moves the selection.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(fControls.mGetListSelection(kList), 1);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"a.rec", "dir.rec"}));
}

TEST_F(FilmRoomTest, DeleteAsksThenRemovesTheSelectedFileAndSelectsTheRowAtItsIndex)
{
    Film("a.rec");
    Film("b.rec");
    Film("c.rec");
    Open();
    Click(1);
    Command(tState_FilmRoom::kDeleteFile);
    Frame();
    // Nothing is removed yet; the file goes only once the question is confirmed.
    EXPECT_EQ(Room().mGetDialogMode(), 2);
    Key(kKeyEscape);
    Frame();
    EXPECT_EQ(Room().mGetDialogMode(), 0);
    EXPECT_STREQ(Current(), "FilmRoom") << "Escape cancels the question and stays";
    EXPECT_EQ(Rows().size(), 3u);
    Command(tState_FilmRoom::kDeleteFile);
    Frame();
    Key(kKeyEnter);
    Frame();
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"a.rec", "c.rec"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "c"}));
    // With "b" gone from index 1, the next film moves up into that row, so the index stays and the
    // name becomes "c".
    EXPECT_EQ(Room().mGetSelectedIndex(), 1);
    EXPECT_EQ(Room().mGetFileName(), "c");
    // The film is not marked playable, so the attempt to play it leaves the room on screen.
    Click(1);  // a second click on the selected film plays it: not deleted
    // Both commands are handled by the single frame below, in order: the first opens the question
    // and the second answers it.
    Command(tState_FilmRoom::kDeleteFile);
    Command(tState_FilmRoom::kConfirmDelete);
    Frame();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Room().mGetSelectedIndex(), 0) << "the index lowered to the last row";
    // One unload for the question cancelled with Escape and one for each of the two confirmed
    // deletions.
    EXPECT_EQ(fUI.mCount("unload DeleteFile"), 3u);
}

TEST_F(FilmRoomTest, ASecondClickOnTheSelectedFilmPlaysIt)
{
    Film("a.rec");
    Film("b.rec");
    Open();
    // Opening selected row 0, so the first click here only moves the selection.
    Click(1);
    EXPECT_EQ(fAftermath.mCount("mission Gen_Playback.scr"), 0u);
    Click(1);
    EXPECT_EQ(fAftermath.mCount("mission Gen_Playback.scr"), 1u);
    // The slash binds tighter than the plus, so the path is joined first and then appended to
    // "play ".
    EXPECT_EQ(fAftermath.mCount("play " + fFolder / "b.rec"), 1u);
    Command(tState_FilmRoom::kPlayFile);
    Frame();
    EXPECT_EQ(fAftermath.mCount("play " + fFolder / "b.rec"), 2u);
}

// A film that plays pushes the battle screen over the film room, so that the film's map
// (which pushes the battle screen again and drops what was stacked) leaves the film room
// under it and the film's end returns there; one that does not play stays in the room.
TEST_F(FilmRoomTest, APlayedFilmPushesTheBattleScreenOverTheFilmRoom)
{
    // Stands in for the battle screen, which is looked up by this name, so it has to exist before
    // a film plays.
    tRecordingState battle{"tactical", &fLog};
    Film("a.rec");
    Film("b.rec");
    Open();
    // The depths expected below start here: playing adds one, the map's push makes it two,
    // dropping the stacked state brings it back to one, and the return to the room ends at this
    // value.
    const size_t depth = tGameStateMgr::GetStackDepth();
    Command(tState_FilmRoom::kPlayFile);
    Frame();
    EXPECT_STREQ(Current(), "FilmRoom") << "a film that does not play";
    fAftermath.fPlayable[fFolder / "a.rec"] = true;
    Command(tState_FilmRoom::kPlayFile);
    // Both play commands are queued before the frame, but the first one changes the screen. The
    // count of 2 is therefore the earlier failed attempt plus one, not three.
    Command(tState_FilmRoom::kPlayFile);
    Frame();
    ASSERT_STREQ(Current(), "tactical");
    EXPECT_EQ(fAftermath.mCount("play " + fFolder / "a.rec"), 2u) << "the second command waits for the next screen";
    // The film's map.
    ASSERT_TRUE(tGameStateMgr::PushStateByName("tactical"));
    tGameStateMgr::DropStackedState();
    EXPECT_EQ(tGameStateMgr::GetStackDepth(), depth + 1);
    EXPECT_STREQ(tGameStateMgr::GetStackedStateName(), "FilmRoom");
    // Returns to the film room already waiting in the stack instead of pushing it a second time,
    // which the depth check confirms.
    ASSERT_TRUE(tGameStateMgr::SwitchOrReturnTo(tGameStateMgr::FindStateByName("FilmRoom")));
    EXPECT_STREQ(Current(), "FilmRoom");
    EXPECT_EQ(tGameStateMgr::GetStackDepth(), depth);
}

TEST_F(FilmRoomTest, TheAutoFilmRadioSwitchesAutomaticFilming)
{
    // Set before opening, since the radio takes its first value from this switch.
    fAftermath.fAutoFilm = true;
    Open();
    EXPECT_EQ(fUI.mGetTemplateControlValue("FilmRoom", "AutoFilmRadio"), 2);
    fUI.mSetTemplateControlValue("FilmRoom", "AutoFilmRadio", 1);
    Command(tState_FilmRoom::kAutoFilm);
    Frame();
    EXPECT_FALSE(fAftermath.fAutoFilm);
    fUI.mSetTemplateControlValue("FilmRoom", "AutoFilmRadio", 2);
    Command(tState_FilmRoom::kAutoFilm);
    Frame();
    EXPECT_TRUE(fAftermath.fAutoFilm);
}

// Characters typed just before Return reach the name field in the UI step of the frame
// whose state step saw Return: the name is saved all the same, one frame later; a Return
// with nothing typed by then stays without effect.
TEST_F(FilmRoomTest, ReturnTypedRightAfterTheNameSavesIt)
{
    Film("a.rec");
    Open();
    // No name has been typed and the hidden focus holds the keys, so this frame saves nothing; the
    // name arrives before the next one and is then saved.
    Key(kKeyEnter);
    Frame();
    Type("copy");
    Frame();
    EXPECT_TRUE(nPlatform::NameExists(fFolder / "copy.rec"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "copy"}));
    EXPECT_EQ(fControls.fFocus, tState_FilmRoom::kHiddenFocus);
    // Two frames pass before "later" is typed, so the Return has lapsed by then.
    Key(kKeyEnter);
    Frame();
    Frame();
    Type("later");
    Frame();
    EXPECT_FALSE(nPlatform::NameExists(fFolder / "later.rec")) << "Return counts for the frame after it only";
}

TEST_F(FilmRoomTest, EnterSavesOnlyATypedNameOrOffTheHiddenFocusAndEscapeGoesBackReleasingEverything)
{
    Film("a.rec");
    Open();
    Key(kKeyEnter);
    // Return is looked at again in the frame after it, for characters typed with it.
    Frame();
    Frame();
    EXPECT_EQ(Rows().size(), 1u) << "the hidden focus holds the keys";
    EXPECT_EQ(fUI.mCount("show OverwriteFile 0 640x480"), 0u);
    Type("copy");
    // The focus is still on the hidden control, yet the save goes through because a name was
    // typed.
    Key(kKeyEnter);
    Frame();
    EXPECT_TRUE(nPlatform::NameExists(fFolder / "copy.rec")) << "a typed name is saved";
    EXPECT_EQ(fControls.fFocus, tState_FilmRoom::kHiddenFocus);
    Type("other");
    fControls.fFocus = tState_FilmRoom::kFileNameEdit;
    // The save above selected "copy" in row 1, so this click selects "a" and puts its name in the
    // edit. Enter then saves "a" under its own name, which does nothing.
    Click(0);
    Key(kKeyEnter);
    Frame();
    EXPECT_TRUE(nPlatform::NameExists(fFolder / "a.rec") && !nPlatform::NameExists(fFolder / "other.rec"))
        << "the selected film's name replaced the typed one";
    // With no question open, Escape leaves the room for the menu state, and the bindings and the
    // scene must go with it.
    Key(kKeyEscape);
    Frame();
    EXPECT_STREQ(Current(), "skirmish");
    EXPECT_TRUE(fUI.fBound.empty());
    EXPECT_TRUE(fControls.fBoundValues.empty());
    EXPECT_FALSE(fUI.mIsShown("FilmRoom"));
}

TEST_F(FilmRoomTest, ExitGameAsksAndOnlyItsAnswersCount)
{
    Film("a.rec");
    Open();
    Command(kCmdExitGame);
    Frame();
    EXPECT_TRUE(Room().mIsConfirmingExit());
    // The delete must be dropped while the exit question is open; otherwise the dialog mode would
    // end at 2 instead of 0.
    Command(tState_FilmRoom::kDeleteFile);
    Command(tState_FilmRoom::kCancelQuit);
    Frame();
    EXPECT_EQ(Room().mGetDialogMode(), 0);
    EXPECT_FALSE(Room().mIsConfirmingExit());
    // Request and answer are handled in one frame. Quitting unwinds to that frame, so the test
    // carries on and can see the shutdown flag.
    Command(kCmdExitGame);
    Command(tState_FilmRoom::kConfirmQuit);
    Frame();
    EXPECT_TRUE(tGameStateMgr::IsShuttingDown());
}

}  // namespace nFilmRoomTest
