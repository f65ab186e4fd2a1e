#pragma once
// What the ship snapshot reads and writes of a shuttle bay, in one place: the craft
// counts per kind (0 plain shuttles, 1 suicide shuttles, 2 scatter packs, 3 wild
// weasels), the bay's plain-shuttle maximum and stock as built, the plain shuttles out,
// and the four fighter slots.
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
