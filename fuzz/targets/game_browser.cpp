// The game browser over arbitrary enumeration answers: each step the transport answers
// a search with games of any name, counts and data (or fails it), the screen rebuilds
// its four columns, and a step may click a row of any column or refresh at once. The
// four columns keep one row per listed game and one selection, only games of a mission
// the catalogue knows are listed, and the details name only what the catalogue gives.
#include "NetScreenRig.h"
#include "app/GameStateMgr.h"
#include "missions/MissionCatalogue.h"
#include "states/GameBrowser.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using tState_Namespace_GameBrowser::tState_GameBrowser;

constexpr const char* kKnownScript = "Known.scr";

// The catalogue knows one mission, with two maps.
class tKnownMissionGame : public tFrontEndGame {
public:
    std::string mGetVersionString() override { return {}; }
    bool mIsAutoRun() override { return false; }
    bool mIsMultiPlayer() override { return false; }
    void mLoadMissionScriptShipList() override {}
    void mLoadMissionList() override {}
    std::vector<tFrontEndMission> mMissionsFor(int32_t, int32_t) override { return {}; }
    std::optional<tFrontEndMission> mSelectMission(int32_t, int32_t, int32_t) override { return std::nullopt; }
    void mSetGameType(int32_t) override {}
    int32_t mGetCurrentYear() override { return 0; }
    int32_t mStartGame(const std::string&, bool, int32_t) override { return -1; }
    std::optional<tFrontEndMission> mFindMissionByHash(uint16_t id) override
    {
        if (id != MissionNameHash(kKnownScript))
            return std::nullopt;
        tFrontEndMission mission;
        mission.fName = "Known";
        mission.fScriptName = kKnownScript;
        mission.fDescription = "Intro<Brief";
        for (int32_t size : {6, 9}) {
            tMissionMapDescription map;
            map.fWidth = map.fHeight = size;
            map.fObjects.resize(2);
            mission.fMaps.push_back(map);
        }
        return mission;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader in(data, size);
    tKnownMissionGame game;
    nFuzz::tNetScreenRig rig(game, {"IP"});
    nScreenTest::tQuietControls& controls = rig.fControls;
    nNetControlTest::tCountingNet& transport = rig.fTransport;
    tNetControl& net = rig.fNet;
    tState_GameBrowser& screen = tState_GameBrowser::Instance();
    screen.Enter();
    for (int32_t step = 0; step < 8 && !in.Empty(); ++step) {
        const uint8_t kind = in.U8();
        transport.fSessions.clear();
        const uint8_t count = in.U8() % 6;
        for (uint8_t i = 0; i < count; ++i)
            transport.fSessions.push_back(nFuzz::ReadSession(in, MissionNameHash(kKnownScript)));
        const bool failing = kind % 7 == 0;
        if (failing)
            transport.Script("EnumSessions", kNetNoSessionGuid);
        screen.RefreshList((kind & 0x10) != 0);
        if (failing) {
            net.mSelectConnection(tNetControl::kConnectionIP);
            continue;
        }
        const std::vector<std::string>& names = controls.fLists[tState_GameBrowser::kNameColumn];
        std::size_t known = 0;
        for (const tNetSessionBase& session : transport.fSessions) {
            const tNetControl::tSessionParams params = tNetControl::tSessionParams::Read(session.fUserData.data());
            known += session.fUserDataLength >= tNetControl::tSessionParams::kSize &&
                     params.fScenarioId == MissionNameHash(kKnownScript);
        }
        if (names.size() != known)
            nFuzz::Fail("a listed game that names no known mission, or a known one left out");
        for (int32_t column : tState_GameBrowser::kColumns)
            if (controls.fLists[column].size() != names.size())
                nFuzz::Fail("columns of different lengths");
        if (kind % 3 == 1 && !names.empty()) {
            const int32_t column = tState_GameBrowser::kColumns[in.U8() % 4];
            controls.mSelectListRow(column, static_cast<int32_t>(in.U8() % names.size()));
            tGameEvent pick;
            pick.fType = tState_GameBrowser::kListPick;
            pick.fData[0] = static_cast<uint32_t>(column);
            tGameStateMgr::QueueEvent(pick);
            screen.Update();
        }
        screen.ShowDetails();
        if (!screen.mTitle().empty() && screen.mTitle() != "~F:Sans12~Known")
            nFuzz::Fail("a title the catalogue does not give");
        nFuzz::Observe(screen.mDetails());
        nFuzz::Observe(static_cast<uint64_t>(screen.mMap().mGetMapWidth()));
    }
    screen.Exit();
    tGameEvent left;
    while (tGameStateMgr::GetNextEvent(left)) {}
    return 0;
}
