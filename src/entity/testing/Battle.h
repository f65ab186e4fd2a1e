#pragma once
// The headless two-ship battle: by default the sample cruiser with every system
// against a warship of another race (any two classes of the table may be given), 300
// apart, made on every machine through create-ship messages (id 12) and fought by the
// script of BattleScript.cpp. Two peers play it: A, the host, makes and drives the
// first ship from its id block; B the second from its own. Each side may field up to six
// ships of its class (fShipsPerSide), the script driving each side's first.
//
// The battle works in a temporary folder holding copies of the data tree's ship and
// fighter tables (read by the table readers from there) and a preset file it writes,
// so the tree is never changed. A frame is 1/30 s of game time, the turn timer runs at
// 35 s a turn; the services' clocks advance with the frames.
//
// RunInProcess runs both peers in this process on one wire, frame by frame through the
// harness's frame; RunSide runs one peer of a battle split over two processes, which
// trade the frames each queued and their frame hashes over a link after every round.
// Both end at the first frame whose hashes differ, or after the last frame; then each
// side captures both ships' state records as its world holds them. Test and benchmark
// programs only.
#include "entity/binding/ShipSetHooks.h"
#include "entity/binding/ShipSystemsFactory.h"
#include "entity/testing/BattleScript.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "entity/tractor/TractorGroupMgr.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class tEntityHudText;
class tEntityMgr;
class tFxCreators;

namespace nBattle {

class tBattleLink;

// The minds a battle's drivers may hand their ships to (the AI's, in src/ai/testing; the
// battle only calls them). With minds the drivers run no script steps.
class tBattleMinds {
public:
    virtual ~tBattleMinds() = default;
    // Binds the minds to the side's peer before the first frame.
    virtual void Attach(int32_t side, nEntityTest::tPeer& peer) = 0;
    // The side's own ships and the other side's stand on the side's peer: the driver
    // hands each of its ships over, the first first.
    virtual void ShipMade(int32_t side, nEntityTest::tPeer& peer, tEntity& ship) = 0;
    // After each frame the side's peer ran.
    virtual void AfterFrame(int32_t side, nEntityTest::tPeer& peer, int32_t frame) = 0;
    // What the minds of the side saw, as count lines (printed after the battle's own).
    virtual std::vector<std::string> Lines(int32_t side) const = 0;
};

struct tBattleOptions {
    // The data tree whose assets/specs tables the battle copies.
    std::string fData;
    int32_t fFrames = 2000;
    uint32_t fSeed = 7;
    // The classes of the ship table that A and B fly (the cruiser's preset applies to
    // the class "CA-V" only).
    std::array<std::string, 2> fClasses{"CA-V", "CL-D"};
    // The ships of each side, 1 to kMostShipsPerSide, all of the side's class: each side
    // makes its own from its id block, 40 apart in a line across the gap; the first is the
    // driver's own (the player's), the one the script drives. With minds and more than
    // one ship a side, each peer holds the player record of its own side, whose ships
    // then form their team's fleet there.
    static constexpr int32_t kMostShipsPerSide = 6;
    int32_t fShipsPerSide = 1;
    // Peer A as a machine that draws: its world makes effects with these creators (null:
    // the process's), and after each frame A runs fAfterFrameA (its effects pass). B
    // makes none.
    tFxCreators* fEffectsA = nullptr;
    std::function<void()> fAfterFrameA;
    // A's presentation: the lines its world scrolls and its HUD output (not owned);
    // empty and null: none. B shows none.
    std::function<void(const char* text)> fScrollTextA;
    tEntityHudText* fHudTextA = nullptr;
    // The minds the drivers hand their ships to; null: the script drives them. Not owned.
    tBattleMinds* fMinds = nullptr;
    // Called with A's world once its services are bound, before the first frame (what a
    // drawing machine installs there); empty: nothing.
    std::function<void(tEntityMgr& world)> fBindA;
};

// A ship's three state records as the snapshot captured them at the end, their bodies
// as the campaign stores them.
struct tShipRecords {
    int32_t fShip = -1;
    std::vector<uint8_t> fDamage, fStores, fOfficers;
};

// What one peer saw happen, counted from the frames it ran (the presets from the battle
// screen's events) and captured at the end.
struct tBattleCounts {
    // Frames run, by id.
    std::map<int32_t, int32_t> fFrames;
    // Creation messages (ids 6, 7, 8, 10, 11) by the ship that sent them and the family
    // of the weapon: (ship, family).
    std::map<std::pair<int32_t, std::string>, int32_t> fShotsByFamily;
    // Creation messages by (id, weapon type as the message carries it).
    std::map<std::pair<int32_t, int32_t>, int32_t> fShotsByType;
    // The weapon families each ship carries: (ship, family).
    std::map<std::pair<int32_t, std::string>, int32_t> fCarried;
    int32_t fHoldsEngaged = 0;
    int32_t fMarines = 0;
    int32_t fRaids = 0;
    int32_t fBombs = 0;
    int32_t fProbes = 0;
    // Create-ship messages of the bay's craft.
    int32_t fShuttlesLaunched = 0;
    int32_t fSquadronsLaunched = 0;
    // The bay's craft that ended quietly: taken aboard.
    int32_t fCraftRecovered = 0;
    // Red Alert presets put in force on ships driven here.
    int32_t fPresetsApplied = 0;
    // Script orders run on ships driven here, by id.
    std::map<int32_t, int32_t> fOrdersRun;
    // Answers and trigger reports the host received, by (id, ship).
    std::map<std::pair<int32_t, int32_t>, int32_t> fAnswers;
    // Frames dropped by the sender check, by (id, sender).
    std::map<std::pair<int32_t, int32_t>, int32_t> fDropped;
    // Steps of the script the drivers carried out, by action name.
    std::map<std::string, int32_t> fSteps;
    // The ships' ids, once made (side A's, then side B's), and whether each stands at
    // the end.
    std::vector<int32_t> fShips;
    std::vector<bool> fAlive;
    // Every ship's records at the end, as this peer's world holds them.
    std::vector<tShipRecords> fRecords;
    // The minds' lines of this side, when the battle has minds.
    std::vector<std::string> fMinds;
    // The states of this peer's sequences at the end: the shared and the entity code's
    // (one state), and the set-up sequence's.
    uint32_t fLockstepState = 0;
    uint32_t fSetupState = 0;
};

struct tBattleEnd {
    bool fStarted = false;  // false: the tables or the ships could not be made
    std::string fError;
    int32_t fFrames = 0;     // frames run
    int32_t fApartAt = -1;   // the first frame whose hashes differ; -1 none
    tBattleCounts fCounts;   // as peer A (in process) or this side counted
    tBattleCounts fCountsB;  // as peer B counted, in process
};

// The frame and peer A's (this side's) hash, as each frame ends.
using tFrameSink = std::function<void(int32_t frame, uint32_t hash)>;

class tBattle : private nEntityTest::tShipPeers {
public:
    explicit tBattle(const tBattleOptions& options);
    ~tBattle();
    tBattle(const tBattle&) = delete;
    tBattle& operator=(const tBattle&) = delete;

