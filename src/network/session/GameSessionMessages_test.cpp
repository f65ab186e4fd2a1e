/*
 * Feeds single messages into a fresh session and checks what comes out: calls logged by the
 * recording seams, chat lines, the refusal count, and the state of the entity manager and the
 * clock. A queued or delivered message has no effect until DispatchNetMessages runs, so each test
 * sets up state, sends, dispatches and only then looks. With tSessionSetup(true) this machine is
 * player 2 under host 1 and Deliver picks the sender; without it the machine hosts and queues its
 * own messages. The two table tests hold their sends as closures, because the session they act on
 * is made anew for each row. Take() empties the seams' log, while fLines keeps growing through a
 * test.
 */
#include "entity/binding/EntityNeighbours.h"
#include "entity/core/Entity.h"
#include "entity/core/PhysicalEntity.h"
#include "network/NetFilm.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "network/session/testing/SessionTestSupport.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using nSessionTest::tSessionSetup;
using I = tNetMsgId;

namespace {

// A frame of the id from a sender whose body names the player (where the body has one).
using tSend = std::function<void(tSessionSetup&, int32_t from, int32_t bodyPlayer)>;

// Binds an id and a body now and leaves the session, the sender and the named player for later, so
// a table can be written before any session exists.
template <class tBody>
tSend Sends(uint8_t id, tBody body)
{
    // The closure is mutable because it writes the player into its own copy of the body; the body
    // passed in by the table stays as it was.
    return [id, body](tSessionSetup& s, int32_t from, int32_t bodyPlayer) mutable {
        // The test is made at compile time for each body type. A body without fPlayerId is sent
        // unchanged and bodyPlayer is ignored.
        if constexpr (requires { body.fPlayerId; })
            body.fPlayerId = bodyPlayer;
        s.Deliver(from, id, body);
    };
}

// One row: what is sent, who sends it, which player the body names, and the exact seam log
// expected afterwards, in order. An empty fLog means that no seam may be called.
struct tCase {
    const char* fName;
    tSend fSend;
    int32_t fFrom;
    int32_t fBodyPlayer;
    std::vector<std::string> fLog;
};

// The values 1 to 9 differ from field to field, so two swapped fields show up in the log: limit 6
// must give "limit 3 6" and the fleet values 4 and 5 "fleet 3 4 5". The three flags are all 1 and
// cannot be told apart this way.
tNetMsg_kPlayerInfo Info()
{
    tNetMsg_kPlayerInfo info;
    info.fTeam = 1, info.fTag = 2, info.fRace = 3, info.fFleetValue1 = 4, info.fFleetValue2 = 5, info.fReady = 1;
    info.fFleetPointLimit = 6, info.fSpecChecksum = 7, info.fScriptChecksum = 8, info.fModelSizeChecksum = 9;
    info.fOptionFlag = 1, info.fCheckRequest = 1;
    return info;
}

// Sent under two ids with the same content. Only the id decides the last number of the checksums
// entry: 0 for kSetPlayerRace, 1 for kSetPlayerRaceCompareData.
tNetMsg_kSetPlayerRace Race()
{
    tNetMsg_kSetPlayerRace race;
    race.fRace = 4, race.fSpecChecksum = 10, race.fScriptChecksum = 11, race.fModelSizeChecksum = 12;
    return race;
}

// Local player 2 on a loopback pair that player 1 hosts; player 3 is a third machine.
TEST(GameSessionMessages, EachSessionIdReachesItsPartFromItsSender)
{
    tNetMsg_kSetPlayerReady ready;
    ready.fReady = 1;
    tNetMsg_kSetPlayerTeam team;
    team.fTeam = 4;
    tNetMsg_kSetPlayerTag tag;
    tag.fTag = 5;
    tNetMsg_kSetPlayerFleetInfo fleet;
    fleet.fFleetValue1 = 7, fleet.fFleetValue2 = 8;
    tNetMsg_kSetPlayerBPVLimit limit;
    limit.fFleetPointLimit = 900;
    tNetMsg_kRejectPlayer reject;
    reject.fReasonKey = tString("VersionMismatch");
    tNetMsg_kSelectMap map;
    // Rows with 3 and 3 are a player speaking for itself; rows with 1 and 3 are the host speaking
    // for another player. One kPlayerInfo fans out into eight seam calls, and their order is part
    // of the expectation. The ship id body is merely borrowed for the physical entity and mission
    // map rows, whose log holds no value from it.
    const std::vector<tCase> cases = {
        {"physical", Sends(I::kCreatePhysicalEntity, tNetMsg_kSetPlayerShipID{}), 1, 0, {"physical"}},
        {"ready", Sends(I::kSetPlayerReady, ready), 3, 3, {"ready 3 1"}},
        {"team", Sends(I::kSetPlayerTeam, team), 3, 3, {"team 3 4"}},
        {"tag", Sends(I::kSetPlayerTag, tag), 3, 3, {"tag 3 5"}},
        {"fleet", Sends(I::kSetPlayerFleetInfo, fleet), 3, 3, {"fleet 3 7 8"}},
        {"info from its player",
         Sends(I::kPlayerInfo, Info()),
         3,
         3,
         {"team 3 1", "tag 3 2", "race 3 3", "ready 3 1", "limit 3 6", "fleet 3 4 5", "checksums 3 7 8 9 1",
          "option 3 1"}},
        {"info of another from the host",
         Sends(I::kPlayerInfo, tNetMsg_kPlayerInfo{}),
         1,
         3,
         {"team 3 0", "tag 3 0", "race 3 0", "ready 3 0", "limit 3 0", "fleet 3 0 0", "checksums 3 0 0 0 0",
          "option 3 0"}},
        {"race", Sends(I::kSetPlayerRace, Race()), 3, 3, {"race 3 4", "checksums 3 10 11 12 0"}},
        {"race compared", Sends(I::kSetPlayerRaceCompareData, Race()), 3, 3, {"race 3 4", "checksums 3 10 11 12 1"}},
        {"limit", Sends(I::kSetPlayerBPVLimit, limit), 1, 3, {"limit 3 900"}},
        {"reject", Sends(I::kRejectPlayer, reject), 1, 0, {"reject VersionMismatch"}},
        {"polling", Sends(I::kReadyPolling, tNetMsg_kReadyPolling{}), 3, 3, {"polling 3"}},
        {"mission map", Sends(I::kCreateMissionMap, tNetMsg_kSetPlayerShipID{}), 1, 0, {"missionmap"}},
        {"select map", Sends(I::kSelectMap, map), 1, 0, {"selectmap"}},
        // Only the host takes a drop-in: this machine is not the host.
        {"drop-in elsewhere", Sends(I::kSendMapInfo, tNetMsg_kSendDropInPlayerInfo{}), 3, 3, {}},
    };
    for (const tCase& c : cases) {
        tSessionSetup s(true);
        c.fSend(s, c.fFrom, c.fBodyPlayer);
        s.fSession->DispatchNetMessages();
        EXPECT_EQ(s.fSeams.Take(), c.fLog) << c.fName;
        // Needed beside the log check: the drop-in row expects an empty log, and only a count of 0
        // shows that its sender was accepted and the message then left alone.
        EXPECT_EQ(s.fSession->Refused(), 0u) << c.fName;
    }
}

// Each row breaks the sender rule of its id: player 3 sends what is not its to send, or names a
// player other than itself. Id 17 is refused even from host 1. The rows are named by id, so a
// failure tells which rule gave way.
TEST(GameSessionMessages, EveryRuledIdFromARefusedSenderIsDropped)
{
    tNetMsg_kCreateShipFromSpec ship;
    ship.fEntityID = 5;  // in the host's block, sent by player 3
    tNetMsg_kChangeHost change;
    // Player 3 sends this change but is neither the old host nor the new one.
    change.fOldHost = 1, change.fNewHost = 2;
    tNetMsg_kSetPlayerShipID shipId;
    // Any value but -1 serves, since the check below expects the player's ship id to still be -1.
    shipId.fShipId = 5;
    tNetMsg_kSessionChat chat;
    chat.fText = tString("forged");
    const std::vector<tCase> cases = {
        {"9", Sends(I::kCreatePhysicalEntity, shipId), 3, 0, {}},
        {"12", Sends(I::kCreateShipFromSpec, ship), 3, 0, {}},
        {"17", Sends(I::kEndGame, shipId), 1, 0, {}},
        {"30", Sends(I::kSetGameSpeed, tNetMsg_kSetGameSpeed{}), 3, 0, {}},
        {"31", Sends(I::kSetTurnAndFireSpeed, tNetMsg_kSetTurningAndFiringSpeed{}), 3, 0, {}},
        {"39", Sends(I::kSelectMap, tNetMsg_kSelectMap{}), 3, 0, {}},
        {"40", Sends(I::kSetPlayerReady, tNetMsg_kSetPlayerReady{}), 3, 1, {}},
        {"42", Sends(I::kSetPlayerTeam, tNetMsg_kSetPlayerTeam{}), 3, 1, {}},
        {"43", Sends(I::kSetPlayerTag, tNetMsg_kSetPlayerTag{}), 3, 1, {}},
        {"45", Sends(I::kSetPlayerFleetInfo, tNetMsg_kSetPlayerFleetInfo{}), 3, 1, {}},
        {"46", Sends(I::kPlayerInfo, tNetMsg_kPlayerInfo{}), 3, 4, {}},
        {"47", Sends(I::kSessionChat, chat), 3, 1, {}},
        {"48", Sends(I::kReadyToStart, tNetMsg_kReadyToStart{}), 3, 1, {}},
        {"49", Sends(I::kRejectPlayer, tNetMsg_kRejectPlayer{}), 3, 0, {}},
        {"51", Sends(I::kSetPlayerRace, tNetMsg_kSetPlayerRace{}), 3, 1, {}},
        {"52", Sends(I::kSetPlayerRaceCompareData, tNetMsg_kSetPlayerRace{}), 3, 1, {}},
        {"53", Sends(I::kSetPlayerBPVLimit, tNetMsg_kSetPlayerBPVLimit{}), 3, 1, {}},
        {"54", Sends(I::kChangeHost, change), 3, 0, {}},
        {"56", Sends(I::kReadyPolling, tNetMsg_kReadyPolling{}), 3, 1, {}},
        {"59", Sends(I::kCreateMissionMap, shipId), 3, 0, {}},
        {"60", Sends(I::kSetPlayerShipID, shipId), 3, 0, {}},
        {"80", Sends(I::kSendMapInfo, tNetMsg_kSendDropInPlayerInfo{}), 3, 1, {}},
        {"104", Sends(I::kStartSignal, shipId), 3, 0, {}},
    };
    for (const tCase& c : cases) {
        tSessionSetup s(true);
        // Started and holding creations, the session would show a frame that slipped through: a
        // ship creation would raise the pending count, and a map selection would end the hold.
        s.fSession->SetGameStarted(true);
        s.fSession->SetDeferShipCreation(true);
        c.fSend(s, c.fFrom, c.fBodyPlayer);
        s.fSession->DispatchNetMessages();
        EXPECT_EQ(s.fSession->Refused(), 1u) << c.fName;
        // All checks run for all rows, though each matters to a few: the pending count to 12, the
        // hold to 39, the claimed host block to 54, the player's ship id to 60, the start signal
        // to 104.
        EXPECT_EQ(s.fSeams.Take(), c.fLog) << c.fName;
        EXPECT_TRUE(s.fSeams.fLines.empty()) << c.fName;
        EXPECT_EQ(s.fSession->PendingShipCreations(), 0u) << c.fName;
        EXPECT_TRUE(s.fSession->DeferShipCreation()) << c.fName;
        EXPECT_EQ(s.fSession->ReadyCount(), 0) << c.fName;
        EXPECT_FALSE(s.fSession->StartReceived()) << c.fName;
        EXPECT_FALSE(s.fEntities.HostBlockClaimed()) << c.fName;
        EXPECT_EQ(s.fEntities.GetPlayerShipID(), -1) << c.fName;
        EXPECT_EQ(s.fGameClock.GetTurnRate(), 1.0f) << c.fName;
    }
}

// Counterpart of the "drop-in elsewhere" row: the same id reaches the seam here because this
// machine is the host.
TEST(GameSessionMessages, TheHostTakesADropIn)
{
    tSessionSetup s;
    tNetMsg_kSendDropInPlayerInfo dropIn;
    dropIn.fPlayerId = 1;
    s.fNet.QueueMsg(dropIn, I::kSendMapInfo, -1, -1.0);
    s.fSession->DispatchNetMessages();
    EXPECT_EQ(s.fSeams.Take(), std::vector<std::string>{"dropin 1"});
}

TEST(GameSessionMessages, ShipCreationsWaitForTheMapAndRunBeforeTheNextFrame)
{
    tSessionSetup s;
    s.fSession->SetDeferShipCreation(true);
    tNetMsg_kCreateShipFromSpec ship;
    ship.fEntityID = 1030;
    // The same creation is queued twice with one entity id; the pending count of 2 shows that
    // duplicates are held separately and not merged.
    s.fNet.QueueMsg(ship, I::kCreateShipFromSpec, -1, -1.0);
    s.fNet.QueueMsg(ship, I::kCreateShipFromSpec, -1, -1.0);
    s.fSession->DispatchNetMessages();
    EXPECT_EQ(s.fSession->PendingShipCreations(), 2u);
    s.fNet.QueueMsg(tNetMsg_kSelectMap{}, I::kSelectMap, -1, -1.0);
    s.fSession->DispatchNetMessages();
    EXPECT_FALSE(s.fSession->DeferShipCreation());
    // Held until a message follows the map in a dispatch.
    EXPECT_EQ(s.fSession->PendingShipCreations(), 2u);
    // An unrelated message does as the trigger. The held creations are taken out first, and the
    // turn rate of 2 then shows that the trigger itself ran too.
    tNetMsg_kSetTurningAndFiringSpeed rates;
    rates.fTurnRate = 2.0f;
    rates.fChargeRate = 1.0f;
    s.fNet.QueueMsg(rates, I::kSetTurnAndFireSpeed, -1, -1.0);
    s.fSession->DispatchNetMessages();
    EXPECT_EQ(s.fSession->PendingShipCreations(), 0u);
    EXPECT_EQ(s.fGameClock.GetTurnRate(), 2.0f);
}

TEST(GameSessionMessages, ChatLeadsWithTheSendersNameUnlessPlain)
{
    for (const bool plain : {false, true}) {
        tSessionSetup s;
        s.fSeams.fNames = {"Kara"};
        tNetMsg_kSessionChat chat;
        chat.fPlayerId = 1;
        chat.fPlain = plain ? 1 : 0;
        // A colour code, not the colour drawn: it comes out as 0xFF9C6300 in both runs, so fPlain
        // changes the text alone.
        chat.fColour = 0x4D80;
        chat.fText = tString("hello");
        s.fNet.QueueMsg(chat, I::kSessionChat, -1, -1.0);
        s.fSession->DispatchNetMessages();
        const std::string line = plain ? "hello" : "Kara : hello";
        ASSERT_EQ(s.fSeams.fLines.size(), 1u);
        EXPECT_EQ(s.fSeams.fLines[0].first, line);
        EXPECT_EQ(s.fSeams.fLines[0].second, 0xFF9C6300u);
        // The line goes to the chat log as well as to the screen, with the same name prefix or
        // lack of it.
        EXPECT_EQ(s.fSeams.Take(), std::vector<std::string>{"chatlog " + line});
    }
}

// A body standing in for a ship of a team.
class tShipBody : public tEntity {
public:
    // The session finds ships by classification, so the body must carry kEntityShip to be
    // considered in a host change.
    tShipBody(int32_t id, bool humanFleet)
    {
        fID = id;
        fBelongsToHumanFleet = humanFleet;
        AddClassification(kEntityShip);
    }
    int32_t GetClassType() const override { return 16; }
    // Only notes the call, so the test can tell which ships were handed to the AI.
    void ReleaseToAI() override { fReleased = true; }
    bool fReleased = false;
};

TEST(GameSessionMessages, TheNewHostTakesOverTheOldHostsShips)
{
    tSessionSetup s(true);
    // Ids 5 and 6 lie in the host's block and 6144 does not. The first ship alone is both in that
    // block and outside a human fleet, so it alone is released. AddEntity takes the bodies over;
    // the test does not delete them.
    auto* aiShip = new tShipBody(5, false);
    auto* humanShip = new tShipBody(6, true);
    auto* ownShip = new tShipBody(6144, false);
    for (tEntity* entity :
         {static_cast<tEntity*>(aiShip), static_cast<tEntity*>(humanShip), static_cast<tEntity*>(ownShip)})
        ASSERT_TRUE(s.fEntities.AddEntity(entity));
    s.fSession->SetGameStarted(true);
    tNetMsg_kChangeHost change;
    change.fOldHost = 1, change.fNewHost = 2, change.fScriptValue = 9;
    s.Deliver(1, I::kChangeHost, change);
    s.fSession->DispatchNetMessages();
    // The order counts: this machine becomes host and takes up the duties before the two events go
    // out. The first event carries old host 1, new host 2 and script value 9, the second the old
    // host and the script value.
    EXPECT_EQ(s.fSeams.Take(),
              (std::vector<std::string>{"becomehost", "hostduties", "event 1048576 1 2 9", "event 524288 1 9"}));
    EXPECT_TRUE(s.fEntities.HostBlockClaimed());
    EXPECT_TRUE(aiShip->fReleased);
    EXPECT_FALSE(humanShip->fReleased);
    EXPECT_FALSE(ownShip->fReleased);
    ASSERT_EQ(s.fSeams.fLines.size(), 1u);
    EXPECT_EQ(s.fSeams.fLines[0].second, 0xFFFFFF00u);
    // Another machine taking over changes nothing here but the line (the old host,
    // now this machine, hands over).
    change.fOldHost = 2, change.fNewHost = 3;
    s.Deliver(2, I::kChangeHost, change);
    s.fSession->DispatchNetMessages();
    EXPECT_TRUE(s.fSeams.Take().empty());
    // Two lines in total, the first takeover's included, since fLines is not emptied between the
    // dispatches.
    EXPECT_EQ(s.fSeams.fLines.size(), 2u);
}

class tHeldBody : public tPhysicalEntity {
public:
    explicit tHeldBody(int32_t id) { fID = id; }
    int32_t GetClassType() const override { return 16; }
};

// Keeps each release as holder, held, clump; links are ignored because the test looks at releases
// alone.
class tRecordingClumps : public tEntityTractorClumps {
public:
    void Link(int32_t, int32_t) override {}
    void Unlink(int32_t holder, int32_t held, int32_t clump) override { fUnlinked.push_back({holder, held, clump}); }
    std::vector<std::vector<int32_t>> fUnlinked;
};

// No entity 1030 is ever added, so the message addressed to it finds no holder and the session
// itself must let go of 1031. The release is expected whether or not the held entity exists, with
// clump -1 both times.
TEST(GameSessionMessages, ATractorChangeForAMissingHolderReleasesTheHeld)
{
    for (const bool heldExists : {true, false}) {
        tSessionSetup s;
        tRecordingClumps clumps;
        s.fEntities.Services().fTractorClumps = &clumps;
        auto* held = new tHeldBody(1031);
        if (heldExists) {
            ASSERT_TRUE(s.fEntities.AddEntity(held));
            // Without this the later check that the body is no longer tractored would hold from
            // the start and prove nothing.
            held->SetTractoredBy(1030, 1);
        }
        tNetMsg_kTractorChangeMessage change;
        change.fTargetID = 1031;
        s.fNet.QueueMsg(change, I::kTractorChangeMessage, 1030, -1.0);
        s.fSession->DispatchNetMessages();
        if (heldExists) {
            EXPECT_FALSE(held->IsBeingTractored());
        } else {
            // Never added, so the entity manager does not own it and the test must free it.
            delete held;
        }
        EXPECT_EQ(clumps.fUnlinked, (std::vector<std::vector<int32_t>>{{1030, 1031, -1}})) << heldExists;
        // clumps is declared after s and so destroyed before it; the pointer must be cleared while
        // both still live.
        s.fEntities.Services().fTractorClumps = nullptr;
    }
}

// A film of records (frames without their length words), played back.
class tRecordsFilm : public tNetFilm {
public:
    tState mState() const override { return kPlaying; }
    void mWriteRecord(const uint8_t*, uint32_t) override {}
    bool mReadRecord(uint8_t* buffer, uint32_t capacity, uint32_t& length) override
    {
        // A record larger than the buffer is refused whole and fRead stays put, so no shortened
        // frame is handed out.
        if (fRead >= fRecords.size() || fRecords[fRead].size() > capacity)
            return false;
        std::copy(fRecords[fRead].begin(), fRecords[fRead].end(), buffer);
        length = static_cast<uint32_t>(fRecords[fRead].size());
        ++fRead;
        return true;
    }
    bool mAtEnd() const override { return fRead >= fRecords.size(); }
    std::vector<std::vector<uint8_t>> fRecords;
    std::size_t fRead = 0;
};

TEST(GameSessionMessages, AFilmPlayedBackDoesNotReachTheScripts)
{
    for (const bool playing : {false, true}) {
        tSessionSetup s;
        int32_t runs = 0;
        ASSERT_TRUE(s.fHandlers.mRegisterBodiless(I::kBeginMission, [&runs](const tNetMsg_Header&) { ++runs; }));
        tRecordsFilm film;
        std::vector<uint8_t> payload;
        nNetControlTest::AppendFrame(payload, 5000, I::kFilmMark, 1);
        // AppendFrame puts a two-byte length word in front, which film records do not have;
        // skipping two bytes drops it.
        film.fRecords.emplace_back(payload.begin() + 2, payload.end());
        payload.clear();
        nNetControlTest::AppendFrame(payload, 5000, I::kBeginMission, -1);
        film.fRecords.emplace_back(payload.begin() + 2, payload.end());
        if (playing) {
            s.fNet.mStartPlayback();
            s.fNet.mSetFilm(&film);
        } else {
            // The control run: the same id from the queue, without a body and addressed to no
            // entity, must reach the handler once.
            s.fNet.mQueueMsg(nullptr, nullptr, I::kBeginMission, static_cast<uint32_t>(-1), -1.0);
        }
        s.fSession->DispatchNetMessages();
        EXPECT_EQ(s.fNet.mQueued(0), 0u) << playing;
        EXPECT_EQ(runs, playing ? 0 : 1) << playing;
        // Two records read show that the film's kBeginMission did come up and was dropped, so the
        // 0 runs are not due to a film that was never played.
        EXPECT_EQ(film.fRead, playing ? 2u : 0u);
        EXPECT_EQ(s.fSession->Refused(), 0u);
        s.fNet.mSetFilm(nullptr);
    }
}

}  // namespace

namespace {

// The new host's own host change runs once the transport told this machine of it.
TEST(GameSessionMessages, TheNewHostsChangeRunsOnceTheTransportReportedIt)
{
    tSessionSetup s(true);
    s.fSession->SetGameStarted(true);
    tNetMsg_kChangeHost change;
    change.fOldHost = 1, change.fNewHost = 3;
    // Player 3 names itself as the new host while the session still knows player 1 as host, so the
    // first attempt is refused and prints no line.
    s.Deliver(3, tNetMsgId::kChangeHost, change);
    s.fSession->DispatchNetMessages();
    EXPECT_EQ(s.fSession->Refused(), 1u);
    EXPECT_TRUE(s.fSeams.fLines.empty());
    s.fNet.Callback().mSessionEvent(kNetSessionHostChanged, "s", 0, tNetGuid{});
    s.Deliver(3, tNetMsgId::kChangeHost, change);
    s.fSession->DispatchNetMessages();
    // The count is never reset, so a steady 1 means that the second, identical frame was accepted.
    EXPECT_EQ(s.fSession->Refused(), 1u);
    EXPECT_EQ(s.fSeams.fLines.size(), 1u);
}

}  // namespace
