// The program's bindings of the session: a player's poll is answered while the lobby is
// the current state, and the network control's local checksums come from the program's
// script manager and model manager.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "app/GameState.h"
#include "app/GameStateMgr.h"
#include "fx/ModelMgr.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "network/session/SessionPlayerList.h"
#include "network/session/SessionProgram.h"
#include "network/transport/LoopbackNet.h"
#include "network/transport/NetClock.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace nSessionProgramBindingsTest {
namespace {

// Keeps the pointer and not a copy of the name, so the text must outlive the state; the tests pass
// string literals.
class tNamedState : public tGameState {
public:
    explicit tNamedState(const char* name) : fName(name) {}
    const char* GetName() const override { return fName; }

private:
    const char* fName;
};

// The program's network control on end 1 of a loopback pair whose end 2 is in the
// session too; the control is given back its own transport afterwards.
class ProgramBindings : public ::testing::Test {
protected:
    // Both ends are in the session before the program's control is opened on the host end, and the
    // player list is refreshed last so that it is built from both. The state manager is reset
    // first, so a test starts with no current state.
    ProgramBindings()
    {
        tGameStateMgr::ResetForTesting();
        EXPECT_EQ(fHost->mSelectConnection("IP"), kNetOk);
        EXPECT_EQ(fHost->mCreateSession("s", 0, "", 6, nullptr, 0), kNetOk);
        EXPECT_EQ(fGuest->mSelectConnection("IP"), kNetOk);
        EXPECT_EQ(fGuest->mJoinSession(nullptr, 0, ""), kNetOk);
        NetControl().mOpenSession(*fHost, tNetControl::kConnectionIP);
        NetControl().SetFastLink(1);
        NetControl().RefreshPlayerList();
    }
    // The program's control outlives the fixture, while its transport belongs to fHub. The session
    // is therefore closed while that transport still exists, and the control lets go of it before
    // the members are destroyed.
    ~ProgramBindings() override
    {
        NetControl().mCloseSession();
        NetControl().mSetTransport(nullptr);
        tGameStateMgr::ResetForTesting();
    }

    // The player information the guest received, as "player: spec/script/model".
    std::vector<std::string> InfoReceived()
    {
        // An answer is only queued by the control, so it is polled once before the guest's end is
        // read.
        NetControl().mPollNetwork();
        std::vector<std::string> seen;
        for (;;) {
            std::vector<uint8_t> buffer(tNetControl::kBufferSize);
            int32_t to = 0;
            uint32_t from = 0;
            uint32_t size = 0;
            EXPECT_EQ(fGuest->mReceive(0, 0, to, from, buffer.data(), static_cast<uint32_t>(buffer.size()), size),
                      kNetOk);
            // A size of 0 means that nothing more is waiting. Reading up to this point empties the
            // guest's end, so the next call sees only what was sent after this one.
            if (size == 0)
                return seen;
            tNetFrameSplitter splitter{std::span<const uint8_t>(buffer.data(), size)};
            tNetFrame frame;
            // One received buffer may hold several frames; those of other kinds are passed over
            // and do not end the search.
            while (splitter.mNext(frame) == tNetFrameSplitter::tNext::kFrame) {
                if (frame.fHeader.mId() != tNetMsgId::kPlayerInfo)
                    continue;
                tNetMsg_kPlayerInfo info;
                tNetMsg::mStreamIn(info, frame.fBody.data(), frame.fBody.size());
                seen.push_back(std::to_string(info.fPlayerId) + ": " + std::to_string(info.fSpecChecksum) + "/" +
                               std::to_string(info.fScriptChecksum) + "/" + std::to_string(info.fModelSizeChecksum));
            }
        }
    }

    // Members are made in the order they are declared: the hub is built from the clock, and both
    // ends come from the hub.
    tSteppingNetClock fClock;
    tLoopbackHub fHub{fClock, 0, "IP"};
    tLoopbackNet* fHost = fHub.mAddEnd();
    tLoopbackNet* fGuest = fHub.mAddEnd();
};

// Polls three times: with no current state, in the lobby, and in another state. Only the second
// may send anything, and its checksums 11, 22 and 33 must arrive under player 1 as "1: 11/22/33".
TEST_F(ProgramBindings, APollIsAnsweredWithTheLocalEntryWhileTheLobbyIsCurrent)
{
    tNamedState lobby("multiplayer");
    tNamedState other("GameBrowser");
    NetControl().SetPlayerChecksums(1, 11, 22, 33, false);
    EXPECT_FALSE(IsLobbyCurrent());
    ProgramSessionPlayers().mAnswerPolling(2);
    EXPECT_TRUE(InfoReceived().empty());

    ASSERT_TRUE(tGameStateMgr::SwitchState(&lobby));
    EXPECT_TRUE(IsLobbyCurrent());
    ProgramSessionPlayers().mAnswerPolling(2);
    EXPECT_EQ(InfoReceived(), std::vector<std::string>{"1: 11/22/33"});

    ASSERT_TRUE(tGameStateMgr::SwitchState(&other));
    EXPECT_FALSE(IsLobbyCurrent());
    ProgramSessionPlayers().mAnswerPolling(2);
    EXPECT_TRUE(InfoReceived().empty());
}

TEST(ProgramChecksums, TheScriptAndModelSizeChecksumsAreThePrograms)
{
    nPlatform::tTestFolder folder;
    folder.Write("assets/models/model.siz", "vff 12.5\nvca 30\n");
    const std::string root = GetCRTFileRoot();
    SetCRTFileRootForTesting(folder.Path());
    // The model manager is shared by the whole process, so it is reset to make it take its sizes
    // from the test folder.
    gModelMgr.mReset();
    tModelMgr fresh;
    // A second manager reads the same table to give the expected value. It must differ from 0,
    // because 0 is also what an unbound control reports and the check after binding would then
    // prove nothing.
    const uint32_t expected = fresh.GetModelSizeCrc();
    ASSERT_NE(expected, 0u);

    tNetControl net;
    EXPECT_EQ(net.mLocalModelSizeChecksum(), 0u);
    EXPECT_EQ(net.mLocalScriptChecksum(), 0u);
    BindProgramChecksums(net);
    EXPECT_EQ(net.mLocalModelSizeChecksum(), expected);
    EXPECT_EQ(net.mLocalScriptChecksum(), ProgramScriptManager().GetScriptFileCRC());
    // Reset once more, so that the sizes of the test folder do not stay behind for whatever runs
    // next in this process.
    gModelMgr.mReset();
    SetCRTFileRootForTesting(root);
}

}  // namespace
}  // namespace nSessionProgramBindingsTest
