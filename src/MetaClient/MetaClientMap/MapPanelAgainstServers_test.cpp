// The map panel against the landed servers in this process: the database, clock,
// notification, news, character, ship and map servers of the sample's single-player
// profile over the sample map, moves taking 2 s of the heartbeat clock. Alice is created
// and logged on through the character server, and the panel made by its creator over the
// recording UI and map control receives the map, places her icon and centres on it; a
// click on a neighbouring hex moves her there, with the arrow of the travel time at the
// departure, and a hex stored with her empire, as the score server stores it, reaches
// the panel's sprite of that hex.
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapSizeRequest.h"
#include "MetaClient/testing/ServersInProcessFixture.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nMapPanelAgainstServersTest {

using namespace nStoredProcedureArguments;
using nMetaClientTest::ServersInProcessFixture;
using nServerTest::tFakeRelay;
using nServerTest::tReceived;
using tIcon = tMetaMapNormalIcon;

constexpr uint32_t kHexAnswer = 5;
constexpr uint32_t kStoredAnswer = 6;
constexpr uint32_t kMapHexForUpdate = 11;
constexpr uint32_t kMapStoreHex = 12;

class MapPanelAgainstServers : public ServersInProcessFixture {
protected:
    MapPanelAgainstServers()
        : ServersInProcessFixture(
              {"Database", "ClockServer", "ShipServer", "NewsServer", "NotifyServer", "CharacterServer", "MapServer"})
    {
    }
    // Moves of 2,000 ms (the single-player profile's).
    void PrepareSettings() override
    {
        Edit("Profiles/SinglePlayer/Movement.gf", "MovementDelayInMilliseconds = 20000",
             "MovementDelayInMilliseconds = 2000");
    }
<<<<<<< HEAD
    // The map server's size and whole map, as a client asks them.
    std::optional<tMetaMapDataRequest::tResponse> WholeMap()
    {
        tFakeRelay& asker = fBench->Fake("map asker");
        const tRefPtr<nSwitch::tAddress> map = tAddressMgr::Instance()->GetMapRelayAddress();
        const std::optional<tMetaMapSizeRequest::tResponse> size = Ask<tMetaMapSizeRequest::tResponse>(
            map, kMapSize, tMetaMapSizeRequest(asker.GetAddress(), kSizeAnswer), asker, kSizeAnswer);
        if (!size || size->GetWidth() == 0 || size->GetHeight() == 0)
            return {};
        return Ask<tMetaMapDataRequest::tResponse>(
            map, kMapWhole, tMetaMapDataRequest(asker.GetAddress(), kMapAnswer, -1, -1), asker, kMapAnswer,
            tMetaMapDataRequest::tResponse(size->GetWidth(), size->GetHeight(), false));
    }
=======
    void BeforeShutdown() override
    {
        fDrawn = nullptr;
        for (tMetaClientMapPanel* panel : fPanels)
            if (panel->RequestDelete(nullptr))
                delete panel;
        fPanels.clear();
    }
    // The map control's layout of the drawn panel's view each step.
    void EachStep() override
    {
        if (fDrawn != nullptr)
            fDrawn->SetViewRect(Window());
    }

    // Alice made through the character server and on line by her log-on relay, the
    // program's character from then on.
    tClientCharacter LogOnAlice()
    {
        const std::optional<tClientCharacter> own = CreateAndLogOnAlice();
        if (!own)
            return {};
        auto* character = new tClientCharacter(*own);
        character->SetLogonName("alice");
        ProgramPlayer().SetCharacter(character);
        return *character;
    }

    // Where the map control's window lies on the screen.
    static tRect16 Window()
    {
        const int32_t left = tMapViewPort::GetScreenLeft();
        const int32_t top = tMapViewPort::GetScreenTop();
        return MakeRect16(left, top, left + tMetaClientMapPanel::kViewWidth, top + tMetaClientMapPanel::kViewHeight);
    }

