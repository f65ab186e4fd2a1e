#pragma once
// What specgen makes for every ship class beside the ship table:
//
//   --presets        "assets/WeaponGroups/wqsb.ini": one Red Alert preset section per
//                    class, with the override off and the preset's construction values,
//                    so that a ship behaves as without the file until its player saves one
//   --weapongroups   "assets/WeaponGroups/<class>": the class's ten weapon groups, each
//                    "<n", its mounts (0 to 24) one a line, ">"
//   --scenes <dir>   "<dir>/<name>.scene" per class, <name> being the class's UI name, or
//                    its race letter and hull type name without one: the scenes that the
//                    skirmish browser and the battle schematics share, "HULL_<name>" (the
//                    picture "<geometry>_A5.bmp", kCompactPictureSide square, with the six
//                    shield facings "Shield1" to "Shield6", their reinforcement bars
//                    "Reinf1" to "Reinf6" and target marks "Tonk1" to "Tonk6"),
//                    "WEAPONS_<name>" ("Weapon1" to "Weapon25", "Sensors", "Transporter",
//                    "Tractor", "Shuttle" at their compact places) and "HORIZONTALS_<name>"
//                    (empty); the vessel library's "HULL_<name>_VL" showing the picture
//                    "<geometry>.bmp" (modc --profile of the class's model, beside the
//                    scene) and "WEAPONS_<name>_VL" with "Weapon1" to "Weapon25" at the
//                    side of the picture that each mount's arc faces and the four systems
//                    under it; and "<dir>/classes.scene", which includes them all, for castc;
//                    the first class of each race and hull type below 22 adds the duty
//                    panels' schematic "VERTICALS_<race letter><hull>" (the picture
//                    "<geometry>_A3.bmp", kSchematicPictureSide square) and its button
//                    group "SYSTEMS_<race letter><hull>" ("Weapon1" to "Weapon25",
//                    "Sensors", "Transporter", "Tractor", "Shuttle"), with their places
//                    in "A3_TEMPLATE"
//   --check <root> <dir>   every class's model, broken model, weapon groups, preset,
//                    scene text and picture exist; the first missing one names the class
//                    and the file
//
// The groups: 1 the heavy weapon mounts (1 to 10), 2 the direct-fire weapons, 3 every
// weapon, 4 the drones and defence launchers; 0 and 5 to 9 empty.
#include "entity/specs/ShipSpecs.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nSpecgen {

// A file's name (relative to the folder it goes in) and its text.
using tNamedText = std::pair<std::string, std::string>;

// The characters of the names the scene text carries: letters, digits, '-' and '_'.
bool IsSceneNameChar(char c);

// The name a class's scenes carry; fails (tToolError) naming the class when the name is
// empty or holds anything but letters, digits, '-' and '_'.
std::string ClassSceneName(const tShipSpecs& ship);

// The place of "Weapon<mount>" (1 to 25) in a weapons scene: two columns of buttons left
// of the picture and two right of it, 13 rows; a mount whose arc leans left goes left,
// one leaning right goes right, one on the centre line left for odd mounts and right for
// even ones. The row is (mount - 1) / 2 and the column within the side (mount - 1) % 2.
struct tButtonPlace {
    int32_t fX = 0;
    int32_t fY = 0;
};
tButtonPlace WeaponButtonPlace(int32_t mount, int32_t arc);
// The places of "Weapon1" to "Weapon25" (in mount order) in the shared weapons scene
// (200 x 80, the area's title line above): four rows of four 16-pixel buttons each side
// of the picture column, 17 pixels apart from x 2 and x 131, rows 16 apart from y 16; a
// mount takes the next free place of the side its arc faces (as above), the other side's
// when that one is full. The last two places of each side's bottom row hold the internal
// systems: "Sensors" and "Transporter" left (index 0, 1), "Tractor" and "Shuttle" right.
std::vector<tButtonPlace> CompactWeaponPlaces(const tShipSpecs& ship);
tButtonPlace CompactSystemPlace(int32_t index);
// The place of "Weapon<mount>" in a schematic's systems scene: the same sides, rows and
// columns, two columns each side of the small picture, rows 16 pixels apart.
tButtonPlace SchematicButtonPlace(int32_t mount, int32_t arc);
// The schematic's name of a class (race letter and hull type name); empty for a race
// without a letter or a hull type above 21.
std::string SchematicSceneName(const tShipSpecs& ship);

inline constexpr const char* kClassScenesIndex = "classes.scene";

// The size of the hull pictures the scenes show, and of the schematics' small ones.
inline constexpr int32_t kHullPictureSide = 192;
inline constexpr int32_t kSchematicPictureSide = 112;
inline constexpr int32_t kCompactPictureSide = 36;
inline constexpr int32_t kLastSchematicHull = 21;

std::string WriteRedAlertPresets(const std::vector<tShipSpecs>& ships);
std::vector<tNamedText> WriteWeaponGroups(const std::vector<tShipSpecs>& ships);
std::vector<tNamedText> WriteClassScenes(const std::vector<tShipSpecs>& ships);
// Fails (tToolError) with "<class>: no <file>" for the first asset missing.
void CheckClassAssets(const std::vector<tShipSpecs>& ships, const std::string& root, const std::string& scenes);

}  // namespace nSpecgen
