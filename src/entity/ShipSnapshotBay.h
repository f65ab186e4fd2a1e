#pragma once
// What the ship snapshot reads and writes of a shuttle bay, in one place. The bay keeps
// a count per craft kind (0 plain shuttles, 1 suicide shuttles, 2 scatter packs, 3 wild
// weasels); what it does not keep yet stands in here and is not written:
// - the most plain shuttles it may hold and its stock as built: the ship's row
//   (fShuttlesGenMax, fShuttlesGenBase), which the bay is filled from;
// - plain shuttles out: none;
// - the four fighter slots: 0 and no type.
// Bind these to the bay's own operations once it keeps that state.
#include <cstdint>
#include <string>

class tEntityShip;
class tShuttleBaySystem;

namespace nSnapshotBay {

enum tCraftKind : int32_t { kPlainShuttles, kSuicideShuttles, kScatterPacks, kWildWeasels };

int32_t GetCraftCount(const tShuttleBaySystem& bay, int32_t kind);
void SetCraftCount(tShuttleBaySystem& bay, int32_t kind, int32_t n);
int32_t GetMaxShuttles(const tEntityShip& ship, const tShuttleBaySystem& bay);
int32_t GetBaseShuttles(const tEntityShip& ship, const tShuttleBaySystem& bay);
int32_t CountShuttlesOut(const tShuttleBaySystem& bay);

// One fighter slot as the snapshot keeps it.
struct tFighterSlot {
    int32_t fReady = 0;
    int32_t fOut = 0;
    int32_t fCountB = 0;
    int32_t fCountC = 0;
    int32_t fGrade = 0;
    std::string fType;
};

tFighterSlot GetFighterSlot(const tShuttleBaySystem& bay, int32_t slot);
// Ready, count B, count C, grade and type (fOut is not written).
void SetFighterSlot(tShuttleBaySystem& bay, int32_t slot, const tFighterSlot& values);

}  // namespace nSnapshotBay
