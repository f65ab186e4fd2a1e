#pragma once
// One map a mission may be played on: its size, the objects placed on it in placement
// order, its name and the module's text lines of the map. The lines belong to the
// module that built the description: copies share the pointer and never free it.
#include "missions/records/MapObject.h"

#include <cstdint>
#include <string>
#include <vector>

struct tMissionMapDescription {
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    std::vector<tMapObject> fObjects;
    std::string fName;
    const char* const* fTextLines = nullptr;
};

// A 12-byte entry of a mission description, set by the module and copied with it.
struct tMissionEntry {
    int32_t fWords[3] = {0, 0, 0};

    bool operator==(const tMissionEntry& other) const
    {
        return fWords[0] == other.fWords[0] && fWords[1] == other.fWords[1] && fWords[2] == other.fWords[2];
    }
};
