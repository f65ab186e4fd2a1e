/*
 * Plays a battle between two simulated peers and counts what happened, so that a test can tell
 * whether both peers kept the same world and what the ships did in it. In each frame DriveFrame
 * queues a side's orders, the frame is run, and Count reads the frames that ran; Finish then takes
 * the closing state. RunInProcess steps both peers together, while RunSide steps one and trades
 * wire frames and hashes with the other side over a link. Either run ends early when the hashes
 * differ. Setup and ship-making failures are kept in fError, which stops the loops and is handed
 * back in the result.
 */
#include "entity/testing/Battle.h"

#include "common/DataStore/Buffer.h"
#include "common/DataStore/Output.h"
#include "entity/binding/ShipSetHooks.h"
#include "entity/core/WorldHash.h"
#include "entity/persist/ShipSystemMask.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/testing/BattleLink.h"
#include "entity/tractor/TractorGroupMgr.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgScript.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/script/ScriptOrderRouting.h"
#include "shipsys/script/ShipSystemManager.h"
#include "shipsys/script/TacticalStoresManager.h"
#include "shipsys/set/RedAlertPreset.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/ProbeSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "weapons/AntiDroneRack.h"
#include "weapons/BaseWeapon.h"
#include "weapons/DisruptorTube.h"
#include "weapons/DroneRack.h"
#include "weapons/FusionCannon.h"
#include "weapons/LumenarBank.h"
#include "weapons/PlasmaDRackTube.h"
#include "weapons/PlasmaLauncher.h"
#include "weapons/QRB2.h"
#include "weapons/QXL.h"
#include "weapons/QuellonTube.h"
#include "weapons/StandInWeapon.h"
#include "weapons/Vortane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace nBattle {
namespace {

using nEntityTest::tPeer;
using nNetMsgTest::tWireFrame;

constexpr float kFrameSeconds = 1.0f / 30.0f;
// At 30 frames a second a turn lasts 1050 frames.
constexpr float kSecondsPerTurn = 35.0f;
// Both ways of running hash these same parts of the world, so a new part goes in here and not at
// one of the calls.
constexpr uint32_t kHashParts = kWorldHashState | kWorldHashMotion;

// Indexed by side: 0 is peer A, 1 is peer B.
constexpr int32_t kTeams[2] = {nEntityTest::tShipPeers::kTeamA, nEntityTest::tShipPeers::kTeamB};
// Side 0 starts at x 0 and side 1 at x 300, facing each other along x.
constexpr float kApart = 300.0f;
// A side's ships stand in a line across the gap, this far apart.
constexpr float kLineSpacing = 40.0f;
constexpr float kModelRadius = 40.0f;
// Measured between surfaces, not centres; a closing driver orders the stop at this distance or
// nearer.
constexpr float kCloseTo = 5.0f;
// How far behind itself, seen from the target, an opening ship's course point lies.
constexpr float kAwayDistance = 2000.0f;
// The bay's craft: seekers of these kinds from no hard point.
constexpr int32_t kBayHardPoint = 255;
constexpr int32_t kFirstCraftKind = 35, kLastCraftKind = 38;
// A closing driver renews its course this often.
constexpr int32_t kCourseFrames = 30;
// Retried steps give up after this many frames.
constexpr int32_t kRetryFrames = 300;
constexpr int32_t kMarines = 3;
// The speed ordered for closing and opening: enough to cross the gap in a few hundred
// frames, leaving the weapons their power.
constexpr float kCruiseSpeed = 4.0f;
// Laid along y, across the line between the two sides, which runs along x.
constexpr float kBombOffset = 80.0f;

// Count takes a seeker of this kind for a probe when the ship has no weapon at the index the
// message gives.
constexpr int32_t kProbeKind = 13;
// These three are compared with the transport message's fMode: 0 adds to the marines, 1 and 2 to
// the raids.
constexpr int32_t kMenMarines = 0;
constexpr int32_t kMenRaidOnWeapon = 1;
constexpr int32_t kMenRaidOnSystem = 2;
// The names the bay gives its craft in the create-ship message.
constexpr const char* kShuttleName = "Shuttle";
// Count recognises a launch by comparing the whole name, so both strings have to match the bay's
// exactly.
constexpr const char* kSquadronName = "Fighter";
// The fighter slot whose squadron the script launches.
constexpr int32_t kSquadronSlot = 0;
// The orders no machine but the ship's driver runs, and the answers that go to the host.
constexpr bool IsScriptOrder(int32_t id)
{
    // Two inclusive ranges and one single id, so the result hangs on the numbering of tNetMsgId:
    // an id added between the bounds becomes an order here and enters fOrdersRun.
    return (id >= tNetMsgId::kDamageSystem && id <= tNetMsgId::kSystemAtMark) || id == tNetMsgId::kClearSystemTrigger ||
           (id >= tNetMsgId::kRemoveItemFromStores && id <= tNetMsgId::kClearStoresTrigger);
}
constexpr bool IsScriptAnswer(int32_t id)
{
    // The same dependence on numbering as above. ShipOfAnswer is called for ids that pass this
    // test, so a new answer needs a layout that it can read.
    return (id >= tNetMsgId::kSystemHealthAnswer && id <= tNetMsgId::kSystemFractionAnswer) ||
           id == tNetMsgId::kItemAmountAnswer || id == tNetMsgId::kItemCapacityAnswer;
}

// The preset file the battle writes: the cruiser's class with its override on; it takes
// the second disruptor and the second drone rack off line, since the cruiser's engines
// cannot raise the shields and charge every weapon at once, and the Lumenar capacitor,
// served last, would get nothing. The folder has the tables' casing: the readers name
// "Assets/..." and resolve a part without case only where no part of that exact name
// exists, so a second "Assets" beside "assets" would hide the tables from them.
constexpr const char* kPresetFile = "assets/WeaponGroups/wqsb.ini";
// The lines end in CR LF, which WritePresets keeps by opening the file as binary.
constexpr const char* kPresetText = "[CA-V]\r\n"
                                    "RedAlertOverride=1\r\n"
                                    "RedAlertEnginePriority=2\r\n"
                                    "RedAlertWeapon1=F\r\n"
                                    "RedAlertWeapon2=O\r\n"
                                    "RedAlertWeapon3=n\r\n"
                                    "RedAlertWeapon9=O\r\n";

// Names a weapon by the first cast that succeeds, so a class derived from another one listed here
// has to be tested before its base. The results are string literals, which outlive the weapon;
// fMounted keeps them for shots counted after the ship is gone.
const char* FamilyOf(tBaseWeapon* weapon)
{
    if (weapon == nullptr)
        return "none";
    if (dynamic_cast<tAntiDroneRack*>(weapon) != nullptr)
        return "anti-drone rack";
    if (dynamic_cast<tPlasmaDRackTube*>(weapon) != nullptr)
        return "plasma D-rack";
    if (dynamic_cast<tDisruptorTube*>(weapon) != nullptr)
        return "disruptor";
    if (dynamic_cast<tDroneRack*>(weapon) != nullptr)
        return "drone rack";
    if (dynamic_cast<tFusionCannon*>(weapon) != nullptr)
        return "fusion";
    if (dynamic_cast<tLumenarBank*>(weapon) != nullptr)
        return "lumenar";
    if (dynamic_cast<tPlasmaLauncher*>(weapon) != nullptr)
        return "plasma";
    if (dynamic_cast<tQRB2*>(weapon) != nullptr)
        return "QRB";
    if (dynamic_cast<tQXL*>(weapon) != nullptr)
        return "QXL";
    if (dynamic_cast<tQuellonTube*>(weapon) != nullptr)
        return "quellon";
    if (dynamic_cast<tVortane*>(weapon) != nullptr)
        return "vortane";
    if (dynamic_cast<tStandInWeapon*>(weapon) != nullptr)
        return "stand-in";
    return "other";
}

// Gives null for a dead ship as well as for systems of another type, so callers need one test.
// Finish uses that same test as the ship's alive flag.
tShipSystemsExt* LiveSetOf(tPeer& peer, int32_t id)
{
    const tEntityShip* ship = tEntityShip::Of(peer.fManager.GetEntity(id));
    return ship != nullptr && ship->fIsAlive ? dynamic_cast<tShipSystemsExt*>(ship->GetSystems()) : nullptr;
}

// Reads a frame's body into the given message; the fields may be used only when this returns true.
template <class T>
bool BodyOf(const tNetFrame& frame, T& body)
{
    return tNetMsg::mStreamIn(body, frame.fBody.data(), frame.fBody.size()) != kNetStreamRefused;
}

// A script order of the host for a ship, to the player whose machine drives it, as the
// managers send it when the ship is driven elsewhere.
template <class T>
void SendToDriver(tPeer& peer, int32_t ship, const T& body, uint8_t id)
{
    peer.fNet.QueueMsgToPlayer(peer.fManager.OwnerOfId(ship), body, id, ship, nScriptOrders::kNoDelay);
}

// A state record's body, as the campaign stores it.
template <class T>
std::vector<uint8_t> BodyBytes(const T& record)
{
    // The bytes are copied out because the buffer ends with this call.
    nDataStore::tBuffer buffer;
    nDataStore::tOutput output(&buffer);
    record.WriteBody(output);
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

// Writes two digits a byte, high half first, with no separator: the bytes 0x0A 0xF3 give "0AF3",
// and an empty record gives an empty string.
std::string Hex(const std::vector<uint8_t>& bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t byte : bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0xFu]);
    }
    return text;
}

