/*
 * Drives the map panel by messages alone: fake relays answer for the map, clock, notify and
 * character servers, and each test compares the panel's lists and the requests the relays
 * received. Answers have to be registered before a panel is made or a message sent, because the
 * requests go out while the messages are pumped. Senders are numbers given to BenchOrigin: the
 * tests expect 0 to be accepted as the panel's own process, 1 as a server and 2 to be refused as a
 * client. MapLogOnTest adds a count of elapsed milliseconds, so the retries of the log-on can be
 * checked against time.
 */
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetFleetDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/LogonInformationRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapSizeRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "MetaClient/MetaClientMap/AsyncClientMapProcedures/ClientMapProcedures.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nMapProceduresTest {

using namespace nStoredProcedureArguments;
using nMetaClientTest::MapPanelFixture;
using nServerTest::BenchOrigin;
using nServerTest::tFakeRelay;
using nServerTest::tReceived;
using tIcon = tMetaMapNormalIcon;
using tDataResponse = tMetaMapDataRequest::tResponse;

// The two flags become type 1 or 0, so a record made here says whether a planet or starbase is
// present and nothing finer about its type.
tMetaMapHex MapHex(int32_t x, int32_t y, uint32_t control, uint32_t terrain, bool planet, bool starbase,
                   uint32_t victory, uint32_t economy, double speed)
{
    tMetaMapHex hex;
    hex.SetX(x);
    hex.SetY(y);
    hex.SetPoliticalControl(control);
    hex.SetTerrainType(terrain);
    hex.SetPlanetType(planet ? 1 : 0);
    hex.SetStarbaseType(starbase ? 1 : 0);
    hex.SetCurrentVictoryPoints(victory);
    hex.SetCurrentEconomicPoints(economy);
    hex.SetCurrentSpeedPoints(speed);
    return hex;
}

// An update of one hex: the response is built from the success flag alone, without the width and
// height that WholeMap passes.
tDataResponse OneHex(const tMetaMapHex& hex)
{
    tDataResponse response(true);
    response.AddHex(hex, 100, 100);
    return response;
}

// A whole map whose hex (x, y) belongs to empire x + y, planets on even columns.
tDataResponse WholeMap(int32_t width, int32_t height)
{
    // Terrain is the single bit 4 << x, so columns 0, 1 and 2 carry 4, 8 and 16, which the panel
    // is expected to turn into kinds 2, 3 and 4. Starbases fill row 1. A 3 x 2 map therefore has
    // four planets (columns 0 and 2, two rows each) and three starbases.
    tDataResponse response(static_cast<uint32_t>(width), static_cast<uint32_t>(height), true);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            response.AddHex(MapHex(x, y, static_cast<uint32_t>(x + y), 4u << x, x % 2 == 0, y == 1, 0, 0, 1.0), 100,
                            100);
    return response;
}

// A record that can't be read fails the test through EXPECT, which does not stop it, so the caller
// still gets a record and runs on.
template <class tRecord>
tRecord Decoded(const tReceived& received)
{
    tRecord record;
    EXPECT_TRUE(nServerTest::ReadRecord(received.fBytes, record));
    return record;
}

// The request codes in order of arrival. The code is the low 16 bits of the message ID; the upper
// half is masked off so that the lists compare by code alone.
std::vector<uint32_t> CodesOf(const tFakeRelay& fake)
{
    std::vector<uint32_t> codes;
    for (const tReceived& received : fake.Received())
        codes.push_back(received.fMessageID & 0xFFFF);
    return codes;
}

class MapProceduresTest : public MapPanelFixture {
protected:
    tFakeRelay& Fake(tAddressMgr::eServer server) { return fBench->Fake(tAddressMgr::NameOf(server).GetBytes()); }

    // Delivers one record to the panel and pumps before returning, so the panel's state can be
    // checked on the next line.
    void Send(tMetaClientMapPanel& panel, uint32_t code, const nDataStore::tStreamable& record, uint8_t sender = 1)
    {
        fBench->InjectRecord(*panel.GetAddress(), code, record, BenchOrigin(sender));
        PumpAll();
    }

