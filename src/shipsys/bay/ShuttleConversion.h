#pragma once
// A shuttle conversion the player ordered: one plain shuttle made over into another
// craft while it sits in the bay. The control panels make the entries (one class a
// kind) and hand them to the bay, which owns them from then on, advances them, pays
// their energy and deletes them once done. Completing an entry adds its craft to the
// bay itself, inside the entry.
#include <cstdint>

class tShuttleConversionBase {
public:
    // What an entry makes: a plain shuttle, a suicide shuttle, a scatter pack, a sensor
    // decoy (a wild weasel) or an assault shuttle.
    static constexpr int32_t kToAdmin = 0;
    static constexpr int32_t kToSuicide = 1;
    static constexpr int32_t kToScatterPack = 2;
    static constexpr int32_t kToSensorDecoy = 3;
    static constexpr int32_t kToAssault = 4;
    static constexpr int32_t kDone = 100;

    virtual ~tShuttleConversionBase() = default;

    // Advances by the step (turns); answers the progress, 0 to 100 percent, 100 when
    // done. A paused entry answers 0.
    virtual int32_t Update(float step) = 0;
    virtual int32_t GetKind() const = 0;
    virtual bool IsPaused() const = 0;
    // The energy the entry holds while it runs: 0.0, or 1.0 for the sensor decoy.
    virtual float GetEnergyNeed() const = 0;
};
