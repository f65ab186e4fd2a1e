/*
 * Builds the battle's key map and writes its keys back to the bindings file. One map is held and
 * made on first use; LoadKeyBindings fills it with the chat keys, then the keys the file names,
 * then the fixed keys, and may be called again on the same map. Saving goes the other way, asking
 * the map for the key of each row's command. Polling loads the map if there is none yet, whereas
 * saving without a map fails.
 */
#include "battle/screen/BattleKeyBindings.h"

#include "Vantor/Base/Ini/INIFile.h"
#include "app/KeyNames.h"

#include <array>
#include <memory>
#include <string>

namespace {

// Each row ties a name in the file to the command it binds. Loading and saving walk the same rows,
// so a command without a row is neither read nor written. Defense and Energy stand twice with the
// same command, and both rows of a pair read the same value.
constexpr std::array<tBindingRow, 90> kBindingRows = {{
    {"MaxECM", 0x10122, "ESCAPE"},
    {"MaxECCM", 0x10123, "ESCAPE"},
    {"EvenECM_ECCM", 0x10124, "ESCAPE"},
    {"LaunchSuicide", 0x10020, "ESCAPE"},
    {"LaunchGeneral", 0x10021, "ESCAPE"},
    {"AllWeaponsOffline", 0x100ED, "ESCAPE"},
    {"AllWeaponsNormal", 0x100EE, "ESCAPE"},
    {"AllWeaponsOverload", 0x100EF, "ESCAPE"},
    {"FleeNow", 0x10012, "ESCAPE"},
    {"DeSelect", 0x10019, "\\"},
    {"ChatToggle", 0x10004, "RETURN"},
    {"AdjustSpeed_Minus", 0x1000E, "A"},
    {"AdjustSpeed_Plus", 0x1000D, "S"},
    {"Fire", 0x10013, "Z"},
    {"SelectTarget", 0x10014, "T"},
    {"LaunchProbe", 0x1003C, "L"},
    {"DeepScan", 0x1003A, "L"},
    {"SelfDestruct", 0x1003B, "DEL"},
    {"Comm", 0x10110, "G"},
    {"Weapon", 0x1010F, "G"},
    {"Science", 0x1010D, "G"},
    {"Defense", 0x10111, "G"},
    {"2DMap", 0x10112, "TAB"},
    {"Energy", 0x10115, "G"},
    {"Prefs", 0x10116, "G"},
    {"Security", 0x1010E, "G"},
    {"Engineer", 0x1010C, "G"},
    {"Helm", 0x1010B, "H"},
    {"Defense", 0x10111, "F"},
    {"Energy", 0x10115, "G"},
    {"Sensors", 0x10144, "1"},
    {"Shield", 0x10145, "1"},
    {"Tractor", 0x10146, "1"},
    {"Transporter", 0x10147, "1"},
    {"Shuttle", 0x10148, "1"},
    {"SelectNearestEnemy", 0x10017, "."},
    {"SelectEnemy", 0x10016, ","},
    {"SelectAlly", 0x10015, ","},
    {"SelectNearestHostileSeekingWeapon", 0x10018, "/"},
    {"SlidePanels", 0x10031, "D"},
    {"WeaponLayMine", 0x1004E, "M"},
    {"Cloak", 0x10050, "X"},
    {"HetTurn", 0x10043, "NUM5"},
    {"HetTurnHardLeft", 0x1007C, "NUM4"},
    {"HetTurnHardRight", 0x10113, "NUM6"},
    {"HetTurnBackLeft", 0x10048, "NUM1"},
    {"HetTurnBack", 0x10044, "NUM2"},
    {"HetTurnBackRight", 0x10045, "NUM3"},
    {"HelmSteady", 0x1003E, "NUM8"},
    {"HelmDecelerate", 0x1003F, "NUMDEC"},
    {"HelmOrbit", 0x10041, "NUM0"},
    {"HelmManeuver", 0x10040, "NUMDIV"},
    {"HelmHold", 0x10042, "NUMMULT"},
    {"ReinforceForwardShield", 0x10125, "NUM8"},
    {"ReinforceForwardRightShield", 0x10126, "NUM9"},
    {"ReinforceAftRightShield", 0x10127, "NUM3"},
    {"ReinforceAftShield", 0x10128, "NUM2"},
    {"ReinforceAftLeftShield", 0x10129, "NUM1"},
    {"ReinforceFowardLeftShield", 0x1012A, "NUM7"},
    {"ReinforceFore", 0x1012B, "NUM6"},
    {"ReinforceAft", 0x1012C, "NUM4"},
    {"ReinforceRightSide", 0x1012D, "NUM6"},
    {"ReinforceLeftSide", 0x1012E, "NUM4"},
    {"EventPauseToggle", 0x106, "PAUSE"},
    {"YellowAlert", 0x100DC, "Y"},
    {"RedAlert", 0x10010, "R"},
    {"AdjustGameSpeedFaster", 0x1001A, "["},
    {"AdjustGameSpeedSlower", 0x1001B, "]"},
    {"TransportBomb", 0x100CE, "B"},
    {"MaxPointDefense", 0x1012F, "D"},
    {"MaxDefenseTract", 0x10132, "C"},
    {"LaunchWildWeasel", 0x10057, "W"},
    {"SwapDisplays", 0x100AB, "O"},
    {"LaunchScatter", 0x1013E, "P"},
    {"LaunchFighters", 0x10022, "V"},
    {"QuickJump", 0x10077, "BACKSPACE"},
    {"SendTaunt1", 0x1014F, "F1"},
    {"SendTaunt2", 0x10150, "F2"},
    {"SendTaunt3", 0x10151, "F3"},
    {"SendTaunt4", 0x10152, "F4"},
    {"SendTaunt5", 0x10153, "F5"},
    {"SendTaunt6", 0x10154, "F6"},
    {"SendTaunt7", 0x10155, "F7"},
    {"SendTaunt8", 0x10156, "F8"},
    {"SendTaunt9", 0x10157, "F9"},
    {"SendTaunt10", 0x10158, "F10"},
    {"SendTaunt11", 0x10159, "F11"},
    {"ShowFleetBarToggle", 0x1015A, "SCROLL"},
    {"TargetTacticalReadout", 0x1015B, "INS"},
    {"SaveWQSB", 0x1015C, "SCROLL"},
}};

// Demands on Control and Shift.
constexpr uint32_t kAny = 0;
constexpr uint32_t kDown = 1;
constexpr uint32_t kUp = 2;

std::unique_ptr<tKeyBindings>& KeyMap()
{
    static std::unique_ptr<tKeyBindings> map;
    return map;
}

std::optional<tKeyState>& TestKeyState()
{
    static std::optional<tKeyState> state;
    return state;
}

// Returns the map there is, so a reload adds to it instead of starting afresh. A test state, when
// set, goes into a new map and stays set for the ones after it.
tKeyBindings& MadeKeyMap()
{
    std::unique_ptr<tKeyBindings>& map = KeyMap();
    if (!map)
        map = TestKeyState() ? std::make_unique<tKeyBindings>(*TestKeyState()) : std::make_unique<tKeyBindings>();
    return *map;
}

// All five fields must agree. RETURN with Control up and RETURN with Control down are thus two
// bindings, and LoadKeyBindings puts both in the chat list.
bool Holds(const std::list<tKeyBindings::tBinding>& list, uint32_t key, uint32_t command, uint32_t control,
           uint32_t shift, uint32_t data)
{
    for (const tKeyBindings::tBinding& b : list)
        if (b.fKey == key && b.fCommand == command && b.fControlMode == control && b.fShiftMode == shift &&
            b.fData == data)
            return true;
    return false;
}

// The chat and held lists remove nothing when a binding is added: a reload adds only
// what they do not hold yet, so that each holds its fixed bindings once.
void BindChatKey(tKeyBindings& map, uint32_t key, uint32_t command, uint32_t control)
{
    if (!Holds(map.mGetAlternate(), key, command, control, kAny, 0))
        map.mAddAlternateBinding(key, command, control, kAny, 0);
}

void BindHeldKey(tKeyBindings& map, uint32_t key, uint32_t command)
{
    if (!Holds(map.mGetHeld(), key, command, kUp, kUp, 0))
        map.mAddHeldBinding(key, command, kUp, kUp, 0);
}

// The key a file value names; an empty value is a missing one.
uint32_t KeyOfValue(std::string_view value)
{
    return KeyCodeFromName(CurrentKeyNames(), value.empty() ? std::string_view("1") : value);
}

void BindFileKeys(tKeyBindings& map)
{
    tINIFile* file = OpenINIFile(kBindingsFile);
    if (file == nullptr)
        return;
    // A look-up that leaves the file as it is: the release writes nothing.
    if (tINISection* section = file->mFindSection(kBindingsSection)) {
        for (const tBindingRow& row : kBindingRows) {
            // One byte more than the size passed below and filled with zeros, so the text stays
            // terminated even if the reader fills its whole size.
            std::array<char, kBindingValueBytes + 1> value{};
            const std::string name(row.fName);
            const uint32_t length = section->mGetText(name.c_str(), "1", value.data(), kBindingValueBytes);
            map.mAddBinding(KeyOfValue(std::string_view(value.data(), length)), row.fCommand, kAny, kAny, 0);
        }
    }
    file->mRelease();
}

// Control splits the digits: 7 alone sends 0x100E5 + 2 = 0x100E7, which recalls a target, and
// Control with 7 sends 0x100E3, which remembers one. Shift splits the function keys in the same
// way: F11 alone sends 0x1014E, a HUD mode, and with Shift 0x10159, a taunt. The sums count on the
// key codes from F1 to F11 being consecutive.
void BindFixedKeys(tKeyBindings& map)
{
    for (uint32_t digit = 1; digit <= 4; ++digit)
        map.mAddBinding('0' + digit, 0x100E0, kUp, kAny, digit);
    for (uint32_t digit = 5; digit <= 8; ++digit)
        map.mAddBinding('0' + digit, 0x100E5 + (digit - 5), kUp, kAny, digit);
    for (uint32_t digit = 1; digit <= 4; ++digit)
        map.mAddBinding('0' + digit, 0x100DF, kDown, kAny, digit);
    for (uint32_t digit = 5; digit <= 8; ++digit)
        map.mAddBinding('0' + digit, 0x100E1 + (digit - 5), kDown, kAny, digit);
    for (uint32_t f = 0; f < 5; ++f)
        map.mAddBinding(kGameKeyF1 + f, 0x10030, kUp, kUp, f);
    // These three send the key's own number as data, F6 to F8 giving 6 to 8, while the camera keys
    // above count from 0.
    for (uint32_t f = 5; f < 8; ++f)
        map.mAddBinding(kGameKeyF1 + f, 0x100E9 + (f - 5), kUp, kUp, f + 1);
    for (uint32_t f = 8; f < 11; ++f)
        map.mAddBinding(kGameKeyF1 + f, 0x1014C + (f - 8), kUp, kUp, 0);
    for (uint32_t f = 0; f < 11; ++f)
        map.mAddBinding(kGameKeyF1 + f, 0x1014F + f, kUp, kDown, 0);
    BindHeldKey(map, kGameKeyHome, 0x10009);
    BindHeldKey(map, kGameKeyEnd, 0x1000A);
    BindHeldKey(map, kGameKeyPageDown, 0x1000B);
    BindHeldKey(map, kGameKeyPageUp, 0x1000C);
    BindHeldKey(map, '-', 0x10007);
    BindHeldKey(map, '=', 0x10008);
    map.mAddBinding(kGameKeyScroll, 0x1015A, kUp, kUp, 0);
    map.mAddBinding(kGameKeyInsert, 0x1015B, kUp, kUp, 0);
    map.mAddBinding(kGameKeyScroll, 0x1015C, kUp, kDown, 0);
    map.mAddBinding(kGameKeyEscape, 0x10002, kAny, kAny, 0);
}

}  // namespace

