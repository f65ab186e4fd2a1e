// Arbitrary battle commands dispatched by a running battle over the test kit's services,
// with the player's ship, a second ship of the player's fleet and an enemy in a world of
// fakes. Each 16 bytes are one command (little-endian): the code's offset from the first
// battle command (16 bits, taken modulo the 346 codes), the parameter (32 bits), the
// window point x and y (16 bits each, signed), a byte of switches (session running,
// network game, film playing, observer), the milliseconds until the next frame (16
// bits) and the entity ID of the fleet's third entry (16 bits, signed); the rest is
// unused.
// No message may carry a number that is not finite.
#include "BattleScreenRun.h"
#include "battle/screen/BattleCommandTables.h"
#include "battle/screen/BattleNetMessages.h"
#include "entity/testing/FlightTestSupport.h"
#include "platform/LittleEndian.h"

#include <cmath>
#include <cstdint>

namespace {

using namespace tState_Namespace_Tactical;

constexpr size_t kRecord = 16;
constexpr int32_t kShip = nShipTest::tFlightWorld::kLocalID;
constexpr int32_t kMate = kShip + 1;
constexpr int32_t kEnemy = nShipTest::tFlightWorld::kRemoteID;

void CheckMessages(const nBattleKit::tKitServices& services)
{
    for (const tBattleNetMessage& message : services.fMessages) {
        nFuzz::Observe(static_cast<uint64_t>(message.fId));
        const bool floats = message.fId == 2 || message.fId == 30 || message.fId == 31;
        for (int32_t field : message.fFields)
            if (floats && !std::isfinite(FieldFloat(field)))
                nFuzz::Fail("a message with a number that is not finite");
    }
}

void CheckShip(const tEntityShip& ship)
{
    if (!ship.LastMoveTo().fPosition.mIsFinite())
        nFuzz::Fail("a move-to order at a point that is not finite");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nShipTest::tFlightWorld world;
    tEntityShip* ship = world.AddShip(kShip, {0, 0, 0});
    world.AddShip(kMate, {0, 200, 0});
    world.AddShip(kEnemy, {300, 40, 0});
    if (!world.fManager.SetPlayersShip(kShip))
        nFuzz::Fail("no player's ship");
    nFuzz::tBattleScreenRun run(&world.fManager);
    nBattleKit::tKitServices& services = run.fServices;
    for (size_t at = 0; at + kRecord <= size; at += kRecord) {
        const uint8_t* record = data + at;
        tGameEvent event;
        event.fType = kFirstBattleCommand +
                      nPlatform::GetLittleEndian<uint16_t>(record) % static_cast<uint32_t>(kBattleCommandCount);
        event.fData[0] = nPlatform::GetLittleEndian<uint32_t>(record + 2);
        event.fX = nPlatform::GetLittleEndian<int16_t>(record + 6);
        event.fY = nPlatform::GetLittleEndian<int16_t>(record + 8);
        const uint8_t switches = record[10];
        services.fSessionState = switches & 1;
        services.fNetworkGame = (switches & 2) != 0;
        services.fFilmState = (switches & 4) != 0 ? 2 : 0;
        services.fObserverMode = (switches & 8) != 0;
        services.fFleet = {kShip, kMate, nPlatform::GetLittleEndian<int16_t>(record + 13)};
        services.fMouseX = event.fX;
        services.fMouseY = event.fY;
        ship->SetTargetID((switches & 16) != 0 ? kEnemy : -1);
        nFuzz::Observe(event.fType);
        tGameStateMgr::QueueEvent(event);
        const double millis = nPlatform::GetLittleEndian<uint16_t>(record + 11);
        services.fNowMicros += millis * 1000.0;
        world.fRealMicros += millis * 1000.0;
        run.Frame();
        CheckMessages(services);
        services.fMessages.clear();
        CheckShip(*ship);
    }
    return 0;
}