// The ship a script answer names: the third word of the system answers, the fourth of
// the stores answers; -1 for a body that does not read.
int32_t ShipOfAnswer(const tNetFrame& frame)
{
    // The layouts are told apart by number alone: an id at or above kItemAmountAnswer is read as a
    // stores answer, which relies on the system answers being numbered below it.
    if (frame.fHeader.mId() >= tNetMsgId::kItemAmountAnswer) {
        tNetMsg_kQUERRYREQUEST_ITEM_AMOUNT body;
        return BodyOf(frame, body) ? body.fShip : -1;
    }
    tNetMsg_kQUERRYREQUEST_HEALTH body;
    return BodyOf(frame, body) ? body.fShip : -1;
}

}  // namespace

// What one ship's driver is doing.
struct tBattle::tDriver {
    // The side's first ship (the driver's own) and all of its ships, the first first.
    int32_t fShip = -1;
    // Filled as the ships' messages are queued, before the entities exist. In RunSide the other
    // side's list is filled from the ids it will use.
    std::vector<int32_t> fShips;
    // The other side's first ship, once both sides' ships stand here.
    int32_t fOther = -1;
    // Switching fire on again does not empty fFired, so a family that has fired once stays silent
    // for the rest of the battle.
    bool fFiring = false;
    // While set, DriveFrame keeps renewing the course, since a course leads to where the target
    // stood when it was ordered.
    bool fClosing = false;
    bool fCourseAway = false;
    // Frame of the last course order, from which the next renewal is counted.
    int32_t fCourseFrame = 0;
    // Retried steps: the frame each began, -1 while none waits.
    int32_t fMarinesFrom = -1, fRaidFrom = -1, fProbeFrom = -1, fShuttleFrom = -1, fSquadronFrom = -1;
    // The weapon families that have fired.
    std::set<std::string> fFired;
};

// Each peer of a fleet battle with minds is the player's machine of its side, so that
// its side's ships form the team's fleet there.
tBattle::tBattle(const tBattleOptions& options)
    : tShipPeers(options.fSeed, kFrameSeconds, kEnemies, options.fMinds != nullptr && options.fShipsPerSide > 1),
      fOptions(options)
{
    // Both peers are set up even when RunSide will step one of them, because RunSide asks the
    // other peer's manager for the ids its ships will get. Nothing here throws an error of its
    // own: a failure fills fError, and both run methods test Ready before they start and return
    // that text.
    for (int32_t side = 0; side < 2; ++side) {
        tPeer& peer = PeerOf(side);
        fDrivers[side] = std::make_unique<tDriver>();
        BindClocks(peer);
        BindModels(peer);
        // The caller's effects and text services go to peer A alone.
        if (side == 0) {
            peer.fManager.Services().fEffects = options.fEffectsA;
            peer.fManager.Services().fHudText = options.fHudTextA;
            peer.fSlots.fScrollText = options.fScrollTextA;
        }
        // Both peers start on the one shared wire; RunSide later moves its own peer to an outbox.
        peer.fNet.fPeerWire = &fWire;
        RunCreateShips(peer);
        fGroups[side] = std::make_unique<tTractorGroupMgr>(peer.fManager);
        fHooks[side] = std::make_unique<tShipSetHooks>(peer.fManager);
        // The groups bound here are unbound again in the destructor, after the entities are
        // removed.
        fGroups[side]->Bind();
        fHooks[side]->Bind();
        // The battle screen's queue: only the applied presets are of interest here.
        peer.fSlots.fQueueGameEvent = [this, side](uint32_t code) {
            if (code == tRedAlertPreset::kAppliedEvent)
                ++fCounts[side].fPresetsApplied;
            return true;
        };
        if (side == 0 && options.fBindA)
            options.fBindA(peer.fManager);
    }
    // The count is checked before any file is touched, and the tables are loaded only if both the
    // copies and the preset file were written.
    if (options.fShipsPerSide < 1 || options.fShipsPerSide > tBattleOptions::kMostShipsPerSide)
        fError = "ships per side " + std::to_string(options.fShipsPerSide) + " is not 1 to " +
                 std::to_string(tBattleOptions::kMostShipsPerSide);
    else if (CopyTables(options.fData) && WritePresets()) {
        // The managers are reset before they get this battle's folder, so that tables loaded
        // earlier do not linger; the destructor resets them again when the battle is over.
        ShipSpecManager().Reset();
        FighterSpecMgr().Reset();
        ShipSpecManager().SetProgramFolder(Folder());
        FighterSpecMgr().SetFolder(Folder());
        if (!ShipSpecManager().Load("assets/specs", "shiplist.txt"))
            fError = "the ship table of " + Folder() + " does not load";
    }
}

