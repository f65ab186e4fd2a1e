#pragma once
// The plasma family's seeker damage: a warhead's whole strength at a fraction of its
// flight, falling at each kind's thresholds, and the fraction of a launcher's range a
// torpedo of each kind flies before it is spent. The seeker entities hit with it and the
// AI rates launches by it.
#include <cstdint>

namespace nWeapons {

// The strength of a warhead of hitPoints (1/128 points) at the flight fraction t;
// 0 for a kind that is no plasma torpedo (kinds 0 to 5 and 28 are).
int32_t SeekerStrength(int32_t hitPoints, int32_t kind, float t);
// The part of the flight a torpedo of the kind covers: 0.96875 for kind 0, 0.8125 for
// 1, 0.65625 for 2, 0.5 for 3, 4, 5 and 28, 1.0 for any other.
float SeekerRangeFactor(int32_t kind);
// The strength at a fraction of the launcher's range, hitPoints in whole points: 0 once
// the fraction over the kind's range factor reaches 1.
int32_t SeekerStrengthAtRange(int32_t hitPoints, int32_t kind, float rangeFraction);

}  // namespace nWeapons
