#pragma once
// What the weapon officers rate an engagement by: the moments the offensive officer
// samples along the predicted path, and the scratch table an evaluation fills with each
// weapon's score at each moment (the entries past the officer's weapons are not kept). The AI manager owns one table
// for its machine and hands it to its officers; evaluations run one after another.
#include <array>
#include <cstdint>

namespace nAI {

inline constexpr int32_t kWeaponOfficerWeapons = 15;
// The moments an evaluation rates, of the at most kMomentSampleList the offensive
// officer samples.
inline constexpr int32_t kMomentSamples = 15;
inline constexpr int32_t kMomentSampleList = 32;

// One moment of the engagement: the ship's aspect holding the target, the range bracket
// (255: no sample), the target's shield facing toward the ship and its strength, and the
// time from now (the first sample is now, time 0).
struct tMomentSample {
    static constexpr uint8_t kInvalid = 255;
    int32_t fAspect = 0;
    uint8_t fBracket = kInvalid;
    int32_t fFacing = 0;
    float fFacingStrength = 0.0f;
    float fTime = 0.0f;
};

struct tMomentSamples {
    int32_t fCount = 0;
    std::array<tMomentSample, kMomentSampleList> fSamples{};
};

struct tWeaponScratch {
    struct tRecord {
        float fTime = 0.0f;
        std::array<float, kWeaponOfficerWeapons> fScore{};
        uint8_t fShieldsDown = 0;
    };
    std::array<tRecord, kMomentSamples> fRecords{};
};

}  // namespace nAI