    // The flags have to match as a whole, not bit by bit, and the first match wins. The pointer
    // leads into the list passed in: a caller that reads through it must keep the list in a
    // variable, while a temporary list serves only for a comparison with null.
    static const tIcon* FindIcon(const tMetaClientMapPanel::tIconList& icons, uint32_t flags, const tHexPoint& hex)
    {
        for (const tIcon& icon : icons)
            if (icon.fFlags == flags && icon.fHex == hex)
                return &icon;
        return nullptr;
    }
};

// Covers the whole start: the panel's name is published, three notifications and the turn break
// are subscribed, then size leads to map data and the character list leads to the fleets.
TEST_F(MapProceduresTest, StartUpPublishesSubscribesAsksAndChainsInOrder)
{
    const tTestLogFile log;
    tFakeRelay& map = Fake(tAddressMgr::kMap);
    tFakeRelay& clock = Fake(tAddressMgr::kClock);
    tFakeRelay& notify = Fake(tAddressMgr::kNotify);
    tFakeRelay& characters = Fake(tAddressMgr::kCharacter);
    // The answers are in place before CreateHandler below, since making the panel sets off the
    // requests. The size 3 x 2 given here has to agree with the map answered to code 3, or hexes
    // would fall outside the table.
    map.AnswerWith(2, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        request.Respond(tMetaMapSizeRequest::tResponse(3, 2));
    });
    map.AnswerWith(
        3, [](const nSwitch::tRequestWithResponse& request, const tReceived&) { request.Respond(WholeMap(3, 2)); });
    clock.AnswerResult(2, 0);
    characters.AnswerWith(8, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tClientCharacter alice;
        alice.SetID(nDatabase::tID(1));
        alice.SetPoliticalControl(3);
        alice.SetLocation(tHexPoint(1, 1));
        tGetClientCharacterRequest::tGetClientCharacterResponse response({alice});
        response.SetResult(0);
        request.Respond(response);
    });
    // One fleet, object 40, of character 1 in alice's own hex. Its type 3 is what gives the icon
    // kind 7 checked further down.
    characters.AnswerWith(15, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tGetFleetDataRequest::tGetFleetDataResponse response;
        response.SetResult(0);
        response.SetIcons({tGetFleetDataRequest::tGetFleetDataResponse::tFleetIconInfo(
            nDatabase::tID(1), nDatabase::tID(40), tHexPoint(1, 1), 3, true, 3)});
        request.Respond(response);
    });

    tMetaClientMapPanel* panel = dynamic_cast<tMetaClientMapPanel*>(tMetaClientMapPanelCreator().CreateHandler());
    ASSERT_NE(panel, nullptr);
    fPanels.push_back(panel);
    // Four planets, three starbases, then alice and her one fleet: nine icons mark the end of both
    // chains.
    PumpUntil([&] { return panel->GetIcons().size() == 4 + 3 + 2; }, "the map, alice and her fleet");

    EXPECT_EQ(panel->GetUniqueName().GetBytes(), "MetaViewPortHandlerNameCalice");
    const auto* entry = nSwitch::tSwitch::Instance()->GetObjectDirectory().FindNameInfo(panel->GetUniqueName());
    ASSERT_NE(entry, nullptr);

    // Notifications: event 13 of alice with code 7 first, then hex changes (3) and the
    // character list (6).
    std::vector<std::pair<uint32_t, uint32_t>> subscriptions;
    const std::vector<tReceived> notices = notify.Received();
    // The loop below takes the ID of the first message as that of a registration, so the list must
    // not be empty.
    ASSERT_FALSE(notices.empty());
    for (const tReceived& received : notices) {
        // Registrations; the spark of alice's update is another message.
        if (received.fMessageID != notices.front().fMessageID)
            continue;
        const tNotify notice = Decoded<tRegisterForNotify>(received).GetNotify();
        EXPECT_EQ(notice.GetNameToNotify(), panel->GetUniqueName());
        subscriptions.emplace_back(notice.GetNotifyEvent(), notice.GetDataID());
    }
    // Each pair is the event and the code under which its notice comes back to the panel; codes 3
    // and 6 are the ones later tests inject. Comparing whole vectors checks the order as well.
    EXPECT_EQ(subscriptions, (std::vector<std::pair<uint32_t, uint32_t>>{{13, 7}, {0, 3}, {15, 6}}));
    // The size (2) must be asked before the data (3), because the hex table is laid out from it.
    EXPECT_EQ(CodesOf(map), (std::vector<uint32_t>{2, 3}));
    const tMetaMapDataRequest whole = Decoded<tMetaMapDataRequest>(map.Received()[1]);
    EXPECT_TRUE(whole.IsWholeMap());
    // The answer is to come back as message 2, the code under which the other tests send map data.
    EXPECT_EQ(whole.GetReturnMessageID(), 2u);
    ASSERT_EQ(CodesOf(clock), (std::vector<uint32_t>{2}));
    const auto registration = Decoded<tRegisterForTurnBreakRequest>(clock.Received()[0]);
    EXPECT_EQ(registration.GetTurnFrequency(), 1u);
    EXPECT_EQ(registration.GetUniqueName(), panel->GetUniqueName());
    // The character list (8) comes before the fleets (15).
    EXPECT_EQ(CodesOf(characters), (std::vector<uint32_t>{8, 15}));

    EXPECT_EQ(panel->GetMapWidth(), 3);
    EXPECT_EQ(panel->GetMapHeight(), 2);
    const tMetaClientMapPanel::tHexList hexes = panel->GetHexSprites();
    ASSERT_EQ(hexes.size(), 6u);
    for (const tMetaMapNormalHex& hex : hexes) {
        // Both values follow from WholeMap: hex (2, 1) has owner 2 + 1 = 3, and its terrain 4 << 2
        // = 16 is bit 4, so its kind is 2 + 2 = 4.
        EXPECT_EQ(hex.fOwner, static_cast<uint32_t>(hex.fHex.GetColumn() + hex.fHex.GetRow()));
        EXPECT_EQ(hex.fKind, static_cast<uint32_t>(hex.fHex.GetColumn() + 2));
    }
    // Kept in a variable because alice and fleet point into it.
    const tMetaClientMapPanel::tIconList icons = panel->GetIcons();
    const tIcon* alice = FindIcon(icons, tIcon::kCharacter, tHexPoint(1, 1));
    ASSERT_NE(alice, nullptr);
    EXPECT_EQ(alice->fID.Get(), 1u);
    EXPECT_EQ(alice->fColourIndex, 3u);
    const tIcon* fleet = FindIcon(icons, tIcon::kOwnFleet, tHexPoint(1, 1));
    ASSERT_NE(fleet, nullptr);
    EXPECT_EQ(fleet->fKind, 7u);
    EXPECT_EQ(fleet->fObjectID.Get(), 40u);
    EXPECT_NE(FindIcon(icons, tIcon::kPlanet, tHexPoint(2, 0)), nullptr);
    EXPECT_NE(FindIcon(icons, tIcon::kStarbase, tHexPoint(1, 1)), nullptr);
    // The view ends up centred on alice's hex, the location given in the character answer.
    EXPECT_EQ(panel->GetViewCentre(), tHexPoint(1, 1));
    EXPECT_EQ(panel->RefusedCount(), 0u);

    const std::string text = log.Contents();
    for (const char* line : {"MetaClient: kInitialize (Map)", "MetaClient: kRequestLogonInformation",
                             "MetaClient: kReceiveMapData", "MetaClient: kUpdateFleetIcons"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_TRUE(fMapServices.fDialogLog.empty()) << "success the first time shows no dialog";
}

// Checks that a hex update replaces what the map holds for that hex, icons and overlays included,
// and adds no second copy.
TEST_F(MapProceduresTest, MapDataFillsHexesIconsAndOverlays)
{
    tMetaClientMapPanel& panel = MakeServedPanel(3, 2);
    Send(panel, 2, WholeMap(3, 2));
    // Three overlays, for victory, economy and impedance, on each of 3 x 2 hexes make 18.
    ASSERT_EQ(panel.GetOverlays().size(), 18u);
    EXPECT_EQ(panel.GetIcons().size(), 2u + 2u + 3u);

    struct tCase {
        uint32_t victory;
        double speed;
        uint32_t victoryColour;
        uint32_t impedanceColour;
    };
    // Each case rewrites hex (2, 1). Victory colour rises with the points, but not evenly: 0 gives
    // 1, 10 already gives 0x7F00 and 100 gives 0xFF00. Impedance runs against speed: 2.0 gives 1,
    // 1.0 gives 0xD8D8 and 0.0 gives 0xFFFF. Economy stays 0 and so keeps colour 1 throughout.
    for (const tCase& c : {tCase{0, 2.0, 1, 1}, tCase{100, 0.0, 0xFF00, 0xFFFF}, tCase{10, 1.0, 0x7F00, 0xD8D8}}) {
        Send(panel, 2, OneHex(MapHex(2, 1, 5, 8, false, false, c.victory, 0, c.speed)));
        const tMetaClientMapPanel::tIconList overlays = panel.GetOverlays();
        EXPECT_EQ(overlays.size(), 18u) << "one overlay of each kind per hex";
        EXPECT_EQ(FindIcon(overlays, tIcon::kVictory, tHexPoint(2, 1))->fOverlayColour, c.victoryColour) << c.victory;
        EXPECT_EQ(FindIcon(overlays, tIcon::kImpedance, tHexPoint(2, 1))->fOverlayColour, c.impedanceColour) << c.speed;
        EXPECT_EQ(FindIcon(overlays, tIcon::kEconomy, tHexPoint(2, 1))->fOverlayColour, 1u);
    }
    // The planet of (2, 0) and the starbase of (2, 1) follow the hexes.
    EXPECT_EQ(FindIcon(panel.GetIcons(), tIcon::kStarbase, tHexPoint(2, 1)), nullptr);
    // The cases above removed the planet and starbase that WholeMap had put at (2, 1); sending
    // them again has to bring both icons back.
    Send(panel, 2, OneHex(MapHex(2, 1, 5, 8, true, true, 0, 0, 1.0)));
    EXPECT_NE(FindIcon(panel.GetIcons(), tIcon::kPlanet, tHexPoint(2, 1)), nullptr);
    EXPECT_NE(FindIcon(panel.GetIcons(), tIcon::kStarbase, tHexPoint(2, 1)), nullptr);
    // Index 5 is row 1 x width 3 + column 2. Terrain 8 is bit 3, hence kind 3.
    EXPECT_EQ(panel.GetHexSprites()[5].fOwner, 5u);
    EXPECT_EQ(panel.GetHexSprites()[5].fKind, 3u);
}

// Data beyond the table must change neither hexes, icons nor overlays.
TEST_F(MapProceduresTest, MapDataOutsideTheTableIsDropped)
{
    tMetaClientMapPanel& panel = MakeServedPanel(3, 2);
    Send(panel, 2, WholeMap(3, 2));
    const tMetaClientMapPanel::tHexList before = panel.GetHexSprites();
    const size_t icons = panel.GetIcons().size();
    // Column 3 of this 4 x 2 map has no place in the table. Its starbase at (3, 1) would add an
    // icon if it were let in, which the icon count would show.
    Send(panel, 2, WholeMap(4, 2));
    // Column 3 of row 0 would work out to index 3, a valid slot that belongs to hex (0, 1), so the
    // column needs its own check. Row 2 below gives index 6, just past the six hexes. Owner 9
    // occurs nowhere in the 3 x 2 map, so a stray write would be seen.
    Send(panel, 2, OneHex(MapHex(3, 0, 9, 2, true, true, 0, 0, 1.0)));
    Send(panel, 2, OneHex(MapHex(0, 2, 9, 2, true, true, 0, 0, 1.0)));
    const tMetaClientMapPanel::tHexList after = panel.GetHexSprites();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].fOwner, before[i].fOwner) << i;
    EXPECT_EQ(panel.GetIcons().size(), icons);
    EXPECT_EQ(panel.GetOverlays().size(), 18u);
}

