// The session list over arbitrary enumeration answers: each step the transport answers
// a search with sessions of any name, counts and data (or fails it), and the screen
// rebuilds its rows and its information text; a step may also pick a row. Every
// session gets one row that starts with its name, the remembered session is one of
// those found (or none), and the information text names only what the local catalogue
// and the string table give; the map area shows one of the mission's maps or none.
#include "NetScreenRig.h"
#include "states/IPandIPX.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using tState_Namespace_IPandIPX::tState_IPandIPX;

// The catalogue knows the mission of identifier 7 with two maps, 6 and 8 cells a side.
constexpr uint16_t kKnownScenario = 7;

tMissionMapDescription Map(const char* name, int32_t side)
{
    tMissionMapDescription map;
    map.fName = name;
    map.fWidth = map.fHeight = side;
    return map;
}

class tOneMissionGame : public tFrontEndGame {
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
    std::optional<tFrontEndScenario> mFindScenario(uint16_t id) override
    {
        if (id != kKnownScenario)
            return std::nullopt;
        return tFrontEndScenario{"Patrol", {"Nebula", "Belt"}, {Map("Nebula", 6), Map("Belt", 8)}};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader in(data, size);
    tOneMissionGame game;
    nFuzz::tNetScreenRig rig(game);
    nScreenTest::tQuietControls& controls = rig.fControls;
    nNetControlTest::tCountingNet& transport = rig.fTransport;
    tNetControl& net = rig.fNet;
    tState_IPandIPX& screen = tState_IPandIPX::Instance();
    screen.Enter();
    for (int32_t step = 0; step < 8 && !in.Empty(); ++step) {
        const uint8_t kind = in.U8();
        transport.fSessions.clear();
        const uint8_t count = in.U8() % 6;
        for (uint8_t i = 0; i < count; ++i)
            transport.fSessions.push_back(nFuzz::ReadSession(in, kKnownScenario));
        if (kind % 7 == 0)
            transport.Script("EnumSessions", kNetNoSessionGuid);
        if (kind % 3 == 1)
            controls.mSelectListRow(tState_IPandIPX::kSessionList, in.U8() % 8);
        screen.RefreshSessionList((kind & 0x10) != 0);
        const std::vector<std::string>& rows = controls.fLists[tState_IPandIPX::kSessionList];
        if (kind % 7 == 0) {
            if (!rows.empty())
                nFuzz::Fail("rows after a failed search");
            net.mSelectConnection(tNetControl::kConnectionIP);
            continue;
        }
        if (rows.size() != transport.fSessions.size())
            nFuzz::Fail("a session without its one row");
        bool known = screen.mRemembered().empty();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string name = std::string(transport.fSessions[i].fName).substr(0, tNetControl::kMaxSessionName);
            if (rows[i].compare(0, name.size(), name) != 0)
                nFuzz::Fail("a row that does not start with its session's name");
            known = known || screen.mRemembered() == name;
        }
        if (!known)
            nFuzz::Fail("a remembered session that was not found");
        screen.ShowSessionInfo(nullptr);
        nFuzz::Observe(screen.mInfo());
        const tMapDisplay& map = screen.mGetMapDisplay();
        if (map.mGetMode() == 1 && map.mGetMapWidth() != 6 && map.mGetMapWidth() != 8)
            nFuzz::Fail("a map the mission does not have");
    }
    screen.Exit();
    return 0;
}