    tMetaClientMapPanel* fDrawn = nullptr;
    nMetaClientTest::tRecordingMapControl fControl;
>>>>>>> main
};

TEST_F(MapPanelAgainstServers, TheMapArrivesAliceMovesAndAStoredHexIsRedrawn)
{
    const tTestLogFile log;
    // The map as the map server holds it once loaded; then alice's start there.
    std::optional<tMetaMapDataRequest::tResponse> map = WholeMap();
    ASSERT_TRUE(map);
    const int32_t width = static_cast<int32_t>(map->GetWidth());
    const int32_t height = static_cast<int32_t>(map->GetHeight());
    ASSERT_GT(width * height, 0);
    const tClientCharacter alice = LogOnAlice();
    ASSERT_NE(alice.GetID().Get(), 0u);

    tMetaClientMapPanel* panel = ShowMapPanel();
    ASSERT_NE(panel, nullptr);
    // Alice's character icon: its hex, (-1, -1) while there is none.
    const auto aliceIcon = [&] {
        for (const tIcon& icon : panel->GetIcons())
            if (icon.fFlags == tIcon::kCharacter && icon.fID == alice.GetID())
                return icon.fHex;
        return tHexPoint(-1, -1);
    };
    ASSERT_TRUE(PumpWithin(10000,
                           [&] {
                               return panel->GetMapWidth() == width && panel->GetMapHeight() == height &&
                                      aliceIcon().GetColumn() >= 0;
                           }))
        << "the map and alice's icon: " << panel->GetMapWidth() << " x " << panel->GetMapHeight() << "\n"
        << log.Contents();
    // At her start hex, as the character server has it.
    const tHexPoint start = alice.GetLocation();
    EXPECT_EQ(aliceIcon(), start);
    EXPECT_GE(start.GetColumn(), 0);

    // Every hex with the map's owner and terrain, its planets and starbases.
    const tMetaClientMapPanel::tHexList hexes = panel->GetHexSprites();
    ASSERT_EQ(hexes.size(), static_cast<size_t>(width * height));
    size_t planets = 0;
    size_t starbases = 0;
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column) {
            const auto& hex = map->GetHex(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
            const tMetaMapNormalHex& sprite = hexes[static_cast<size_t>(row * width + column)];
            EXPECT_EQ(sprite.fHex, tHexPoint(column, row));
            EXPECT_EQ(sprite.fOwner, hex.GetPoliticalControl()) << column << " " << row;
            EXPECT_EQ(sprite.fKind, tMetaClientMapPanel::TerrainImage(hex.GetTerrain())) << column << " " << row;
            planets += hex.HasPlanet() ? 1 : 0;
            starbases += hex.HasStarbase() ? 1 : 0;
        }
    size_t planetIcons = 0;
    size_t starbaseIcons = 0;
    for (const tIcon& icon : panel->GetIcons()) {
        planetIcons += icon.fFlags == tIcon::kPlanet ? 1 : 0;
        starbaseIcons += icon.fFlags == tIcon::kStarbase ? 1 : 0;
    }
    EXPECT_GT(planets, 0u);
    EXPECT_EQ(planetIcons, planets);
    EXPECT_EQ(starbaseIcons, starbases);
    // Her hex in sight and in the view's middle, as far as the map's edges allow: the
    // centring on it came in the pass that brought the map's size, before the first
    // drawing of the map.
    EXPECT_FALSE(panel->IsOffScreen(start));
    const tMapViewPort view = panel->GetViewPort();
    const int32_t halfColumns = static_cast<int32_t>(view.GetVisibleColumns()) / 2;
    const int32_t halfRows = static_cast<int32_t>(view.GetVisibleRows()) / 2;
    const tHexPoint origin =
        panel->ClampToScrollBounds(tHexPoint(start.GetColumn() - halfColumns, start.GetRow() - halfRows));
    EXPECT_EQ(view.GetScrollOrigin(), origin);
    EXPECT_EQ(panel->GetViewCentre(), tHexPoint(origin.GetColumn() + halfColumns, origin.GetRow() + halfRows));

    // A click on a neighbouring hex: the departure's arrow, then the arrival.
    const tRect16 window = Window();
    const tHexPoint to(start.GetColumn(), start.GetRow() + 1 < height ? start.GetRow() + 1 : start.GetRow() - 1);
    // A neighbour of hers to be that is none of her start's, unexplored until she arrives.
    const tHexPoint beyond(to.GetColumn(), to.GetRow() + (to.GetRow() > start.GetRow() ? 1 : -1));
    ASSERT_TRUE(beyond.GetRow() >= 0 && beyond.GetRow() < height);
    const auto explored = [](const tHexPoint& hex) {
        return ProgramPlayer().GetLockedCharacter()->IsHexExplored(hex.GetColumn(), hex.GetRow());
    };
    EXPECT_FALSE(explored(beyond));
    ASSERT_EQ(panel->HitTest(panel->HexToScreen(to), window), to);
    panel->OnClick(panel->HexToScreen(to), window);
    // The click's provisional arrow, then the departure's.
    std::vector<tMovementArrowRequest> arrows;
    for (int i = 0; i < 2000 && arrows.size() < 2; ++i) {
        PumpAll();
        tMovementArrowRequest taken;
        while (panel->TakeArrow(taken))
            arrows.push_back(taken);
    }
    ASSERT_EQ(arrows.size(), 2u) << log.Contents();
    EXPECT_EQ(arrows[0].fDuration, 120000u);
    const tMovementArrowRequest& arrow = arrows[1];
    EXPECT_EQ(arrow.fFrom, start);
    EXPECT_EQ(arrow.fTo, to);
    EXPECT_GT(arrow.fDuration, 0u);
    EXPECT_EQ(arrow.fDuration % 1000, 0u);
    ASSERT_TRUE(PumpWithin(arrow.fDuration + 1000, [&] { return aliceIcon() == to; })) << "the arrival";
    EXPECT_EQ(panel->GetLocalLocation(), to);
    EXPECT_TRUE(explored(to));
    EXPECT_TRUE(explored(beyond));

    // A hex of another empire taken for update and stored with hers.
    tHexPoint changed(-1, -1);
    for (const tMetaMapNormalHex& sprite : panel->GetHexSprites())
        if (static_cast<int64_t>(sprite.fOwner) != alice.GetPoliticalControl()) {
            changed = sprite.fHex;
            break;
        }
    ASSERT_NE(changed.GetColumn(), -1);
    tFakeRelay& score = fBench->Fake("score stand-in");
    const tRefPtr<nSwitch::tAddress> mapServer = tAddressMgr::Instance()->GetMapRelayAddress();
    const std::optional<tMetaMapHexRequest::tMetaMapHexResponse> taken = Ask<tMetaMapHexRequest::tMetaMapHexResponse>(
        mapServer, kMapHexForUpdate, tMetaMapHexRequest(score.GetAddress(), kHexAnswer, changed), score, kHexAnswer);
    ASSERT_TRUE(taken);
    tMetaMapHex hex = taken->GetHex();
    hex.SetPoliticalControl(static_cast<uint32_t>(alice.GetPoliticalControl()));
    nSwitch::tSwitch::Instance()->Send(*mapServer, kMapStoreHex,
                                       tMetaMapHexUpdateRequest(score.GetAddress(), kStoredAnswer, hex));
    const size_t index = static_cast<size_t>(changed.GetRow() * width + changed.GetColumn());
    EXPECT_TRUE(PumpWithin(10000, [&] {
        return static_cast<int64_t>(panel->GetHexSprites()[index].fOwner) == alice.GetPoliticalControl();
    })) << "the changed hex's sprite";

    EXPECT_EQ(panel->RefusedCount(), 0u);
    EXPECT_EQ(Count(log.Contents(), "refused"), 0u) << log.Contents();
}

}  // namespace nMapPanelAgainstServersTest