// A notice of a changed hex carries its place in one number: column in the upper 16 bits, row in
// the lower.
TEST_F(MapProceduresTest, AHexChangeFetchesOnlyThatHex)
{
    tFakeRelay& map = Fake(tAddressMgr::kMap);
    tMetaClientMapPanel& panel = MakeServedPanel(3, 2);
    // Counted beforehand, so that only requests caused by the notices are compared.
    const size_t asked = map.Count();
    Send(panel, 3, tNotifyEvent(2, 0, (2u << 16) | 1u));
    // Column 7 lies outside a map three hexes wide, so this notice must cause no request; the
    // count rises by one for the two notices.
    Send(panel, 3, tNotifyEvent(2, 0, (7u << 16) | 1u));
    ASSERT_EQ(map.Count(), asked + 1);
    const tMetaMapDataRequest request = Decoded<tMetaMapDataRequest>(map.Received().back());
    EXPECT_EQ(map.Received().back().fMessageID, 3u);
    EXPECT_EQ(request.GetColumn(), 2);
    EXPECT_EQ(request.GetRow(), 1);
    // The single hex is asked to return by the same code 2 as a whole map.
    EXPECT_EQ(request.GetReturnMessageID(), 2u);
}

TEST_F(MapProceduresTest, FleetUpdatesReplaceEveryFleetIcon)
{
    // Kind 14 is the fallback: types without an icon of their own get it, negative ones included.
    // Types 11 and 12 share kind 11.
    for (const auto& [type, kind] : std::vector<std::pair<int64_t, uint32_t>>{{0, 6},
                                                                              {1, 14},
                                                                              {3, 7},
                                                                              {4, 8},
                                                                              {7, 9},
                                                                              {10, 10},
                                                                              {11, 11},
                                                                              {12, 11},
                                                                              {13, 14},
                                                                              {14, 12},
                                                                              {15, 13},
                                                                              {16, 14},
                                                                              {17, 14},
                                                                              {18, 14},
                                                                              {-1, 14}})
        EXPECT_EQ(nAsyncClientMapProcedures::FleetIconKind(type), kind) << type;

    tFakeRelay& characters = Fake(tAddressMgr::kCharacter);
    using tInfo = tGetFleetDataRequest::tGetFleetDataResponse::tFleetIconInfo;
    std::vector<tInfo> fleets{tInfo(nDatabase::tID(1), nDatabase::tID(40), tHexPoint(1, 1), 0, true, 3),
                              tInfo(nDatabase::tID(2), nDatabase::tID(50), tHexPoint(2, 1), 99, false, 4)};
    // The list is captured by reference, so assigning to fleets later changes what the next
    // request is answered.
    characters.AnswerWith(15, [&fleets](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tGetFleetDataRequest::tGetFleetDataResponse response;
        response.SetResult(0);
        response.SetIcons(fleets);
        request.Respond(response);
    });
    tMetaClientMapPanel& panel = MakeServedPanel(3, 2);
    // A character's icon, which the replacement of fleets has to leave in place and first in the
    // list.
    panel.AddOrUpdateIcon(Icon(tIcon::kCharacter, 1, tHexPoint(1, 1)));
    // Code 6 has an empty body: it says only that the list changed, and the panel asks for the
    // fleets itself.
    fBench->Inject(*panel.GetAddress(), 6, "", BenchOrigin(1));
    PumpAll();
    tMetaClientMapPanel::tIconList icons = panel.GetIcons();
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[1].fFlags, tIcon::kOwnFleet);
    EXPECT_EQ(icons[1].fKind, 6u);
    EXPECT_EQ(icons[2].fFlags, tIcon::kOtherFleet);
    // Type 99 is unknown and falls back to 14; type 0 above gives 6.
    EXPECT_EQ(icons[2].fKind, 14u);
    EXPECT_EQ(icons[2].fColourIndex, 4u);

    // Objects 40 and 50 are missing from the new answer, so both icons must go, though character 2
    // still has a fleet. Two icons remain: the character and object 51.
    fleets = {tInfo(nDatabase::tID(2), nDatabase::tID(51), tHexPoint(0, 0), 4, false, 4)};
    fBench->Inject(*panel.GetAddress(), 6, "", BenchOrigin(0));
    PumpAll();
    icons = panel.GetIcons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].fFlags, tIcon::kCharacter);
    EXPECT_EQ(icons[1].fObjectID.Get(), 51u);
    // A client never reaches the panel.
    fBench->Inject(*panel.GetAddress(), 6, "", BenchOrigin(2));
    PumpAll();
    // Still the two requests of the accepted notices; the refused one shows up only in the count
    // of refusals.
    EXPECT_EQ(characters.Count(15), 2u);
    EXPECT_EQ(panel.RefusedCount(), 1u);
}

