#pragma once
// The mission script's command primitives: the record the script fills and passes to
// the command callback names one primitive by its code (fKind) and carries its
// arguments; results are written back into it before the call returns. Primitives of
// table A act without a ship; every other code acts on the ship fEntityID and does
// nothing when that is no ship. Unknown codes and sub-codes do nothing.
//
// Orders and captain options go to the AI only where the ship is driven (the AI decides
// there alone); whatever a primitive writes into the record it writes on every machine,
// since every machine's script reads it. A team index outside 0 to 19 sends nothing; a
// patrol reads at most 10 way points; a pointer slot is read only when it is not null.
// Main thread only, from within the host's calls into the script.
#include "CORE/vxr3d/math/Vector3.h"
#include "missions/records/ScriptApi.h"

#include <cstdint>

class tScriptCommandHost;

namespace nScriptCommands {

inline constexpr int32_t kTeams = 20;
inline constexpr int32_t kMaxWayPoints = 10;
inline constexpr uint32_t kSignCode = 0x80000000u;

// A map symbol's object: kind 0 and value -1 for a character that names none.
struct tMapSymbol {
    int32_t fKind = 0;
    int32_t fValue = -1;
};
tMapSymbol DecodeMapSymbol(uint8_t character);

// The distance between two bodies' surfaces, 0 when they overlap, in tenths of a world
// unit.
float Gap(const tVector3& p, float rP, const tVector3& q, float rQ);

// The integer part of a float argument; 0 for a value that is not a number and the
// nearest limit for one outside int32.
int32_t Truncate(float value);

}  // namespace nScriptCommands

class tScriptCommands {
public:
    explicit tScriptCommands(tScriptCommandHost& host) : fHost(host) {}

    void Execute(tScriptInfo& command);

private:
    // Table A; false when the code goes on to the ship.
    bool ExecuteWithoutShip(tScriptInfo& c);
    void ExecuteOnShip(tScriptInfo& c);
    void Order(tScriptInfo& c);
    void Proxy(const tScriptInfo& c);
    void SignCode(tScriptInfo& c);
    void Debriefing(const tScriptInfo& c);
    void Timer(const tScriptInfo& c);
    void Distance(tScriptInfo& c);
    void TrackDistance(const tScriptInfo& c);
    void Destination(tScriptInfo& c);
    // The point of a map object's cell.
    tVector3 ObjectPoint(int32_t kind, int32_t value);
    tVector3 CellPoint(int32_t column, int32_t row);
    // Sends to team's player, or the host when no entry plays it; nothing for a team
    // outside 0 to 19. With everyPlayer each player of the team gets it: the
    // debriefing belongs to every human of the team.
    template <class T>
    void SendToTeam(int32_t team, const T* body, uint8_t id, bool everyPlayer = false);
    template <class T>
    void SendToOwner(int32_t ship, const T& body, uint8_t id, int32_t target, double delay);

    tScriptCommandHost& fHost;
};