tBattle::~tBattle()
{
    // The entities go first, while the tractor groups are still bound and the visuals the ships
    // point to still exist. Clearing fVisuals earlier would leave the ships with dangling models.
    fA.fManager.RemoveAllEntities();
    fB.fManager.RemoveAllEntities();
    for (auto& groups : fGroups)
        groups->Unbind();
    fVisuals.clear();
    ShipSpecManager().Reset();
    FighterSpecMgr().Reset();
}

std::string tBattle::Folder() const
{
    return fFolder.Path();
}

// The argument is the folder that holds assets/specs. Both tables have to copy; the first that
// fails leaves its name and the system's message in fError.
bool tBattle::CopyTables(const std::string& data)
{
    namespace fs = std::filesystem;
    const fs::path from = fs::path(data) / "assets" / "specs";
    const fs::path to = fs::path(Folder()) / "assets" / "specs";
    std::error_code error;
    // A failure here is not tested by itself: with no folder to copy into, the copy below fails
    // and is reported.
    fs::create_directories(to, error);
    for (const char* name : {"shiplist.txt", "ftrlist.txt"}) {
        // Tables already in the folder are replaced, so a false result here means a real failure
        // and not a file that was there before.
        if (!fs::copy_file(from / name, to / name, fs::copy_options::overwrite_existing, error)) {
            fError = "cannot copy " + (from / name).string() + ": " + error.message();
            return false;
        }
    }
    return true;
}

bool tBattle::WritePresets()
{
    namespace fs = std::filesystem;
    const fs::path path = fs::path(Folder()) / kPresetFile;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    // Binary mode keeps the preset's line ends from being changed on platforms that translate
    // them.
    std::ofstream out(path, std::ios::binary);
    out << kPresetText;
    // The text may sit in the stream's buffer until now, so a write error can first show at the
    // flush. A file that did not open fails this test too.
    if (!out.flush()) {
        fError = "cannot write " + path.string();
        return false;
    }
    return true;
}

void tBattle::BindModels(tPeer& peer)
{
    // The battle keeps a reference to every visual it hands out and deletes them after
    // the entities, whichever way a ship lets go of its models.
    peer.fSlots.fLoadModel = [this](const char* name) -> t3DVisual* {
        // The container holds owning pointers, so the visuals keep their addresses when it grows
        // and the raw pointers handed to the ships stay good. The local reference is used before
        // the next visual is added.
        auto& visual = fVisuals.emplace_back(std::make_unique<nEntityTest::tFakeVisual>(kModelRadius, name));
        visual->mAddRef();
        return visual.get();
    };
}

void tBattle::BindClocks(tPeer& peer)
{
    // The harness advances the real and game clocks by the frame's seconds, and the
    // frame step is those seconds, as the entity services count it (the ship systems
    // read the same value as their step, as in every peer battle of the tests); the
    // turn timer runs at 35 seconds a turn.
    peer.fSlots.fFrameStep = [] { return kFrameSeconds; };
    // Gives the part of the current turn gone by, from 0 up to but not including 1: 52.5 game
    // seconds are 1.5 turns and give 0.5. The peer is captured by reference, so the clock follows
    // it.
    peer.fSlots.fTurnFraction = [&peer] {
        const double turns = peer.fGameSeconds / kSecondsPerTurn;
        return turns - std::floor(turns);
    };
}

// Queues one ship's create message and notes its id with the side's driver. The entity itself
// appears when the message is run, which is why DriveFrame waits for the ships to stand.
void tBattle::MakeShip(int32_t side, int32_t index)
{
    tPeer& peer = PeerOf(side);
    const char* className = fOptions.fClasses[static_cast<std::size_t>(side)].c_str();
    tShipSpecs spec;
    if (!ShipSpecManager().FindSpec(className, spec)) {
        fError = std::string("no class ") + className + " in the ship table";
        return;
    }
    // Index 0 stands on the x axis, index 2 at y 80.
    const float y = kLineSpacing * static_cast<float>(index);
    tNetMsg_kCreateShipFromSpec message;
    // Position and facing point share the same y, so a ship looks at its opposite number: side 0's
    // index 1 stands at (0, 40, 0) and faces (300, 40, 0).
    message.fPosition = {side == 0 ? 0.0f : kApart, y, 0.0f};
    message.fFacingPoint = {side == 0 ? kApart : 0.0f, y, 0.0f};
    // The id comes from this peer's own block, one per ship in order of index. RunSide repeats
    // these calls for the other side and counts on getting the same ids.
    message.fEntityID = peer.fManager.NextFreeID();
    message.fPlayerFlag = 1;
    message.fTeam = kTeams[side];
    if (!QueueShip(peer, message, className, spec))
        fError = std::string("the row of ") + className + " does not fit the create-ship message";
    tDriver& driver = *fDrivers[side];
    // Index 0 is the ship the battle script flies; the others are driven only by minds, if there
    // are any.
    if (index == 0)
        driver.fShip = message.fEntityID;
    driver.fShips.push_back(message.fEntityID);
}

void tBattle::MakeShips(int32_t side)
{
    // Stops at the first error, so that a later ship cannot write over its text.
    for (int32_t index = 0; index < fOptions.fShipsPerSide && fError.empty(); ++index)
        MakeShip(side, index);
}

// True once DriveFrame has seen all ships standing on both peers. RunSide drives one side only and
// therefore tests its own driver instead.
bool tBattle::ShipsMade() const
{
    return fDrivers[0]->fOther >= 0 && fDrivers[1]->fOther >= 0;
}

// Side 0's ships come first and each side's keep their order of making, so the lists that Finish
// builds on the two peers name the ships in the same order.
std::vector<int32_t> tBattle::AllShips() const
{
    std::vector<int32_t> ships = fDrivers[0]->fShips;
    ships.insert(ships.end(), fDrivers[1]->fShips.begin(), fDrivers[1]->fShips.end());
    return ships;
}

