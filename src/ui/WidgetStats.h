#pragma once
// The records the battle panels' gauges read, as observable values: a capture's state
// (the capturing race, 18 for none; a second counter; the progress 0 to 1) and a
// transporter's state and level with the level's range. The battle panels fill them.
#include "values/Value.h"

#include <cstdint>

struct tCaptureStat {
    int32_t fRace = 18;
    int32_t fSecond = 18;
    float fProgress = 0.0f;
};

class tValueCaptureStat : public tValue<tCaptureStat> {};

struct tTransporterStat {
    int32_t fState = 0;
    float fLevel = 0.0f;
    float fMaximum = 0.0f;
    float fMinimum = 0.0f;
};

class tValueTransporterStat : public tValue<tTransporterStat> {};
