#pragma once
// The campaign's choice of the class of a ship a mission script asks for by class type:
// the campaign ship loader picks a row for the request's race from a point-value window
// and a range of class types, the special roles the request's flag word allows and the
// campaign date of the selected mission's type. Main thread only.
#include <cstdint>
#include <string>

class tCurrentTime;
class tGameInfo;
class tMetaSpecLoader;
struct tScriptShipRequest;

namespace nCampaignShip {

// The special-role mask the request's flag word asks for; 0 while the turn's impulse
// (of 4 a turn) is 2 or less.
uint32_t RoleMask(int32_t flagWord, int32_t impulseOfFour);

// The campaign date a mission of that type builds its ships at: for types 0 and 1 the
// matched mission's, for 2, 6 and 7 the year of the game's difficulty, for 5 the year
// of its difficulty level. False for every other type (the loader keeps its own).
bool MissionTime(int32_t missionType, const tGameInfo& game, const tCurrentTime& matched, tCurrentTime& out);

// The class name the loader chooses for the request at the time given (null: the
// loader's own), with the role mask; the loader's time is given back afterwards. Empty
// when no row fits, for a race without rows and for class types outside the table.
std::string ChooseClass(tMetaSpecLoader& loader, const tScriptShipRequest& request, uint32_t roleMask,
                        const tCurrentTime* time);

}  // namespace nCampaignShip