// Gives one side's orders for one frame and has to run before that frame is stepped. First it
// waits for all ships to stand, then it plays the script steps due now, and last it carries on
// what earlier steps began: closing, retried steps and fire. With minds it stops after the first
// part.
void tBattle::DriveFrame(int32_t side, int32_t frame)
{
    tPeer& peer = PeerOf(side);
    tDriver& driver = *fDrivers[side];
    tDriver& other = *fDrivers[1 - side];
    const std::vector<int32_t> ships = AllShips();
    // An empty list passes this test, so the condition below also asks that both first ships have
    // ids.
    const bool stand = std::all_of(ships.begin(), ships.end(),
                                   [&peer](int32_t ship) { return peer.fManager.GetEntity(ship) != nullptr; });
    // Runs once a side, since it sets fOther, which the rest of the method takes as the sign that
    // the battle is under way.
    if (driver.fOther < 0 && other.fShip >= 0 && driver.fShip >= 0 && stand) {
        driver.fOther = other.fShip;
        peer.fManager.SetPlayersShip(driver.fShip);
        for (const int32_t ship : ships) {
            // Both sides' weapons are noted now, while the sets can be read; later a shot may be
            // counted when the ship that fired it is already destroyed, and MountedFamily answers
            // from this record.
            tShipSystemsExt* set = LiveSetOf(peer, ship);
            for (int32_t index = tShipSystems::kFirstWeaponIndex;
                 set != nullptr && index <= tShipSystems::kLastWeaponIndex; ++index)
                if (tBaseWeapon* weapon = set->GetWeapon(index)) {
                    ++fCounts[side].fCarried[{ship, FamilyOf(weapon)}];
                    fMounted[side][{ship, index}] = {weapon->GetWeaponType(), FamilyOf(weapon)};
                }
        }
        // A side's minds are told of that side's own ships, not of the enemy's.
        if (fOptions.fMinds != nullptr)
            for (const int32_t ship : driver.fShips)
                fOptions.fMinds->ShipMade(side, peer, *peer.fManager.GetEntity(ship));
    }
    if (fOptions.fMinds != nullptr)
        return;
    // No orders are given before the ships stand or after the driver's ship dies. Script steps
    // match their frame exactly, so one that falls in such a frame is passed over and not made up
    // for later.
    tShipSystemsExt* set = LiveSetOf(peer, driver.fShip);
    if (set == nullptr || driver.fOther < 0)
        return;
    const auto note = [&](tAction action) { ++fCounts[side].fSteps[ActionName(action)]; };
    // Cannot be null here, since a live set was just found for the same ship; the target has had
    // no such check and is tested below.
    const tEntity* self = peer.fManager.GetEntity(driver.fShip);
    const tEntity* target = peer.fManager.GetEntity(driver.fOther);
    const bool targetAlive = target != nullptr && target->fIsAlive;
    const auto course = [&](bool away) {
        if (!targetAlive)
            return;
        // Closing aims at the target's present position. Opening takes the point straight behind
        // the ship: from (0, 0, 0) with the target at (300, 0, 0) the direction is (1, 0, 0) and
        // the point (-2000, 0, 0). If the direction cannot be normalised, the point stays at the
        // target.
        tVector3 towards = target->GetPosition() - self->GetPosition();
        tVector3 point = target->GetPosition();
        if (away && towards.mNormalize())
            point = self->GetPosition() - towards * kAwayDistance;
        peer.fNet.QueueMsg(tNetMsg_kMoveTo{point}, tNetMsgId::kMoveTo, driver.fShip, 0.0);
        peer.fNet.QueueMsg(tNetMsg_kAdjustSpeed{kCruiseSpeed}, tNetMsgId::kAdjustSpeedAbs, driver.fShip, 0.0);
        // Noted only when orders were really sent; with a dead target the method has returned
        // above.
        driver.fCourseFrame = frame;
        driver.fCourseAway = away;
    };

    for (const tStep& step : BattleScript()) {
        // Both tests are on equality, so the script need not be sorted by frame, and several steps
        // may share one.
        if (step.fFrame != frame || static_cast<int32_t>(step.fShip) != side)
            continue;
        switch (step.fAction) {
        case tAction::kTarget:
            peer.fNet.QueueMsg(tNetMsg_kSelectTarget{driver.fOther}, tNetMsgId::kSelectTarget, driver.fShip, 0.0);
            break;
        case tAction::kFireAll:
            driver.fFiring = true;
            break;
        case tAction::kHoldFire:
            driver.fFiring = false;
            break;
        case tAction::kClose:
            driver.fClosing = true;
            course(false);
            break;
        case tAction::kOpen:
            driver.fClosing = false;
            course(true);
            break;
        case tAction::kStop:
            driver.fClosing = false;
            peer.fNet.QueueMsg(tNetMsg_kAdjustSpeed{0.0f}, tNetMsgId::kAdjustSpeedAbs, driver.fShip, 0.0);
            break;
        case tAction::kTractor:
            if (tTractorSystem* tractor = set->GetTractor()) {
                tractor->SetPowerLevel(2);
                tractor->SetOnLine();
            }
            break;
        case tAction::kTractorOff:
            if (tTractorSystem* tractor = set->GetTractor())
                tractor->SetOffLine();
            break;
        case tAction::kMarines:
            // Marks the step as waiting; the first attempt follows below in this same frame. Raid,
            // probe and the two launches work alike.
            driver.fMarinesFrom = frame;
            break;
        case tAction::kRaid:
            driver.fRaidFrom = frame;
            break;
        case tAction::kBomb:
            // Gets a single try, unlike the steps that are marked and retried.
            if (tTransporterSystem* transporters = set->GetTransporters())
                transporters->LayBomb(self->GetPosition() + tVector3{0.0f, kBombOffset, 0.0f});
            break;
        case tAction::kProbe:
            driver.fProbeFrom = frame;
            break;
        case tAction::kForgedOrder:
            // Names the other side's ship instead of the driver's own and goes through the plain
            // queue, not through SendToDriver. Should a peer drop it, Finish lists it by id and
            // sender.
            peer.fNet.QueueMsg(tNetMsg_kDamageORHealSystem{tShipSystemsExt::kTractorIndex, 1}, tNetMsgId::kDamageSystem,
                               driver.fOther, -1.0);
            break;
        case tAction::kRedAlert:
            // The step count shows just that this was ordered; fPresetsApplied rises when the
            // applied event reaches the queue hook set in the constructor.
            set->SetRedAlert();
            break;
        case tAction::kLaunchShuttle:
            driver.fShuttleFrom = frame;
            break;
        case tAction::kLaunchSquadron:
            driver.fSquadronFrom = frame;
            break;
        case tAction::kRecallShuttle:
            // A shuttle slot counts as occupied from id 1 up, while the squadron slots below
            // accept 0 as well.
            if (tShuttleBaySystem* bay = set->GetShuttleBay())
                for (int32_t index = 0; index < tShuttleBaySystem::kShuttleSlots; ++index)
                    if (bay->GetShuttleID(index) > 0)
                        bay->OrderShuttle(index, tShuttleBaySystem::kOrderRecall);
            break;
        case tAction::kRecallSquadron:
            if (tShuttleBaySystem* bay = set->GetShuttleBay())
                for (int32_t slot = 0; slot < tShuttleBaySystem::kFighterSlots; ++slot)
                    if (bay->GetSquadronID(slot) >= 0)
                        bay->OrderSquadron(slot, tShuttleBaySystem::kOrderRecall);
            break;
        case tAction::kSystemOrders:
            SendSystemOrders(peer);
            break;
        case tAction::kStoresOrders:
            SendStoresOrders(peer);
            break;
        }
        // Counts that the step was reached, whether or not it had any effect: a ship without a
        // tractor still counts its tractor step.
        note(step.fAction);
    }

    // Closing: a fresh course now and then, all stop once near.
    if (driver.fClosing && targetAlive) {
        // Nearness is tested before renewal, so a ship that has arrived is not sent on again.
        // Clearing fClosing makes the stop a single order.
        if (peer.fManager.SurfaceDistanceByID(driver.fShip, driver.fOther) <= kCloseTo) {
            driver.fClosing = false;
            peer.fNet.QueueMsg(tNetMsg_kAdjustSpeed{0.0f}, tNetMsgId::kAdjustSpeedAbs, driver.fShip, 0.0);
        } else if (frame - driver.fCourseFrame >= kCourseFrames) {
            course(false);
        }
    }
    // Retried steps.
    const auto retry = [frame](int32_t& from, const std::function<bool()>& attempt) {
        // A negative start means that nothing waits. An attempt returns true when it is done or
        // can no longer be done, such as with no transporters or a dead target.
        if (from < 0)
            return;
        // The attempt runs before the time check, so a step begun at frame 100 is tried from frame
        // 100 up to and including frame 400, then given up.
        if (attempt() || frame - from >= kRetryFrames)
            from = -1;
    };
    tTransporterSystem* transporters = set->GetTransporters();
    retry(driver.fMarinesFrom, [&] {
        if (transporters == nullptr || !targetAlive)
            return true;
        // Set anew at each attempt: the raid uses the same transporters, and when both steps wait
        // it would leave its own mission selected.
        transporters->SetTransporterMission(tTransporterSystem::kMarines);
        transporters->SetNumberOfMen(kMarines);
        return transporters->Transport();
    });
    retry(driver.fRaidFrom, [&] {
        if (transporters == nullptr || !targetAlive)
            return true;
        // Replaces the marines' mission for the reason given above; selecting it once when the
        // step begins would not be enough.
        transporters->SetTransporterMission(tTransporterSystem::kHitAndRun);
        transporters->SetHitAndRunTarget(false, tShipSystemsExt::kTractorIndex);
        return transporters->Transport();
    });
    retry(driver.fProbeFrom, [&] {
        // A ship without probes ends the step at once instead of using up the retries.
        tProbeSystem* probes = set->GetProbes();
        return probes == nullptr || probes->LaunchProbe();
    });
    tShuttleBaySystem* bay = set->GetShuttleBay();
    retry(driver.fShuttleFrom, [&] { return bay == nullptr || bay->LaunchShuttle(); });
    retry(driver.fSquadronFrom, [&] {
        if (bay == nullptr)
            return true;
        // The launch takes whatever kind is selected, so the selection is repeated right before
        // it.
        bay->SetLaunchKind(tShuttleBaySystem::kLaunchFirstSquadron + kSquadronSlot);
        return bay->LaunchSelected();
    });
    // Fire: one weapon of each family once, as soon as one is ready and bears, at the
    // other ship (full broadsides would wear the warship down before every family fired).
    if (driver.fFiring && targetAlive)
        for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index) {
            // The test is on the family, not the mount: once one disruptor has fired, the others
            // are skipped.
            tBaseWeapon* weapon = set->GetWeapon(index);
            if (weapon == nullptr || driver.fFired.count(FamilyOf(weapon)) != 0)
                continue;
            // Aimed before the readiness test, so the weapon is asked about the ship it is to fire
            // at.
            weapon->SetTargetID(driver.fOther);
            // Any result but kFired leaves the family open, so the next mount of that family may
            // try in this same frame, and all of them again in the next.
            if (weapon->IsReady() && weapon->Fire(true) == tBaseWeapon::kFired)
                driver.fFired.insert(FamilyOf(weapon));
        }
}

