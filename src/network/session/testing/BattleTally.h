#pragma once
// What a session battle held, tallied after each frame for the runner's closing lines:
// the most ships that stood at once (small craft aside), those standing and lost, the
// ships destroyed (each one's end marker seen), the wrecks placed and the wreck pieces
// the destroyed ships broke into, the small craft seen, the fighters launched and those
// recovered (taken aboard again), the weapons seen by kind, the anti-drone blasts, the
// shots of each weapon family (by the fired weapon's kind), the transporter beams to an
// entity (boarding parties), the tractor holds (each holder and held pair once) and the
// damage the ships took, shield and internal (each ship's totals as last seen). It also
// counts the orders this machine sent for computer ships (the messages only a ship's
// driver sends, targeted at a ship that no human fleet holds), before and after the
// frame this machine became the session's host.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <utility>

class tEntityMgr;
class tShuttleBaySystem;

namespace nSessionBattle {

class tBattleTally {
public:
    void Count(const tEntityMgr& world);
    // The closing lines, on standard output.
    void Print() const;

    // The battle messages of one send of this machine (frames back to back): those
    // targeted at a computer ship of the world count as its orders. The closing lines
    // count them once a send was counted.
    void CountSent(const tEntityMgr& world, std::span<const uint8_t> payload);
    // This machine became the session's host: the orders counted so far are those from
    // before.
    void MarkHostChange();

    int32_t MostShips() const { return fMostShips; }
    int32_t OrdersForComputerShips() const { return fOrders; }

    // The weapon families a ship's fired weapons belong to, in the order of the closing
    // line.
    enum eFamily : int32_t {
        kPlasma,
        kLumenar,
        kQuellon,
        kFusion,
        kVortane,
        kDisruptor,
        kQXL,
        kQRB,
        kDrone,
        kAntiDrone,
        kFamilies
    };
    // The family of a fired weapon's kind; -1 for the probe, the shuttles and the
    // anti-drone blast (an entity of its own).
    static int32_t FamilyOfKind(int32_t kind);

private:
    void CountBay(int32_t shipID, const tShuttleBaySystem& bay);

    int32_t fMostShips = 0;
    bool fCountsOrders = false;
    int32_t fOrders = 0;
    // The orders counted when this machine became host (-1: it did not).
    int32_t fOrdersBeforeHostChange = -1;
    int32_t fShips = 0;
    int32_t fCraftSeen = 0;
    int32_t fWrecks = 0;
    int32_t fPieces = 0;
    int32_t fWeaponsSeen = 0;
    int32_t fSeekers = 0;
    int32_t fDirectFire = 0;
    int32_t fBeams = 0;
    int32_t fMines = 0;
    int32_t fAntiDrone = 0;
    int32_t fBoardings = 0;
    // Fighters and their squadrons, launched and recovered.
    int32_t fSquadronsLaunched = 0;
    int32_t fFightersLaunched = 0;
    int32_t fSquadronsRecovered = 0;
    int32_t fFightersRecovered = 0;
    std::array<int32_t, kFamilies> fFamilyShots{};
    // Each carrier's fighter slots as last seen: the squadron out, the one recalled and
    // the squadron's fighters.
    struct tSlotSeen {
        int32_t fSquadron, fRecall, fFighters;
    };
    std::map<std::pair<int32_t, int32_t>, tSlotSeen> fSlots;
    std::set<int32_t> fSeen;
    std::set<int32_t> fDestroyed;
    std::set<std::pair<int32_t, int32_t>> fHolds;
    // Each ship's shield and internal damage totals.
    std::map<int32_t, std::pair<int32_t, int32_t>> fDamage;
};

}  // namespace nSessionBattle
