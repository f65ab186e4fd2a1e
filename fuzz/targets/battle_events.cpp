// Arbitrary 32-byte events (eight little-endian words: type, key, three data words,
// modifiers, x, y) through the battle screen's key and mouse filters and queued on the
// event ring, drained a frame at a time by a running battle over the test kit's services.
// Every code selects a case of the table; a battle that is left is entered again. The
// screen's own interface takes what the screen passes on, with the event's words as they
// come (seconds, payloads, panel codes).
#include "BattleScreenRun.h"
#include "battle/screen/BattleCommandTables.h"
#include "platform/LittleEndian.h"

#include <cstdint>
#include <memory>

namespace {

using namespace tState_Namespace_Tactical;

tGameEvent EventOf(const uint8_t* bytes)
{
    tGameEvent event;
    event.fType = nPlatform::GetLittleEndian<uint32_t>(bytes);
    event.fKey = nPlatform::GetLittleEndian<int32_t>(bytes + 4);
    for (int32_t i = 0; i < 3; ++i)
        event.fData[i] = nPlatform::GetLittleEndian<uint32_t>(bytes + 8 + 4 * i);
    event.fModifiers = nPlatform::GetLittleEndian<uint32_t>(bytes + 20);
    event.fX = nPlatform::GetLittleEndian<int32_t>(bytes + 24);
    event.fY = nPlatform::GetLittleEndian<int32_t>(bytes + 28);
    return event;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tBattleScreenRun run(nullptr, true);
    nBattleKit::tKitServices& services = run.fServices;
    tState_Tactical& state = run.State();
    for (size_t at = 0; at + 32 <= size; at += 32) {
        tGameEvent event = EventOf(data + at);
        nFuzz::Observe(event.fType);
        if (CommandCase(event.fType) >= CommandCaseCount())
            nFuzz::Fail("a code beyond the case table");
        services.fMouseX = event.fX;
        services.fMouseY = event.fY;
        services.fControls[static_cast<int32_t>(tState_Tactical::kAlertControl)] = static_cast<int32_t>(event.fData[1]);
        services.fTargetVisibility = static_cast<int32_t>(event.fData[2] & 15);
        tGameEvent filtered = event;
        if (event.fType == tGameEvent::kKeyDown)
            state.FilterKeyDown(filtered);
        else
            state.FilterMouse(filtered);
        tGameStateMgr::QueueEvent(event);
        services.fNowMicros += 3000000.0;
        run.Frame();
    }
    return 0;
}