// The system orders a mission script on the host gives each ship: a little damage to the
// aft shield (turned away from the fight) and as much repair, a percentage and a scale
// that leave it as it is; then the questions of the first heavy weapon's health and two
// triggers that would report at once, on that weapon and on the sensor group, the second
// cleared before the ship's next step. Both classes carry a heavy weapon and sensors;
// the questions and triggers read the table, whose shield entries are empty.
void tBattle::SendSystemOrders(tPeer& peer)
{
    constexpr int32_t kShield = tShipSystemManager::kFirstShieldCode + 3;
    constexpr int32_t kWeapon = tShipSystems::kFirstWeaponIndex;
    constexpr int32_t kSensors = tShipSystemsExt::kSensorGroupIndex;
    constexpr int32_t kHalfBoxes = 2;
    // The message carries its percentage as a whole word, so the float 1.0 is converted once for
    // all the orders that use it.
    const int32_t whole = nScriptOrders::WordOfFloat(1.0f);
    // The first ship of each side gets the orders, including the one this peer drives itself.
    for (const int32_t ship : {fDrivers[0]->fShip, fDrivers[1]->fShip}) {
        const auto send = [&](const auto& body, uint8_t id) { SendToDriver(peer, ship, body, id); };
        send(tNetMsg_kDamageORHealSystem{kShield, kHalfBoxes}, tNetMsgId::kDamageSystem);
        send(tNetMsg_kDamageORHealSystem{kShield, kHalfBoxes}, tNetMsgId::kHealSystem);
        send(tNetMsg_kSetPercentage{kShield, whole, 0}, tNetMsgId::kSetSystemPercentage);
        send(tNetMsg_kSetPercentage{kShield, whole, 0}, tNetMsgId::kScaleSystem);
        send(tNetMsg_kGetHealthOfSystem{kWeapon}, tNetMsgId::kGetSystemHealth);
        send(tNetMsg_kGetHealthOfSystem{kWeapon}, tNetMsgId::kGetSystemMaxHealth);
        send(tNetMsg_kGetPercentAtMark_Trigger{kWeapon, whole, 1}, tNetMsgId::kSystemAtMark);
        send(tNetMsg_kGetPercentAtMark_Trigger{kSensors, whole, 1}, tNetMsgId::kSystemAtMark);
        // Has to follow the sensor trigger that it clears. The weapon's trigger is left standing,
        // so its report can still arrive.
        send(tNetMsg_kClearPreviousTrigger{kSensors}, tNetMsgId::kClearSystemTrigger);
    }
}

