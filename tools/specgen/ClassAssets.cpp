/*
 * Makes the text assets that go with each ship class, taken from its specs: Red Alert presets,
 * weapon group files and the scene files that place its pictures and buttons. The Write functions
 * return text and leave saving it to the caller, while CheckClassAssets looks on disk for the
 * files a class needs. Names tie the parts together: ClassSceneName and SchematicSceneName name
 * the scenes, and the stem of the model file names the pictures, for writer and check alike.
 * Button places come from the mount number and the side its arc faces. A class that cannot be
 * named, or repeats a name, stops the work through nTools::Fail.
 */
#include "tools/specgen/ClassAssets.h"

#include "entity/specs/ShipEnums.h"
#include "entity/specs/SpecCodes.h"
#include "shipsys/set/RedAlertPreset.h"
#include "tools/common/ToolSupport.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string_view>

namespace nSpecgen {
namespace {

// Groups run from 0 to 9, and a file has a section for each even when it is empty.
constexpr int32_t kGroupCount = 10;
// Group 1 takes mounts 1 to 10 by position, whatever weapon they carry.
constexpr int32_t kHeavyMounts = 10;
constexpr int32_t kButtonPitch = 18;
// Two button columns of 18 and a gap of 4 put the picture at x = 40.
constexpr int32_t kPictureLeft = 2 * kButtonPitch + 4;
// The right columns start 6 past the picture's right edge, so they move with kHullPictureSide.
constexpr int32_t kRightColumns = kPictureLeft + kHullPictureSide + 6;
// The library scenes leave a title line above the picture.
constexpr int32_t kLibraryTop = 20;
// The duty panels' schematics, in the 800 x 600 layout's duty area (0, 60, 200 x 260):
// the small picture below the panel's title between two columns of weapon buttons a
// side, the four other systems in a row under it.
constexpr int32_t kSchematicLeft = 0;
constexpr int32_t kSchematicTop = 60;
// The left columns stand at x = 2 and 20 and end at 38 for buttons as wide as the pitch, which
// leaves 6 before the picture.
constexpr int32_t kSchematicPictureX = 44;
constexpr int32_t kSchematicPictureY = 18;
// The second right column stands at 180 and so ends at 198, just inside the area's width of 200.
constexpr int32_t kSchematicRightColumns = 162;
constexpr int32_t kSchematicRowPitch = 16;
constexpr int32_t kSchematicSystemsY = kSchematicPictureY + kSchematicPictureSide + 4;
// Starting at the picture's left edge, the four systems stand at x = 44, 70, 96 and 122.
constexpr int32_t kSchematicSystemPitch = 26;
constexpr const char* kSchematicTemplate = "A3_TEMPLATE";
// The battle schematics' compact scenes (200 x 80, the area's title line above): four
// rows of four buttons each side of the picture column, whose small picture the six
// shield facings surround, each with its reinforcement bar below it and the target's
// mark above it.
constexpr int32_t kCompactTop = 16;
// Four rows from kCompactTop stand at y = 16, 32, 48 and 64, and the last ends at 80, the height
// of the scene. A larger pitch or a fifth row would run out of it.
constexpr int32_t kCompactRowPitch = 16;
// The left columns stand at x = 2, 19, 36 and 53, the right ones at 131, 148, 165 and 182, so the
// last ends at 199 of 200.
constexpr int32_t kCompactColumnPitch = 17;
constexpr int32_t kCompactLeft = 2;
constexpr int32_t kCompactRight = 131;
constexpr int32_t kCompactColumns = 4;
// Four columns by four rows on one side; it must stay the product of the two, as CompactPlace
// works out the row by division.
constexpr int32_t kCompactPlaces = 16;
// Each side's last two places hold two of the internal systems.
constexpr int32_t kCompactWeaponPlaces = kCompactPlaces - 2;
constexpr int32_t kCompactPictureX = 82;
constexpr int32_t kCompactPictureY = 26;
// The shield facings (8 x 8) from the fore clockwise.
constexpr std::array<tButtonPlace, 6> kFacingPlaces = {{{96, 16}, {120, 26}, {120, 54}, {96, 66}, {72, 54}, {72, 26}}};
// The order decides the place: CompactSystemPlace puts the first two on the left side and the last
// two on the right. The names also serve as button names and targets in the scenes.
constexpr const char* kInternalSystems[] = {"Sensors", "Transporter", "Tractor", "Shuttle"};

// Arcs that face one side more than the other.
constexpr std::array<std::string_view, 14> kLeftArcs = {"LS", "FLL", "LLR",  "FAL",  "LW",   "FHL", "LWX",
                                                        "LP", "RAL", "FLLX", "FALX", "LSRF", "RLP", "VQBL"};
// Each entry mirrors the left arc at the same index, such as RS for LS and FARX for FALX. An arc
// added to one list needs its mirror in the other, or the mirrored mount falls back to the odd and
// even rule.
constexpr std::array<std::string_view, 14> kRightArcs = {"RS", "FRR", "RRR",  "FAR",  "RW",   "FHR", "RWX",
                                                         "RP", "RAR", "FRRX", "FARX", "RSLF", "RRP", "VQBR"};

bool IsDirectFire(int32_t code)
{
    // Together with IsLauncher this leaves codes 19 and 20 in neither set, so such weapons appear
    // in group 3, and in group 1 if their mount is among the first ten.
    return (code >= 0 && code <= 18) || (code >= 31 && code <= 37);
}

bool IsLauncher(int32_t code)
{
    return (code >= 21 && code <= 30) || (code >= 38 && code < kWeaponCodeCount);
}

// The mount counts from 1, and the caller has already dropped negative codes, which group 1 and
// group 3 would otherwise let in. Groups may overlap: code 5 on mount 3 is in groups 1, 2 and 3.
// Group 0 and groups 5 to 9 take nothing.
bool InGroup(int32_t group, int32_t mount, int32_t code)
{
    switch (group) {
    case 1:
        return mount <= kHeavyMounts;
    case 2:
        return IsDirectFire(code);
    case 3:
        return true;
    case 4:
        return IsLauncher(code);
    default:
        return false;
    }
}

// The file a class's model names, below the data folder; empty without one.
std::string Geometry(const tShipSpecs& ship)
{
    // Specs may spell the path with backslashes, which std::filesystem treats as separators on
    // Windows alone. Without the change the stem taken elsewhere would hold the whole path.
    std::string path = ship.fGeometryFileName;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// "HULL_<name>.bmp"'s picture: the model file's stem.
std::string PictureOf(const tShipSpecs& ship)
{
    // Folder and last extension are dropped, so "models\vca.mod" gives "vca.bmp". Classes that
    // share a model file name share the picture, even if their scene names differ.
    return std::filesystem::path(Geometry(ship)).stem().string() + ".bmp";
}

// The battle schematics' picture: "<geometry>_A5.bmp".
std::string CompactPictureOf(const tShipSpecs& ship)
{
    return std::filesystem::path(Geometry(ship)).stem().string() + "_A5.bmp";
}

// The schematic's small picture: "<geometry>_A3.bmp".
std::string SchematicPictureOf(const tShipSpecs& ship)
{
    return std::filesystem::path(Geometry(ship)).stem().string() + "_A3.bmp";
}

std::string BrokenOf(const std::string& geometry)
{
    // The suffix goes in before the extension: "models/vca.mod" becomes "models/vca_BRK.mod". A
    // name without a dot gets the suffix at its end.
    const std::size_t dot = geometry.rfind('.');
    return (dot == std::string::npos ? geometry : geometry.substr(0, dot)) + "_BRK.mod";
}

std::string Number(int32_t value)
{
    return std::to_string(value);
}

std::string HullScene(const std::string& scene, const std::string& frame, int32_t x, int32_t y)
{
    return "scene " + scene + "\n    cell " + frame + " " + Number(x) + " " + Number(y) + "\n";
}

// The side a mount's button takes: the side its arc faces, else odd mounts left.
bool LeftSide(int32_t mount, int32_t arc)
{
    // A code without a name gives null here; it becomes empty text, which is in neither list, so
    // the mount is placed by its number.
    const char* code = ArcCodeName(arc);
    const std::string_view text = code != nullptr ? code : "";
    if (std::find(kLeftArcs.begin(), kLeftArcs.end(), text) != kLeftArcs.end())
        return true;
    if (std::find(kRightArcs.begin(), kRightArcs.end(), text) != kRightArcs.end())
        return false;
    // An arc such as FA favours no side, so mount 1 goes left and mount 2 right, which spreads a
    // row of forward weapons over both sides.
    return mount % 2 == 1;
}

// The vessel library's weapons scene: the buttons on the big picture's grid, the ship's
// other systems in a row under the picture.
std::string LibraryWeaponsScene(const std::string& scene, const tShipSpecs& ship)
{
    std::string text = "scene " + scene + "\n    class VBtnGrp\n";
    auto button = [&text](const std::string& name, int32_t x, int32_t y) {
        text += "valuebutton " + name + "\n    at " + Number(x) + " " + Number(y) + "\n    normal WeaponSlot\n";
    };
    for (int32_t mount = 1; mount <= kWeaponMounts; ++mount) {
        // WeaponButtonPlace counts from the top of the picture, so the title line's height is
        // added here, just as the hull scene starts its picture at kLibraryTop. Both must shift
        // together to keep buttons beside the picture.
        const tButtonPlace place = WeaponButtonPlace(mount, ship.GetWeaponMount(mount).fArc);
        button("Weapon" + Number(mount), place.fX, place.fY + kLibraryTop);
    }
    for (int32_t i = 0; i < 4; ++i)
        button(kInternalSystems[i], kPictureLeft + i * (kButtonPitch + 8), kLibraryTop + kHullPictureSide + 4);
    return text;
}

// Fills a side row by row from its top left. Index 5 is column 1 of row 1, so it lands at (19, 32)
// on the left and (148, 32) on the right. The index must stay within 0 to 15, or the place falls
// below the scene.
tButtonPlace CompactPlace(bool left, int32_t index)
{
    return {(left ? kCompactLeft : kCompactRight) + (index % kCompactColumns) * kCompactColumnPitch,
            kCompactTop + (index / kCompactColumns) * kCompactRowPitch};
}

std::string Numbered(const char* stem, int32_t index)
{
    // Turns an index from 0 into a name from 1, so index 0 of "Shield" is "Shield1".
    return stem + Number(index + 1);
}

// A press on a shield facing of the own schematic opens the shields panel.
constexpr const char* kShieldPanelScript =
    "    script\n        .event 2 pressed\n    pressed: str \"Quorvane.ShieldPanel\"\n"
    "        fire\n        end\n    endscript\n";

// The hull scene the skirmish browser and the battle schematics share: the small picture
// with the six shield facings ("Shield1" to "Shield6", one picture per state 0 to 4, a
// press opening the shields panel in battle), their reinforcement bars ("Reinf1" to
// "Reinf6", per level) and target marks ("Tonk1" to "Tonk6", dimmed while disabled),
// named for the schematic's name prefix.
std::string CompactHullScene(const std::string& scene, const std::string& frame)
{
    std::string text = "scene " + scene + "\n    class VBtnGrp\n    cell " + frame + " " + Number(kCompactPictureX) +
                       " " + Number(kCompactPictureY) + "\n";
    // The images text carries the rest of the button's block, with its own indents and line ends,
    // since the three kinds differ in states and in having a script. Name and target are the same
    // for each marker.
    auto marker = [&text](const std::string& name, int32_t x, int32_t y, const std::string& images) {
        text +=
            "valuebutton " + name + "\n    target " + name + "\n    at " + Number(x) + " " + Number(y) + "\n" + images;
    };
    for (int32_t f = 0; f < static_cast<int32_t>(kFacingPlaces.size()); ++f) {
        const tButtonPlace at = kFacingPlaces[static_cast<std::size_t>(f)];
        // States 0 to 4 need five pictures and "largest 4"; the two must change together.
        marker(Numbered("Shield", f), at.fX, at.fY,
               "    normal Facing_0 Facing_1 Facing_2 Facing_3 Facing_4\n    largest 4\n" +
                   std::string(kShieldPanelScript));
        // A facing is 8 high, so 9 down leaves one free line between it and its bar. For the fore
        // facing at y = 16 the bar is at 25 and the mark, 3 above the facing, at 13.
        marker(Numbered("Reinf", f), at.fX, at.fY + 9,
               "    normal Reinf_0 Reinf_1 Reinf_2 Reinf_3 Reinf_4\n    largest 4\n");
        marker(Numbered("Tonk", f), at.fX, at.fY - 3, "    normal FacingMark\n    disabled FacingMarkOff\n");
    }
    return text;
}

// The weapons scene the skirmish browser and the battle schematics share: "Weapon1" to
// "Weapon25" and the four internal systems at their compact places, each bound by its own
// name.
std::string CompactWeaponsScene(const std::string& scene, const tShipSpecs& ship)
{
    std::string text = "scene " + scene + "\n    class VBtnGrp\n";
    auto button = [&text](const std::string& name, const char* kind, tButtonPlace at) {
        text += "valuebutton " + name + "\n    class " + kind + "\n    target " + name + "\n    at " + Number(at.fX) +
                " " + Number(at.fY) + "\n    normal WeaponSlot\n";
    };
    // The places are worked out for the whole ship at once, because where a mount goes depends on
    // how many before it took the same side. The list starts at mount 1, hence mount - 1 below.
    const std::vector<tButtonPlace> places = CompactWeaponPlaces(ship);
    for (int32_t mount = 1; mount <= kWeaponMounts; ++mount)
        button("Weapon" + Number(mount), "WeapButton", places[static_cast<std::size_t>(mount - 1)]);
    for (int32_t i = 0; i < 4; ++i)
        button(kInternalSystems[i], "VarButton", CompactSystemPlace(i));
    return text;
}

}  // namespace

bool IsSceneNameChar(char c)
{
    // Plain ASCII ranges keep the result independent of the locale and turn down bytes above 127,
    // blanks, dots and slashes, so a name stays one word in a scene and one part of a file path.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

std::vector<tButtonPlace> CompactWeaponPlaces(const tShipSpecs& ship)
{
    std::vector<tButtonPlace> places;
    // Places taken so far, left at 0 and right at 1.
    int32_t used[2] = {0, 0};
    for (int32_t mount = 1; mount <= kWeaponMounts; ++mount) {
        bool left = LeftSide(mount, ship.GetWeaponMount(mount).fArc);
        // A full side sends the mount to the other. Two sides of 14 hold 28, enough for 25 mounts,
        // so the other side has room. If all 25 faced left, mounts 1 to 14 would fill the left and
        // mounts 15 to 25 take the first 11 places on the right.
        if (used[left ? 0 : 1] == kCompactWeaponPlaces)
            left = !left;
        // The count goes up after its old value is used, so each place is given once and a side
        // has no gaps, whatever the mount numbers.
        places.push_back(CompactPlace(left, used[left ? 0 : 1]++));
    }
    return places;
}

tButtonPlace CompactSystemPlace(int32_t index)
{
    // Systems 0 and 1 take places 14 and 15 on the left, systems 2 and 3 the same on the right,
    // which CompactWeaponPlaces leaves free. System 0 is at column 2 of row 3, (36, 64).
    return CompactPlace(index < 2, kCompactWeaponPlaces + index % 2);
}

std::string ClassSceneName(const tShipSpecs& ship)
{
    std::string name = ship.fUIName;
    // Without a UI name the race letter and hull type name stand in. Both codes are range-checked
    // before they index their tables; one out of range leaves the name empty, and the check below
    // refuses the class.
    if (name.empty() && ship.fRaceType >= 0 &&
        ship.fRaceType < static_cast<int32_t>(std::string_view(kRaceLetters).size()) && ship.fHullType >= 0 &&
        ship.fHullType < static_cast<int32_t>(kHullTypeNames.size()))
        name = std::string(1, kRaceLetters[ship.fRaceType]) + kHullTypeNames[static_cast<std::size_t>(ship.fHullType)];
    if (name.empty() || name.size() > 64 || !std::all_of(name.begin(), name.end(), IsSceneNameChar))
        nTools::Fail(std::string(ship.fClassName) + ": the scene name \"" + name +
                     "\" must be 1 to 64 letters, digits, '-' or '_'");
    return name;
}

tButtonPlace WeaponButtonPlace(int32_t mount, int32_t arc)
{
    const bool left = LeftSide(mount, arc);
    // Row and column come from the mount number alone, so no two mounts share a place even when
    // they face the same side, at the price of gaps. Mount 4 facing left is in row 1, column 1, at
    // (18, 18); facing right it keeps that row and column in the right-hand pair.
    const int32_t row = (mount - 1) / 2;
    const int32_t column = (mount - 1) % 2;
    return {(left ? 0 : kRightColumns) + column * kButtonPitch, row * kButtonPitch};
}

tButtonPlace SchematicButtonPlace(int32_t mount, int32_t arc)
{
    const bool left = LeftSide(mount, arc);
    const int32_t row = (mount - 1) / 2;
    const int32_t column = (mount - 1) % 2;
    // The same grid as WeaponButtonPlace with tighter rows, measured from the duty area's corner:
    // mount 3 facing left stands at (2, 34).
    return {(left ? 2 : kSchematicRightColumns) + column * kButtonPitch, kSchematicPictureY + row * kSchematicRowPitch};
}

std::string SchematicSceneName(const tShipSpecs& ship)
{
    // An empty name means the class has no schematic. That is no error, unlike in ClassSceneName:
    // WriteClassScenes then skips the schematic and CheckClassAssets does not ask for its picture.
    if (ship.fRaceType < 0 || ship.fRaceType >= static_cast<int32_t>(std::string_view(kRaceLetters).size()) ||
        ship.fHullType < 0 || ship.fHullType > kLastSchematicHull)
        return "";
    return std::string(1, kRaceLetters[ship.fRaceType]) + kHullTypeNames[static_cast<std::size_t>(ship.fHullType)];
}

namespace {

std::string WriteSchematicScenes(const tShipSpecs& ship, const std::string& schematic)
{
    // Scenes are named for race and hull, while the picture and weapon arcs come from the one ship
    // passed in, so other classes of that race and hull get its layout.
    const std::string hull = "VERTICALS_" + schematic;
    const std::string systems = "SYSTEMS_" + schematic;
    std::string text = "# The duty panels' schematic of " + schematic +
                       ": its places in the duty area's template,\n"
                       "# the hull's small picture and the system buttons.\n";
    const std::string picture = hull + "_Picture";
    const std::string frame = hull + "_Frame";
    text += "sprite " + picture + "\n    image " + SchematicPictureOf(ship) + "\n    transparent\n";
    text += "sequence " + frame + "\n    fps 1\n    slots 1\n    frame 0 1 " + picture + " 0 0\n";
    // Both scenes get the same rectangle in the template, so the hull picture and the system
    // buttons share one origin and their places can be given in the same coordinates.
    for (const std::string& scene : {hull, systems})
        text += "bound t%" + scene + "\n    rect " + Number(kSchematicLeft) + " " + Number(kSchematicTop) +
                " 200 260 in " + kSchematicTemplate + "\n";
    text += HullScene(hull, frame, kSchematicPictureX, kSchematicPictureY);
    text += "scene " + systems + "\n    class VBtnGrp\n";
    auto button = [&text](const std::string& name, int32_t x, int32_t y) {
        // The target names the button in its group (and takes the group's prefix).
        text += "valuebutton " + name + "\n    class VarButton\n    target " + name + "\n    at " + Number(x) + " " +
                Number(y) + "\n    normal WeaponSlot\n";
    };
    for (int32_t mount = 1; mount <= kWeaponMounts; ++mount) {
        const tButtonPlace place = SchematicButtonPlace(mount, ship.GetWeaponMount(mount).fArc);
        button("Weapon" + Number(mount), place.fX, place.fY);
    }
    for (int32_t i = 0; i < 4; ++i)
        button(kInternalSystems[i], kSchematicPictureX + i * kSchematicSystemPitch, kSchematicSystemsY);
    return text;
}

}  // namespace

std::string WriteRedAlertPresets(const std::vector<tShipSpecs>& ships)
{
    // Lines end in CR LF, and CheckClassAssets looks for the section line with that ending, so the
    // two must change together.
    std::string text = "; Red Alert presets, one section per class, made by specgen: the override is off until\r\n"
                       "; the player saves the class's settings.\r\n";
    std::set<std::string> written;
    for (const tShipSpecs& ship : ships) {
        const std::string section = tRedAlertPreset::SectionOf(ship.fClassName);
        if (section.empty())
            nTools::Fail(std::string(ship.fClassName) + ": the class name cannot be a preset section");
        // Sections compare without regard to case.
        std::string folded = section;
        // The folded copy serves the comparison only; the section is written as SectionOf gave it.
        // "Sabre" and "SABRE" both fold to "SABRE", so the second is refused instead of being
        // hidden behind the first.
        std::transform(folded.begin(), folded.end(), folded.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
        if (!written.insert(folded).second)
            nTools::Fail(section + ": a second class of the same preset section");
        text += "[" + section + "]\r\n";
        const std::pair<const char*, int32_t> keys[] = {
            {"RedAlertOverride", 0},           {"RedAlertEnginePriority", 5},  {"RedAlertWeaponPriority", 5},
            {"RedAlertShieldPriority", 5},     {"RedAlertTractorPriority", 5}, {"RedAlertEWPriority", 5},
            {"RedAlertShieldReinforcement", 0}};
        for (const auto& [key, value] : keys)
            text += std::string(key) + "=" + Number(value) + "\r\n";
        // Shield places are numbered from 1 up to and including kShieldPlaces.
        for (int32_t place = 1; place <= tRedAlertPreset::kShieldPlaces; ++place)
            text += "RedAlertShield" + Number(place) + "=0\r\n";
        text += "RedAlertECM=0\r\nRedAlertECCM=0\r\nRedAlertSpeed=0\r\n";
        text += "RedAlertLumenarCap=100\r\nRedAlertQRBCap=100\r\nRedAlertQRBRadius=3\r\n";
    }
    return text;
}

std::vector<tNamedText> WriteWeaponGroups(const std::vector<tShipSpecs>& ships)
{
    std::vector<tNamedText> files;
    for (const tShipSpecs& ship : ships) {
        // The class name becomes a file name, and the rule for preset sections doubles as the test
        // for that.
        if (tRedAlertPreset::SectionOf(ship.fClassName).empty())
            nTools::Fail(std::string(ship.fClassName) + ": the class name cannot name a weapon group file");
        std::string text;
        for (int32_t group = 0; group < kGroupCount; ++group) {
            // A group is its number after "<", one mount a line, then ">" on its own line.
            text += "<" + Number(group) + "\n";
            for (int32_t mount = 1; mount <= kWeaponMounts; ++mount) {
                const int32_t code = ship.GetWeaponMount(mount).fWeaponType;
                // Mounts count from 1 in the specs and from 0 in the file, so mount 11 is written
                // as 10. With code 5 it appears in groups 2 and 3 but not in group 1, which ends
                // at mount 10. A negative code is skipped in every group.
                if (code >= 0 && InGroup(group, mount, code))
                    text += Number(mount - 1) + "\n";
            }
            text += ">\n";
        }
        files.emplace_back(ship.fClassName, std::move(text));
    }
    return files;
}

// Gives one file per class in input order and the index that includes them all as the last entry.
// Within a file the sprite comes first, then the sequence that shows it, then the scene that
// places the sequence, each naming the one before.
std::vector<tNamedText> WriteClassScenes(const std::vector<tShipSpecs>& ships)
{
    std::vector<tNamedText> files;
    std::string index = "# Every class's hull and weapon scenes, made by specgen.\n";
    std::set<std::string> names;
    std::set<std::string> schematics;
    for (const tShipSpecs& ship : ships) {
        const std::string name = ClassSceneName(ship);
        index += "include " + name + ".scene\n";
        // Two classes of one scene name would make two files of the same name and define the same
        // scenes twice, so the second is refused.
        if (!names.insert(name).second)
            nTools::Fail(std::string(ship.fClassName) + ": a second class of the scene name \"" + name + "\"");
        const std::string picture = "HULL_" + name + "_Picture";
        const std::string frame = "HULL_" + name + "_Frame";
        std::string text = "# The hull and weapon scenes of " + std::string(ship.fClassName) + ", made by specgen.\n";
        text += "sprite " + picture + "\n    image " + PictureOf(ship) + "\n    transparent\n";
        text += "sequence " + frame + "\n    fps 1\n    slots 1\n    frame 0 1 " + picture + " 0 0\n";
        const std::string small = "HULL_" + name + "_Small";
        text += "sprite " + small + "\n    image " + CompactPictureOf(ship) + "\n    transparent\n";
        text += "sequence " + small + "_Frame\n    fps 1\n    slots 1\n    frame 0 1 " + small + " 0 0\n";
        // The plain HULL scene shows the small picture; the large one belongs to the "_VL" scene
        // below. Each has a weapon scene of the same ending, with button places that fit its
        // picture size.
        text += CompactHullScene("HULL_" + name, small + "_Frame");
        text += "scene HORIZONTALS_" + name + "\n";
        text += HullScene("HULL_" + name + "_VL", frame, kPictureLeft, kLibraryTop);
        text += CompactWeaponsScene("WEAPONS_" + name, ship);
        text += LibraryWeaponsScene("WEAPONS_" + name + "_VL", ship);
        // The first class of a race and hull gives the schematic of that name.
        if (const std::string schematic = SchematicSceneName(ship);
            !schematic.empty() && schematics.insert(schematic).second)
            text += WriteSchematicScenes(ship, schematic);
        files.emplace_back(name + ".scene", std::move(text));
    }
    // The index is added after the loop because each class adds its include line on the way.
    files.emplace_back(kClassScenesIndex, std::move(index));
    return files;
}

void CheckClassAssets(const std::vector<tShipSpecs>& ships, const std::string& root, const std::string& scenes)
{
    const std::filesystem::path tree(root);
    // Stops at the first missing file and names class and path. A folder of that name does not
    // count as the file.
    auto need = [](const tShipSpecs& ship, const std::filesystem::path& file) {
        if (!std::filesystem::is_regular_file(file))
            nTools::Fail(std::string(ship.fClassName) + ": no " + file.string());
    };
    const std::filesystem::path presetFile = tree / "assets/WeaponGroups/wqsb.ini";
    std::string presets;
    for (const tShipSpecs& ship : ships) {
        const std::string geometry = Geometry(ship);
        // Checked first because the model's name leads to the broken model and all the pictures;
        // without it those names would be bare endings such as "_A5.bmp".
        if (geometry.empty())
            nTools::Fail(std::string(ship.fClassName) + ": no geometry file named");
        need(ship, tree / geometry);
        need(ship, tree / BrokenOf(geometry));
        need(ship, tree / "assets/WeaponGroups" / ship.fClassName);
        // The preset file is read at the first class and kept for the rest, so an empty list of
        // ships does not ask for it.
        if (presets.empty()) {
            need(ship, presetFile);
            presets = nTools::ReadWholeFile(presetFile.string());
        }
        // The brackets and line end make the match whole: "CA" is not found in "[CA2]". The search
        // minds case and needs CR LF after the section.
        if (presets.find("[" + std::string(ship.fClassName) + "]\r\n") == std::string::npos)
            nTools::Fail(std::string(ship.fClassName) + ": no preset in " + presetFile.string());
        // Scenes and pictures are looked for in the scenes folder, which is given apart from the
        // data root that holds models, groups and presets.
        need(ship, std::filesystem::path(scenes) / (ClassSceneName(ship) + ".scene"));
        need(ship, std::filesystem::path(scenes) / PictureOf(ship));
        need(ship, std::filesystem::path(scenes) / CompactPictureOf(ship));
        if (!SchematicSceneName(ship).empty())
            need(ship, std::filesystem::path(scenes) / SchematicPictureOf(ship));
    }
}

}  // namespace nSpecgen
