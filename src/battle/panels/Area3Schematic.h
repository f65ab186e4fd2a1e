#pragma once
// The ship schematic of the engineering and security panels: a hull scene and a systems
// scene named by the ship, shown from "A3_TEMPLATE" inside an owner, whose buttons are
// bound to the ship's weapons and to its sensors, transporters, tractors and shuttle
// bay. In mode 1 (engineering) the weapon buttons are hidden and a press queues the
// system's repair; in mode 2 (security) they show and a press queues a raid. The
// buttons watch the player shadow's adapters of the systems. Main thread only.
#include <cstdint>
#include <string>

class tEntityShip;
class tIndividualShipSystem;
class tObjBase;
class tVarButtonGroup;

// The picture of a system's button: a weapon's by its weapon type, the sensors',
// transporters', tractors' and shuttle bay's own, any other system's kind name; null for
// none.
const char* SystemPicture(const tIndividualShipSystem& system);

// The names the schematic's scenes take for a ship: the ship's own schematic name or
// its race letter and hull name after "VERTICALS_" and "SYSTEMS_". Without a ship
// "NoTgtHull" and "NoTgtSys"; a ship whose hull type lies outside 0 to 21 leaves both.
// Names are cut at 63 characters.
void NameArea3Schematic(const tEntityShip* ship, std::string& hullScene, std::string& systemsScene);
// Names, shows and binds the schematic; its systems group, or null without a ship or
// a systems scene of that kind (nothing shown without a ship).
tVarButtonGroup* BuildArea3Schematic(tEntityShip* ship, int32_t mode, std::string& hullScene, std::string& systemsScene,
                                     tObjBase* owner);