// The stores orders likewise: a transporter bomb added and taken again, a hold item
// set, the drones and the boarding-party capacity asked for, and two triggers that would
// report at once (bombs at or above 0, repairs at or above 0), the second cleared.
void tBattle::SendStoresOrders(tPeer& peer)
{
    // The first word of these messages is the stores category, and the second, where there is one,
    // the item within it.
    constexpr int32_t kDrones = 0;
    constexpr int32_t kRepairs = tTacticalStoresManager::kRepairCountCategory;
    constexpr int32_t kParties = 3;
    constexpr int32_t kBombs = 4;
    constexpr int32_t kHold = tTacticalStoresManager::kHoldCategory;
    constexpr int32_t kHoldItem = 3;
    constexpr int32_t kAtOrAbove = 1;
    for (const int32_t ship : {fDrivers[0]->fShip, fDrivers[1]->fShip}) {
        const auto send = [&](const auto& body, uint8_t id) { SendToDriver(peer, ship, body, id); };
        send(tNetMsg_kAddItemToStores{kBombs, 0, 1}, tNetMsgId::kAddItemToStores);
        send(tNetMsg_kRemoveItemFromStores{kBombs, 0, 1}, tNetMsgId::kRemoveItemFromStores);
        // Unlike the bomb added and taken again, this change is not undone, so it stays in the
        // stores for the rest of the battle.
        send(tNetMsg_kSetItemInStores{kHold, kHoldItem, 2}, tNetMsgId::kSetItemInStores);
        send(tNetMsg_kGetItemAmountFromStores{kDrones, 0, 1}, tNetMsgId::kGetItemAmount);
        send(tNetMsg_kGetItemAmountFromStores{kParties, 0, 2}, tNetMsgId::kGetItemCapacity);
        send(tNetMsg_kGetItemAmountFromStoresAtMark{kBombs, kAtOrAbove, 0}, tNetMsgId::kItemAtMark);
        send(tNetMsg_kGetItemAmountFromStoresAtMark{kRepairs, kAtOrAbove, 0}, tNetMsgId::kItemAtMark);
        // Sent last, after the repairs trigger it clears; the bombs trigger stays set.
        send(tNetMsg_kClearPreviousStoresTrigger{kRepairs, 0}, tNetMsgId::kClearStoresTrigger);
    }
}

// Names the family of a shot whose weapon can no longer be found on a live ship, from the mounts
// DriveFrame noted at the start. An index finds its mount exactly; without one the ship's first
// mount of that type is taken.
const char* tBattle::MountedFamily(int32_t side, int32_t ship, int32_t type, int32_t index) const
{
    const auto& mounted = fMounted[side];
    // A miss here falls through to the bay test, since the bay's index of 255 is not negative
    // either.
    if (index >= 0) {
        if (const auto found = mounted.find({ship, index}); found != mounted.end())
            return found->second.fFamily;
    } else {
        // The map is ordered by ship and then by index, so this starts at the ship's lowest mount
        // and ends where the next ship's begin. Of several mounts with the same type the lowest
        // index wins.
        for (auto at = mounted.lower_bound({ship, INT32_MIN}); at != mounted.end() && at->first.first == ship; ++at)
            if (at->second.fType == type)
                return at->second.fFamily;
    }
    // The bay's craft leave as seekers of kinds 35 to 38 from no hard point.
    if (index == kBayHardPoint && type >= kFirstCraftKind && type <= kLastCraftKind)
        return "shuttle bay";
    // With no mount noted there, type 36 at index 255 gives "shuttle bay", while type 36 at index
    // 12 ends here.
    return "no weapon";
}

// Tallies the frames this peer ran from the given position on. The caller notes the list's length
// before the step, so that no frame is counted twice: with 10 before and 14 after, entries 10 to
// 13 are read.
void tBattle::Count(int32_t side, const std::vector<tWireFrame>& ran, std::size_t from)
{
    tPeer& peer = PeerOf(side);
    tBattleCounts& counts = fCounts[side];
    for (std::size_t i = from; i < ran.size(); ++i) {
        tNetFrame frame;
        if (!ran[i].Read(frame))
            continue;
        const int32_t id = frame.fHeader.mId();
        const int32_t firing = frame.fHeader.fTarget;
        ++counts.fFrames[id];
        // Looked up after the whole frame has run, so it is null for a ship that fired and was
        // destroyed in the same frame.
        tShipSystemsExt* set = LiveSetOf(peer, firing);
        const auto shot = [&](int32_t type, int32_t index) {
            // The type count needs no weapon and is raised even when the family stays unknown.
            ++counts.fShotsByType[{id, type}];
            tBaseWeapon* weapon = set != nullptr && index >= 0 ? set->GetWeapon(index) : nullptr;
            // Messages without a mount pass a negative index; the first weapon of the right type
            // stands in for it.
            if (weapon == nullptr && set != nullptr && index < 0)
                for (int32_t at = tShipSystems::kFirstWeaponIndex; at <= tShipSystems::kLastWeaponIndex; ++at)
                    if (tBaseWeapon* candidate = set->GetWeapon(at);
                        candidate != nullptr && candidate->GetWeaponType() == type) {
                        weapon = candidate;
                        break;
                    }
            // The live weapon is preferred; the record from the start of the battle serves when
            // the ship or the weapon is gone.
            const char* family = weapon != nullptr ? FamilyOf(weapon) : MountedFamily(side, firing, type, index);
            ++counts.fShotsByFamily[{firing, family}];
        };
        switch (id) {
        case tNetMsgId::kCreateDirect:
        case tNetMsgId::kCreateQXLFire: {
            tNetMsg_kCreateDirect body;
            if (BodyOf(frame, body))
                shot(body.fWeaponKind, body.fWeaponIndex);
            break;
        }
        case tNetMsgId::kCreateQRB: {
            tNetMsg_kCreateQRB body;
            // Counted under type -1, with the family taken from the mount index.
            if (BodyOf(frame, body))
                shot(-1, body.fWeaponIndex);
            break;
        }
        case tNetMsgId::kCreateSeeker: {
            tNetMsg_kCreateSeeker body;
            if (!BodyOf(frame, body))
                break;
            // The missing weapon at that index sets a probe apart from a weapon's seeker of the
            // same kind. If the ship is no longer alive this cannot be checked, and the seeker is
            // counted as a shot.
            if (body.fWeaponKind == kProbeKind && set != nullptr && set->GetWeapon(body.fWeaponIndex) == nullptr) {
                ++counts.fProbes;
                ++counts.fShotsByType[{id, body.fWeaponKind}];
            } else {
                shot(body.fWeaponKind, body.fWeaponIndex);
            }
            break;
        }
        case tNetMsgId::kCreateSeekerAtPoint: {
            tNetMsg_kCreateSeekerAtPoint body;
            // No mount is passed on here, so the family is found by type.
            if (BodyOf(frame, body))
                shot(body.fWeaponKind, -1);
            break;
        }
        case tNetMsgId::kTractorChangeMessage: {
            tNetMsg_kTractorChangeMessage body;
            // Other values of fEngage, such as a release, add nothing, so this counts the holds
            // begun.
            if (BodyOf(frame, body) && body.fEngage == 1)
                ++counts.fHoldsEngaged;
            break;
        }
        case tNetMsgId::kTransportMen: {
            tNetMsg_kTransportMen body;
            if (BodyOf(frame, body)) {
                counts.fMarines += body.fMode == kMenMarines ? 1 : 0;
                counts.fRaids += body.fMode == kMenRaidOnWeapon || body.fMode == kMenRaidOnSystem ? 1 : 0;
            }
            break;
        }
        case tNetMsgId::kTransportBomb:
        case tNetMsgId::kLayMine:
            ++counts.fBombs;
            break;
        case tNetMsgId::kCreateShipFromSpec: {
            tNetMsg_kCreateShipFromSpec body;
            if (!BodyOf(frame, body))
                break;
            // The length is bounded by the field's size, since a name that fills the field may
            // have no terminating zero.
            const std::string name(body.fShipName, strnlen(body.fShipName, sizeof body.fShipName));
            counts.fShuttlesLaunched += name == kShuttleName ? 1 : 0;
            counts.fSquadronsLaunched += name == kSquadronName ? 1 : 0;
            // The id is kept so that a later kill message can be recognised as one of the bay's
            // craft and not a ship or a seeker.
            if (name == kShuttleName || name == kSquadronName)
                fCraft[side].insert(body.fEntityID);
            break;
        }
        case tNetMsgId::kKillEntity: {
            // A craft taken aboard ends quietly; one shot down explodes.
            tNetMsg_kKillEntity body;
            // The message's target is the entity that ends; it must be a craft whose launch this
            // side has counted.
            if (BodyOf(frame, body) && body.fFlag == 0 && fCraft[side].count(firing) != 0)
                ++counts.fCraftRecovered;
            break;
        }
        default:
            // Counted only on the machine that drives the ship, so an order frame that also ran
            // elsewhere is not counted there. Answers have no such test and count on the peer that
            // ran them.
            if (IsScriptOrder(id) && peer.fManager.IsControlledLocally(firing))
                ++counts.fOrdersRun[id];
            if (IsScriptAnswer(id))
                ++counts.fAnswers[{id, ShipOfAnswer(frame)}];
            break;
        }
    }
}

