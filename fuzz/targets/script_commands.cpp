// Arbitrary command records through the script's command primitives over a host of
// fakes: codes of every primitive and raw ones, any fields, the text and the data slot
// null or pointing into the input (a terminated buffer long enough for ten way points).
// Each record runs with and without a mission map, as host and as guest.
#include "FuzzSupport.h"
#include "missions/ScriptCommands.h"
#include "missions/testing/ScriptCommandTestSupport.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kCodes[] = {0x80,       0x8,      0x2,      0x80000000, 0x1,       0x4,       0x10,      0x20,
                               0x40,       0x800000, 0x20000,  0x200,      0x800,     0x40000,   0x1000000, 0x20000000,
                               0x40000000, 0x10000,  0x1000,   0x100,      0x400,     0x2000,    0x4000,    0x8000,
                               0x400000,   0x80000,  0x100000, 0x200000,   0x2000000, 0x4000000, 0x8000000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    tScriptInfo command;
    const uint8_t pick = reader.U8();
    command.fKind = int32_t(pick < sizeof kCodes / sizeof kCodes[0] ? kCodes[pick] : reader.U32());
    const uint8_t entity = reader.U8();
    command.fEntityID = entity < 4 ? int32_t(entity) + 4 : int32_t(reader.U32());
    command.fPlayerID = int32_t(reader.U32());
    command.fX = int32_t(reader.U32());
    command.fY = int32_t(reader.U32());
    for (int32_t& word : command.fInt)
        word = int32_t(reader.U32());
    for (float& value : command.fFloat)
        value = reader.F32();
    const uint8_t slots = reader.U8();
    const std::string text = reader.Text(200);
    std::vector<char> buffer;
    const std::string rest = reader.Rest();
    buffer.assign(rest.begin(), rest.end());
    buffer.resize(std::max<size_t>(buffer.size(), 4 * nScriptCommands::kMaxWayPoints) + 1, '\0');
    buffer.back() = '\0';
    if ((slots & 1) != 0)
        command.fText = text.c_str();
    if ((slots & 2) != 0)
        nScriptApi::SetDataPointer(command, buffer.data());

    for (int32_t round = 0; round < 4; ++round) {
        nScriptCommandTest::tFakeCommandHost host;
        host.fHasMap = (round & 1) == 0;
        host.fIsHost = (round & 2) == 0;
        host.Entity(4).fShip = false;
        host.Entity(5).fOwner = 1;
        host.Entity(6).fOwner = 2;
        host.Entity(6).fDriven = false;
        host.fMap.fObjects[{18, 5}] = {7, 2};
        host.fTeamPlayers[1] = 3;
        host.fSpecs = {{4, 120, "Cruiser"}};
        tScriptInfo record = command;
        tScriptCommands commands(host);
        commands.Execute(record);
        for (const auto& sent : host.fQueue.fSent)
            if (sent.fId == tNetMsgId::kSetCommButton && sent.fFields.size() == 3 && sent.fFields[2] != 0.0)
                nFuzz::Fail("the data slot went on the wire");
        nFuzz::Observe(uint64_t(record.fX) ^ uint64_t(record.fInt[0]) ^ host.fQueue.fSent.size() ^ host.fDone.size());
    }
    return 0;
}