// Code 5 starts the log-on and is the panel's message to itself. Unlike code 6, it is refused even
// from sender 1, and the character server must not be asked.
TEST_F(MapProceduresTest, SelfSentCodesRunOnlyFromThisProcess)
{
    tFakeRelay& characters = Fake(tAddressMgr::kCharacter);
    tMetaClientMapPanel& panel = MakeServedPanel(3, 2);
    const uint64_t refusedBefore = panel.RefusedCount();
    Send(panel, 5, tLogonInformationRequest(0), 1);
    Send(panel, 5, tLogonInformationRequest(0), 2);
    EXPECT_EQ(characters.Count(8), 0u);
    EXPECT_EQ(panel.RefusedCount(), refusedBefore + 2);
}

// Runs the log-on by itself on a 10 x 8 panel. Serve must come first in a test, since it sets the
// pointers and sends the message that starts the log-on.
class MapLogOnTest : public MapProceduresTest {
protected:
    // The character server refuses the first failures requests, then answers alice at
    // (2, 1); the times of the requests are noted.
    void Serve(int failures, bool empty = false)
    {
        fCharacters = &Fake(tAddressMgr::kCharacter);
        fCharacters->AnswerWith(
            8, [this, failures, empty](const nSwitch::tRequestWithResponse& request, const tReceived&) {
                fTimes.push_back(fElapsed);
                // The time is noted before this test, so the size is the number of the current
                // request, counted from 1. With failures at 1, request 1 is refused and request 2
                // answered; 99 refuses all that these tests make.
                if (static_cast<int>(fTimes.size()) <= failures) {
                    tGetClientCharacterRequest::tGetClientCharacterResponse refusal;
                    refusal.SetResult(1);
                    request.Respond(refusal);
                    return;
                }
                std::vector<tClientCharacter> list;
                if (!empty) {
                    list.emplace_back();
                    list.back().SetID(nDatabase::tID(1));
                    list.back().SetPoliticalControl(3);
                    list.back().SetLocation(tHexPoint(2, 1));
                }
                tGetClientCharacterRequest::tGetClientCharacterResponse response(list);
                response.SetResult(0);
                request.Respond(response);
            });
        fNotify = &Fake(tAddressMgr::kNotify);
        fPanel = &MakeServedPanel(10, 8);
        // Sent as 0, the one sender accepted for code 5, and only after both relays and the panel
        // are ready.
        Send(*fPanel, 5, tLogonInformationRequest(nAsyncClientMapProcedures::kLogonRetries), 0);
    }
    // fElapsed moves first, so requests sent during the pumping are noted with the new time.
    void Advance(uint32_t milliseconds)
    {
        fElapsed += milliseconds;
        fBench->Clock().Advance(milliseconds);
        PumpAll();
        PumpAll();
    }
    // Counts the published events 3 for character 1. Messages whose code is 0 are passed over
    // before decoding, because Decoded fails the test on bytes that are not the expected record.
    size_t CharacterUpdates() const
    {
        size_t count = 0;
        for (const tReceived& received : fNotify->Received())
            count += (received.fMessageID & 0xFFFF) != 0 && Decoded<tNotifyEvent>(received).GetNotifyEvent() == 3 &&
                     Decoded<tNotifyEvent>(received).GetExtraID() == 1;
        return count;
    }

