// The tutorial selector over an arbitrary catalogue: entries with any names, race masks,
// sort keys, scores and descriptions (texts with and without '<'), then steps: a row
// selection (any row, in and outside the lists), "StartTutorial" and a fresh Enter.
// The three columns must always be equally long, one row selected in all three or none,
// "RaceLogo" within 0 to 11 and the details either both empty or font-prefixed.
#include "FuzzSupport.h"
#include "app/GameStateMgr.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "states/TutorialSelector.h"
#include "states/testing/QuietScreenServices.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using tState_Namespace_TutorialSelector::tState_TutorialSelector;

// Game services for the selector with fixed answers, apart from the catalogue: mMissionsFor
// ignores its arguments and returns a copy of fMissions, so the target changes what the selector
// can list by assigning that field between one Enter and the next.
class tListGame : public tFrontEndGame {
public:
    std::string mGetVersionString() override { return "v"; }
    bool mIsAutoRun() override { return false; }
    bool mIsMultiPlayer() override { return false; }
    void mLoadMissionScriptShipList() override {}
    void mLoadMissionList() override {}
    std::vector<tFrontEndMission> mMissionsFor(int32_t, int32_t) override { return fMissions; }
    std::optional<tFrontEndMission> mSelectMission(int32_t, int32_t, int32_t) override { return std::nullopt; }
    void mSetGameType(int32_t) override {}
    int32_t mGetCurrentYear() override { return 0; }
    int32_t mStartGame(const std::string& name, bool, int32_t) override
    {
        nFuzz::Observe(name.size());
        return 0;
    }
    std::vector<tFrontEndMission> fMissions;
};

std::vector<tFrontEndMission> ReadMissions(nFuzz::tReader& in)
{
    std::vector<tFrontEndMission> missions;
    const uint8_t count = in.U8();
    // The count byte is only an upper bound: a count of 200 over input that runs out during the
    // third entry gives three missions.
    for (uint8_t i = 0; i < count && !in.Empty(); ++i) {
        tFrontEndMission mission;
        mission.fName = in.Text();
        mission.fDescription = in.Text(200);
        mission.fRaceMask = in.U32();
        mission.fType = 2;
        // The cast lets negative keys occur: 0xFFFFFFFF becomes -1. The score below is read the
        // same way.
        mission.fSortKey = static_cast<int32_t>(in.U32());
        // Entries with equal sort keys therefore share their key too, so the selector also meets
        // duplicate keys.
        mission.fKey = mission.fSortKey;
        mission.fScore = static_cast<int32_t>(in.U32());
        missions.push_back(std::move(mission));
    }
    return missions;
}

// Compares what the selector left in the controls with its own state, taking the name column as
// the reference for the other two. It runs after the first Enter and after every step, so a
// mismatch is caught at the step that caused it.
void Check(nScreenTest::tQuietControls& controls)
{
    const int32_t name = tState_TutorialSelector::kNameList;
    const int32_t empire = tState_TutorialSelector::kEmpireList;
    const int32_t score = tState_TutorialSelector::kScoreList;
    const size_t rows = controls.fLists[name].size();
    if (controls.fLists[empire].size() != rows || controls.fLists[score].size() != rows)
        nFuzz::Fail("the three columns differ in length");
    if (tState_TutorialSelector::Instance().mGetTutorials().size() != rows)
        nFuzz::Fail("the tutorials and the lists differ in length");
    const int32_t selected = controls.mGetListSelection(name);
    if (controls.mGetListSelection(empire) != selected || controls.mGetListSelection(score) != selected)
        nFuzz::Fail("the columns show different rows");
    const int32_t logo = tState_TutorialSelector::Instance().mGetRaceLogo().mGetValue();
    if (logo < 0 || logo > 11)
        nFuzz::Fail("a race logo outside the table");
    const std::string& title = controls.fTexts["TutorialDetailsTitle"];
    const std::string& details = controls.fTexts["TutorialDetails"];
    // Searching backwards from position 0 can match only at the start, so this rfind is a prefix
    // test on the title.
    if (title.empty() != details.empty() || (!title.empty() && title.rfind("~F:Sans12~", 0) != 0))
        nFuzz::Fail("details without their fonts");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader in(data, size);
    nScreenTest::tQuietUI ui;
    nScreenTest::tQuietControls controls;
    nScreenTest::tQuietPlayer player;
    tListGame game;
    SetScreenUI(&ui);
    SetScreenControls(&controls);
    SetFrontEndPlayer(&player);
    SetFrontEndGame(&game);
    // Filled before Enter, so that the first Check already sees the fuzzed catalogue.
    game.fMissions = ReadMissions(in);
    tState_TutorialSelector& selector = tState_TutorialSelector::Instance();
    selector.Enter();
    Check(controls);
    // Each step uses at least its choice byte, and the cap of 32 bounds the work for long inputs.
    // A choice byte of 7 gives 7 % 3 = 1, the start event.
    for (int32_t step = 0; step < 32 && !in.Empty(); ++step) {
        tGameEvent event;
        switch (in.U8() % 3) {
        case 0:
            event.fType = tState_TutorialSelector::kListSelectionChanged;
            // The full 32-bit value is passed on, so rows far beyond any list are tried.
            event.fData[1] = in.U32();
            tGameStateMgr::QueueEvent(event);
            selector.Update();
            break;
        case 1:
            event.fType = 0x10010;
            tGameStateMgr::QueueEvent(event);
            selector.Update();
            break;
        default:
            // The selector leaves before its catalogue is replaced, and the next Check shows
            // whether anything from the old lists survived into the new ones.
            selector.Exit();
            game.fMissions = ReadMissions(in);
            selector.Enter();
            break;
        }
        Check(controls);
    }
    selector.Exit();
    // The selector is a single instance that outlives this call, so its state is reset to keep one
    // input from affecting the next.
    selector.mResetForTesting();
    // The four services are locals of this function; their pointers are cleared last, after Exit
    // and the reset, and before the objects go out of scope.
    SetScreenUI(nullptr);
    SetScreenControls(nullptr);
    SetFrontEndPlayer(nullptr);
    SetFrontEndGame(nullptr);
    return 0;
}