    // Whether the tables were copied and read and the preset file written; else why not.
    bool Ready() const { return fError.empty(); }
    const std::string& Error() const { return fError; }
    // The temporary folder the battle reads from.
    std::string Folder() const;
    // Peer A's game time in seconds (what a drawing machine's game clock reads).
    double GameSecondsA() const { return fA.fGameSeconds; }

    tBattleEnd RunInProcess(const tFrameSink& sink);
    // Side 0 is peer A (the host), side 1 peer B; the other side runs the same call.
    tBattleEnd RunSide(int32_t side, tBattleLink& link, const tFrameSink& sink);

    // The counts as text lines, in a fixed order.
    static std::vector<std::string> CountLines(const tBattleCounts& counts);

private:
    struct tDriver;

    bool CopyTables(const std::string& data);
    bool WritePresets();
    void BindClocks(nEntityTest::tPeer& peer);
    void BindModels(nEntityTest::tPeer& peer);
    // The side's ship of that index (0 the first).
    void MakeShip(int32_t side, int32_t index);
    void MakeShips(int32_t side);
    void DriveFrame(int32_t side, int32_t frame);
    void Count(int32_t side, const std::vector<nNetMsgTest::tWireFrame>& ran, std::size_t from);
    // The family of the weapon the ship had at index as the fight began (by type for a
    // shot without an index), "shuttle bay" for the bay's craft, else "no weapon".
    const char* MountedFamily(int32_t side, int32_t ship, int32_t type, int32_t index) const;
    // The host's script orders for each ship, queued to the player whose machine drives it.
    void SendSystemOrders(nEntityTest::tPeer& peer);
    void SendStoresOrders(nEntityTest::tPeer& peer);
    // What the side saw at the end: the ships standing, the frames dropped, the records.
    void Finish(int32_t side);
    bool ShipsMade() const;
    // Side A's ships, then side B's.
    std::vector<int32_t> AllShips() const;
    nEntityTest::tPeer& PeerOf(int32_t side) { return side == 0 ? fA : fB; }
    // One harness frame of one side of a split battle; its frame hash, or false when
    // the link broke or the sides parted.
    bool SideFrame(int32_t side, tBattleLink& link, uint32_t& hash);

    // Every ship gets the set the game gives it: the full set with its own alert orders
    // (not the peers' test override of the alert state), the bay's craft the fighter set.
    tShipSystemsMakerScope fRealSets{[](tEntityShip& ship, int32_t kind, tShipServices& services) {
        return CreateShipSystems(&ship, kind, services);
    }};
    tBattleOptions fOptions;
    std::string fError;
    std::unique_ptr<tDriver> fDrivers[2];
    nNetMsgTest::tPeerWire fOutbox[2];
    tBattleCounts fCounts[2];
    std::unique_ptr<tTractorGroupMgr> fGroups[2];
    std::unique_ptr<tShipSetHooks> fHooks[2];
    // The bay's craft each side saw made.
    std::set<int32_t> fCraft[2];
    // Each ship's weapons as the fight began, by (ship, mount index): their types and
    // families. A ship destroyed in the frame it fired has no set to ask by then.
    struct tMounted {
        int32_t fType;
        const char* fFamily;
    };
    std::map<std::pair<int32_t, int32_t>, tMounted> fMounted[2];
    double fSideNow = 0.0;
    std::vector<std::unique_ptr<t3DVisual>> fVisuals;
};

}  // namespace nBattle
