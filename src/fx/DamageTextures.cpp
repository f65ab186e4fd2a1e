/*
 * Keeps one process-wide table of texture handles beside an equally shaped table of file names,
 * both indexed family first although the functions take kind first. EnsureLoaded fills the handles
 * once, Handle reads them and never loads, and LevelOf turns a damage value into the level index.
 * A caller has to load before the handles mean anything.
 */
#include "fx/DamageTextures.h"

#include "fx/VQXTexMgr.h"

#include <cmath>

namespace nDamageTextures {
namespace {

// [family][kind][level]
constexpr const char* kNames[kFamilies][2][kLevels] = {
    {{"assets/textures/light damage.bmp", "assets/textures/medium damage.bmp", "assets/textures/heavy damage.bmp"},
     {"assets/textures/light damage si.bmp", "assets/textures/medium damage si.bmp",
      "assets/textures/heavy damage si.bmp"}},
    {{"assets/textures/starbase damage light.bmp", "assets/textures/starbase damage medium.bmp",
      "assets/textures/starbase damage heavy.bmp"},
     {"assets/textures/starbase damage lightSI.bmp", "assets/textures/starbase damage mediumSI.bmp",
      "assets/textures/starbase damage heavySI.bmp"}},
    {{"assets/textures/organic damage light.bmp", "assets/textures/organic damage medium.bmp",
      "assets/textures/organic damage heavy.bmp"},
     {"assets/textures/organic damage lightSI.bmp", "assets/textures/organic damage mediumSI.bmp",
      "assets/textures/organic damage heavySI.bmp"}},
};

bool gLoaded = false;
uint32_t gHandles[kFamilies][2][kLevels] = {};

bool InRange(int32_t kind, int32_t family, int32_t level)
{
    return kind >= 0 && kind < 2 && family >= 0 && family < kFamilies && level >= 0 && level < kLevels;
}

}  // namespace

const char* Name(int32_t kind, int32_t family, int32_t level)
{
    // Out-of-range arguments, such as the -1 that LevelOf gives for no damage, yield an empty
    // name.
    return InRange(kind, family, level) ? kNames[family][kind][level] : "";
}

void EnsureLoaded()
{
    if (gLoaded)
        return;
    // Set before the loads, so a texture that fails is not tried again on the next call.
    gLoaded = true;
    for (int32_t family = 0; family < kFamilies; ++family)
        for (int32_t kind = 0; kind < 2; ++kind)
            for (int32_t level = 0; level < kLevels; ++level)
                gHandles[family][kind][level] = gVQXTexMgr->mLoad(kNames[family][kind][level], 1, 1, 0);
}

uint32_t Handle(int32_t kind, int32_t family, int32_t level)
{
    return InRange(kind, family, level) ? gHandles[family][kind][level] : 0;
}

int32_t LevelOf(float damage)
{
    // Values no integer holds (and NaN) are settled before the conversion.
    if (std::isnan(damage) || damage < 0.0f)
        return -1;
    if (damage >= 1.0f)
        return 2;
    // Rounds to the nearest quarter, then shifts down by one: 0.1 gives 0.9, cut to 0, so -1; 0.3
    // gives 1.7, so level 0; 0.9 gives 4.1, so 3, which the next line caps at 2.
    const int32_t level = static_cast<int32_t>(4.0f * damage + 0.5f) - 1;
    return level > 2 ? 2 : level;
}

void ResetForTesting()
{
    gLoaded = false;
    for (auto& family : gHandles)
        for (auto& kind : family)
            for (uint32_t& handle : kind)
                handle = 0;
}

}  // namespace nDamageTextures