// Turns the counts into lines of plain text, one fact a line, with a fixed order of groups, so
// that two runs or two peers can be compared line by line.
std::vector<std::string> tBattle::CountLines(const tBattleCounts& counts)
{
    std::vector<std::string> lines;
    const auto add = [&lines](const char* format, auto... values) {
        // Longer text would be cut at 159 characters, so content of open length has to be added
        // without this helper.
        char line[160];
        std::snprintf(line, sizeof line, format, values...);
        lines.emplace_back(line);
    };
    // A ship with no entry in fAlive is written as destroyed.
    for (std::size_t i = 0; i < counts.fShips.size(); ++i)
        add("ship %d %s", static_cast<int>(counts.fShips[i]),
            i < counts.fAlive.size() && counts.fAlive[i] ? "alive" : "destroyed");
    for (const auto& [key, count] : counts.fCarried)
        add("carried %d %s %d", static_cast<int>(key.first), key.second.c_str(), static_cast<int>(count));
    for (const auto& [key, count] : counts.fShotsByFamily)
        add("shots %d %s %d", static_cast<int>(key.first), key.second.c_str(), static_cast<int>(count));
    for (const auto& [key, count] : counts.fShotsByType)
        add("shots id %d type %d: %d", static_cast<int>(key.first), static_cast<int>(key.second),
            static_cast<int>(count));
    // These totals are written even when 0, while the tables around them give lines only for keys
    // that were seen.
    for (const auto& [name, value] :
         {std::pair{"holds engaged", counts.fHoldsEngaged}, std::pair{"marines", counts.fMarines},
          std::pair{"raids", counts.fRaids}, std::pair{"bombs", counts.fBombs}, std::pair{"probes", counts.fProbes},
          std::pair{"shuttles launched", counts.fShuttlesLaunched},
          std::pair{"squadrons launched", counts.fSquadronsLaunched},
          std::pair{"craft recovered", counts.fCraftRecovered}, std::pair{"presets applied", counts.fPresetsApplied}})
        add("%s %d", name, static_cast<int>(value));
    for (const auto& [id, count] : counts.fOrdersRun)
        add("orders run id %d: %d", static_cast<int>(id), static_cast<int>(count));
    for (const auto& [key, count] : counts.fAnswers)
        add("answers id %d ship %d: %d", static_cast<int>(key.first), static_cast<int>(key.second),
            static_cast<int>(count));
    for (const auto& [name, count] : counts.fSteps)
        add("step %s %d", name.c_str(), static_cast<int>(count));
    for (const auto& [key, count] : counts.fDropped)
        add("dropped id %d from %d: %d", static_cast<int>(key.first), static_cast<int>(key.second),
            static_cast<int>(count));
    for (const auto& [id, count] : counts.fFrames)
        add("frames id %d: %d", static_cast<int>(id), static_cast<int>(count));
    // Built as strings and not with add, because a record's hex text can be longer than the
    // helper's line.
    for (const tShipRecords& records : counts.fRecords)
        for (const auto& [name, bytes] : {std::pair{"damage", &records.fDamage}, std::pair{"stores", &records.fStores},
                                          std::pair{"officers", &records.fOfficers}})
            lines.push_back("records " + std::to_string(records.fShip) + " " + name + " " + Hex(*bytes));
    lines.insert(lines.end(), counts.fMinds.begin(), counts.fMinds.end());
    return lines;
}

// Takes a side's closing state once its loop has ended, whether the battle ran its length, came
// apart or met an error.
void tBattle::Finish(int32_t side)
{
    tPeer& peer = PeerOf(side);
    tBattleCounts& counts = fCounts[side];
    for (const auto& [id, sender] : peer.fDropped)
        ++counts.fDropped[{id, sender}];
    counts.fShips = AllShips();
    counts.fLockstepState = peer.fSequences.fLockstep.fValue;
    counts.fSetupState = peer.fSequences.fSetupState.fValue;
    // Emptied first so that it stays in step with fShips, which is replaced as a whole; entry i of
    // one belongs to entry i of the other.
    counts.fAlive.clear();
    for (const int32_t ship : counts.fShips) {
        counts.fAlive.push_back(LiveSetOf(peer, ship) != nullptr);
        tShipSystemMask mask;
        // Taken for each ship in the list, dead or alive and of either side, as this peer sees it,
        // so the records of two peers can be set against each other.
        mask.CaptureShipByID(peer.fManager, ship);
        counts.fRecords.push_back({ship, BodyBytes(mask.GetDamageState()), BodyBytes(mask.GetStoresState()),
                                   BodyBytes(mask.GetOfficerList())});
    }
    if (fOptions.fMinds != nullptr)
        counts.fMinds = fOptions.fMinds->Lines(side);
}