    tFakeRelay* fCharacters = nullptr;
    tFakeRelay* fNotify = nullptr;
    tMetaClientMapPanel* fPanel = nullptr;
    // Milliseconds since the start of the test, kept in step with the bench's clock by Advance.
    uint32_t fElapsed = 0;
    // One entry for each character request; its size also tells the answer in Serve which request
    // it is at.
    std::vector<uint32_t> fTimes;
};

// Four requests in all: the first retry follows at once, the next two wait 5000 ms each.
TEST_F(MapLogOnTest, FourFailuresRetryOnWakeUpsThenGiveUpWithTheMessage)
{
    const tTestLogFile log(tTestLogFile::kErrorsOnly);
    Serve(99);
    EXPECT_EQ(fTimes, (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(fMapServices.fDialogLog,
              (std::vector<std::string>{"dialog Comm Error: Character logon unsuccessful; retrying..."}));
    // The steps end at 5000, 10000 and 15000 ms; the first two bring a request, the third brings
    // none.
    for (int i = 0; i < 3; ++i)
        Advance(5000);
    EXPECT_EQ(fTimes, (std::vector<uint32_t>{0, 0, 5000, 10000}));
    EXPECT_NE(log.Contents().find("Could not retrieve logon information from the server."), std::string::npos);
    ASSERT_EQ(fMapServices.fDialogLog.size(), 3u);
    EXPECT_EQ(fMapServices.fDialogLog[1], "close");
    EXPECT_EQ(fMapServices.fDialogLog[2], "global 0 remember Could not retrieve logon information from the server.");
    // Another interval shows that no wake-up is left that would ask again.
    Advance(5000);
    EXPECT_EQ(fTimes.size(), 4u) << "ended";
    EXPECT_TRUE(fPanel->GetIcons().empty());
}

// Once the retry dialog is up, a success is shown in it first, and the character is put on the map
// only when it closes.
TEST_F(MapLogOnTest, ASuccessAfterAFailureShowsCompletionForHalfASecond)
{
    Serve(1);
    EXPECT_EQ(fTimes, (std::vector<uint32_t>{0, 0}));
    ASSERT_EQ(fMapServices.fDialogLog.size(), 3u);
    EXPECT_EQ(fMapServices.fDialogLog[1], "title Success");
    EXPECT_EQ(fMapServices.fDialogLog[2], "text Logon Complete!");
    EXPECT_TRUE(fPanel->GetIcons().empty()) << "not before the dialog closes";
    // 499 ms is one short of the half second; the single millisecond after it closes the dialog.
    Advance(499);
    EXPECT_TRUE(fPanel->GetIcons().empty());
    Advance(1);
    ASSERT_EQ(fMapServices.fDialogLog.size(), 4u);
    EXPECT_EQ(fMapServices.fDialogLog[3], "close");
    const tMetaClientMapPanel::tIconList icons = fPanel->GetIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].fFlags, tIcon::kCharacter);
    EXPECT_EQ(icons[0].fHex, tHexPoint(2, 1));
    // Centring puts the origin half a view up and left of the hex. The counts are unsigned and are
    // cast before the subtraction, since the result may be negative: six visible columns would
    // give 2 - 3 = -1.
    EXPECT_EQ(fPanel->GetViewPort().GetScrollOrigin(),
              tHexPoint(2 - static_cast<int32_t>(fPanel->GetViewPort().GetVisibleColumns()) / 2,
                        1 - static_cast<int32_t>(fPanel->GetViewPort().GetVisibleRows()) / 2));
    // Two requests were made, but only the successful one publishes an update.
    EXPECT_EQ(CharacterUpdates(), 1u);
}

// An empty list is a success, not a failure: no retry follows, no dialog opens and no event goes
// out.
TEST_F(MapLogOnTest, AnEmptyCharacterListAddsAndPublishesNothing)
{
    Serve(0, true);
    EXPECT_EQ(fTimes.size(), 1u);
    EXPECT_TRUE(fPanel->GetIcons().empty());
    EXPECT_EQ(CharacterUpdates(), 0u);
    EXPECT_TRUE(fMapServices.fDialogLog.empty());
}

}  // namespace nMapProceduresTest
