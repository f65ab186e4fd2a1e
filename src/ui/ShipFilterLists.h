#pragma once
// The ship filter lists: three linked list values that narrow the ship classes by race
// and hull type, registered with the app connector as "RaceDropList", "HullDropList"
// and "ClassList". Entry 0 of each is "Random"; entry k >= 1 of the race and hull lists
// stands for race or hull type k - 1, and the class list holds the classes of the ship
// table that match both. The battle screen applies the lists' commands through the
// setters. Main thread only.
#include "Vantor/Base/String/String.h"
#include "entity/specs/ShipEnums.h"
#include "ui/ListData.h"

#include <cstdint>
#include <vector>

class tShipFilterLists {
public:
    static constexpr int32_t kClassCommand = 0x1011E;
    static constexpr int32_t kRaceCommand = 0x1011F;
    static constexpr int32_t kHullCommand = 0x10120;
    // Hull, then race, back to "Random".
    static constexpr int32_t kResetCommand = 0x10121;
    // Every race but "All Races", and the ship hull types.
    static constexpr int32_t kRaceEntries = kRaceCount - 1;
    static constexpr int32_t kHullEntries = kShipHullTypeCount;
    static constexpr int32_t kMaxClasses = 64;
    static constexpr int32_t kClassNameSlot = 32;

    // Builds the lists and registers them by name, in the order class, hull, race.
    tShipFilterLists();
    // Unregisters the names that still name these lists; the values are not the
    // connector's.
    ~tShipFilterLists();

    void SetClassSelection(int32_t index) { fClassList.SetSelected(index); }
    // Nothing when index is the current selection; else stores it and rebuilds the classes.
    void SetRaceSelection(int32_t index);
    void SetHullSelection(int32_t index);
    // Applies one of the four commands; false for any other code.
    bool ApplyCommand(int32_t code, int32_t index);

    tDropListData& RaceList() { return fRaceList; }
    tDropListData& HullList() { return fHullList; }
    tDropListData& ClassList() { return fClassList; }

    tShipFilterLists(const tShipFilterLists&) = delete;
    tShipFilterLists& operator=(const tShipFilterLists&) = delete;

private:
    void RebuildClasses();

    tDropListData fRaceList;
    tDropListData fHullList;
    tDropListData fClassList;
    std::vector<tString> fRaceNames;
    std::vector<tString> fHullNames;
    std::vector<tString> fClassNames;
};

// The process's filter lists, made on first use.
tShipFilterLists& ShipFilterLists();
// Destroys the process's filter lists (unregistering them); the next use makes new ones.
void ResetShipFilterLists();