tBattleEnd tBattle::RunInProcess(const tFrameSink& sink)
{
    tBattleEnd end;
    if (!Ready()) {
        end.fError = fError;
        return end;
    }
    // The minds are attached before any ship is queued, so they are in place when DriveFrame
    // reports the ships.
    if (fOptions.fMinds != nullptr) {
        fOptions.fMinds->Attach(0, fA);
        fOptions.fMinds->Attach(1, fB);
    }
    MakeShips(0);
    MakeShips(1);
    for (int32_t frame = 0; frame < fOptions.fFrames && fError.empty(); ++frame) {
        // Both sides give their orders before the frame runs, so neither can react to the other's
        // orders of the same frame.
        DriveFrame(0, frame);
        DriveFrame(1, frame);
        // The lengths before the step mark where Count has to begin.
        const std::size_t ranA = fRanOnA.size(), ranB = fRanOnB.size();
        const std::vector<uint64_t> hashes = RunFrame(kHashParts);
        if (fOptions.fAfterFrameA)
            fOptions.fAfterFrameA();
        Count(0, fRanOnA, ranA);
        Count(1, fRanOnB, ranB);
        if (fOptions.fMinds != nullptr) {
            fOptions.fMinds->AfterFrame(0, fA, frame);
            fOptions.fMinds->AfterFrame(1, fB, frame);
        }
        end.fFrames = frame + 1;
        if (sink)
            sink(frame, static_cast<uint32_t>(hashes[0]));
        // Tested after counting, so the frame in which the worlds part is still in the counts and
        // in fFrames.
        if (hashes[0] != hashes[1]) {
            end.fApartAt = frame;
            break;
        }
    }
    Finish(0);
    Finish(1);
    // An earlier error is passed on as it stands; the text about ships not made is used only when
    // nothing else went wrong.
    end.fStarted = fError.empty() && ShipsMade();
    end.fError = fError.empty() && !ShipsMade() ? "the ships were not made" : fError;
    end.fCounts = fCounts[0];
    end.fCountsB = fCounts[1];
    return end;
}

// Steps one peer by one frame while the other side does the same elsewhere. Returns false when a
// trade over the link fails, and then leaves the hash unset.
bool tBattle::SideFrame(int32_t side, tBattleLink& link, uint32_t& hash)
{
    tPeer& peer = PeerOf(side);
    std::vector<tWireFrame>& kept = side == 0 ? fRanOnA : fRanOnB;
    // The wire's clock runs in milliseconds, about 33.3 a frame.
    fSideNow += static_cast<double>(kFrameSeconds) * 1000.0;
    peer.Step(fSideNow, kFrameSeconds);
    nNetMsgTest::tFrameHash frameHash;
    // Running frames can queue new ones that are due at once, so the sides trade again until a
    // round leaves nothing due. Each side decides this from its own wire, and the link calls pair
    // up only as long as both decide alike.
    for (;;) {
        // A sends first and B answers, so neither waits on a full pipe.
        std::vector<std::pair<double, tWireFrame>> mine = fOutbox[side].TakeAll();
        std::vector<std::pair<double, tWireFrame>> theirs;
        const bool traded = side == 0 ? link.SendRound(mine) && link.ReceiveRound(theirs)
                                      : link.ReceiveRound(theirs) && link.SendRound(mine);
        if (!traded)
            return false;
        // This side's own frames enter the wire here as well, since its peer writes to the outbox
        // and would otherwise not run them.
        for (auto& [stamp, frame] : mine)
            fWire.Put(stamp, std::move(frame));
        for (auto& [stamp, frame] : theirs)
            fWire.Put(stamp, std::move(frame));
        if (!fWire.HasDue(fSideNow))
            break;
        for (const tWireFrame& due : fWire.TakeDue(fSideNow)) {
            tNetFrame frame;
            if (!due.Read(frame))
                continue;
            // A frame meant for another player, or one the peer does not run, is neither hashed
            // nor kept, so Count does not see it either.
            if (due.IsFor(peer.fManager.LocalPlayer()) && peer.Run(due.fSender, frame)) {
                frameHash.AddFrame(due);
                kept.push_back(due);
            }
        }
    }
    // Added after the last round, so the hash covers both the frames run and the world they left.
    frameHash.AddWord(WorldStateHash(peer.fManager, kHashParts));
    hash = frameHash.Value();
    return true;
}

// Plays one side alone, with the other side running the same battle at the far end of the link.
// Both ends need the same options, since the other side's ship ids and the number of frames are
// worked out here and not sent.
tBattleEnd tBattle::RunSide(int32_t side, tBattleLink& link, const tFrameSink& sink)
{
    tBattleEnd end;
    if (!Ready()) {
        end.fError = fError;
        return end;
    }
    tPeer& peer = PeerOf(side);
    // Own messages wait in the outbox until SideFrame has sent them to the other side, and only
    // then reach this side's wire.
    peer.fNet.fPeerWire = &fOutbox[side];
    // The other side's frames reach this peer through the wire alone; its entities come
    // only from the frames run here.
    if (fOptions.fMinds != nullptr)
        fOptions.fMinds->Attach(side, peer);
    MakeShips(side);
    // The other side's ship ids come from its block, as the other side takes them.
    tDriver& other = *fDrivers[1 - side];
    for (int32_t index = 0; index < fOptions.fShipsPerSide; ++index)
        other.fShips.push_back(PeerOf(1 - side).fManager.NextFreeID());
    // Needs at least one ship a side, which the constructor has made sure of by reporting any
    // smaller number as an error.
    other.fShip = other.fShips.front();
    std::vector<tWireFrame>& kept = side == 0 ? fRanOnA : fRanOnB;
    for (int32_t frame = 0; frame < fOptions.fFrames && fError.empty(); ++frame) {
        DriveFrame(side, frame);
        const std::size_t from = kept.size();
        uint32_t hash = 0;
        // A broken link ends the battle before counting, so this frame is not in fFrames, unlike
        // one whose hashes differ.
        if (!SideFrame(side, link, hash)) {
            end.fApartAt = frame;
            break;
        }
        Count(side, kept, from);
        if (fOptions.fMinds != nullptr)
            fOptions.fMinds->AfterFrame(side, peer, frame);
        end.fFrames = frame + 1;
        // The hashes cross in the same order as the frames do: A sends first, B receives first.
        uint32_t theirs = 0;
        const bool traded = side == 0 ? link.SendHash(hash) && link.ReceiveHash(theirs)
                                      : link.ReceiveHash(theirs) && link.SendHash(hash);
        if (sink)
            sink(frame, hash);
        // A hash that did not arrive is treated like one that differs, as the two worlds can no
        // longer be compared.
        if (!traded || theirs != hash) {
            end.fApartAt = frame;
            break;
        }
    }
    Finish(side);
    // Only this side's driver is asked, because the other side's never runs here and its fOther
    // stays -1.
    end.fStarted = fError.empty() && fDrivers[side]->fOther >= 0;
    end.fError = fError.empty() && !end.fStarted ? "the ships were not made" : fError;
    end.fCounts = fCounts[side];
    return end;
}

}  // namespace nBattle
