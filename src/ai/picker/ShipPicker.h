#pragma once
// The ship picker: a class for a computer side's generated fleet. The candidates are the
// race's classes whose class type lies in the range, whose BPV lies in the point range,
// that are first available no later than the year and that have no special role. Point
// class 0 takes every candidate, 1 the cheaper half by BPV, 2 the dearer half (an odd
// count puts the middle class in both). One candidate is drawn from the machine-local
// generator: a skirmish's line-up is decided on one machine and travels as the set-up
// record. Without a candidate the point class is dropped, then the class-type range
// widened to 3..12; still none gives an empty name and a trace line.
//
// The flag word is carried for roles a later caller may ask for; no role is read yet.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

class tShipSpecManager;

namespace nAI {

// The class-type range a query widens to.
inline constexpr int32_t kPickerMinClassType = 3;
inline constexpr int32_t kPickerMaxClassType = 12;
// The flag word the skirmish line-up passes.
inline constexpr uint32_t kPickerSkirmishFlags = 0x76;

struct tShipPickQuery {
    int32_t fRace = 0;
    int32_t fMinClassType = kPickerMinClassType;
    int32_t fMaxClassType = kPickerMaxClassType;
    int32_t fMinPoints = 0;
    int32_t fMaxPoints = 2000;
    int32_t fPointClass = 0;
    uint32_t fFlags = kPickerSkirmishFlags;
    int32_t fYear = 0;
};

// The class names that fit the query as it stands (no widening), cheapest first.
std::vector<std::string> ShipPickCandidates(const tShipSpecManager& table, const tShipPickQuery& query);
// A class name from the table; empty when none fits even widened.
std::string PickShipClass(const tShipSpecManager& table, const tShipPickQuery& query);

}  // namespace nAI

// The same over the process's ship table.
std::string PickShipClass(int32_t race, int32_t minClassType, int32_t maxClassType, int32_t minPoints,
                          int32_t maxPoints, int32_t pointClass, uint32_t flags, int32_t year);