std::span<const tBindingRow> BindingRows()
{
    return kBindingRows;
}

tKeyBindings* GetBattleKeyMap()
{
    return KeyMap().get();
}

void LoadKeyBindings()
{
    tKeyBindings& map = MadeKeyMap();
    BindChatKey(map, kGameKeyEscape, 0x10005, kUp);
    BindChatKey(map, kGameKeyReturn, 0x10004, kUp);
    BindChatKey(map, kGameKeyReturn, 0x10006, kDown);
    // Team chat is bound in the main list as well as the chat list. Plain RETURN has no such line,
    // as the key for ChatToggle comes from the file.
    map.mAddBinding(kGameKeyReturn, 0x10006, kDown, kAny, 0);
    BindFileKeys(map);
    BindFixedKeys(map);
}

bool SaveKeyBindings()
{
    const tKeyBindings* map = GetBattleKeyMap();
    if (map == nullptr)
        return false;
    tINIFile* file = OpenINIFile(kBindingsFile);
    if (file == nullptr)
        return false;
    tINISection* section = file->mFindSection(kBindingsSection);
    bool saved = false;
    // A missing section is not created: nothing is set or written, and the answer is false.
    if (section != nullptr) {
        // Every value is set first; the file is then written once.
        for (const tBindingRow& row : kBindingRows) {
            const std::string name(row.fName);
            const std::string key = map->mGetKeyName(row.fCommand, 0).value_or(" ");
            // A key whose name cannot stand on a line is written as unbound.
            if (!section->mSetText(name.c_str(), key.c_str()))
                section->mSetText(name.c_str(), " ");
        }
        saved = file->mSave();
    }
    file->mRelease();
    return saved;
}

void PollHeldKeyBindings()
{
    if (GetBattleKeyMap() == nullptr)
        LoadKeyBindings();
    // The map exists by now, because LoadKeyBindings makes one even when the file cannot be
    // opened.
    GetBattleKeyMap()->mPollHeldKeys();
}

// Pointers from GetBattleKeyMap are dead after this; the next load or poll makes a new map.
void DestroyBattleKeyMap()
{
    KeyMap().reset();
}

void ResetBattleKeyMapForTesting(std::optional<tKeyState> state)
{
    // The old map has to go, as the state is looked at when a map is made and not later. An empty
    // state brings back the default-built map.
    DestroyBattleKeyMap();
    TestKeyState() = std::move(state);
}
