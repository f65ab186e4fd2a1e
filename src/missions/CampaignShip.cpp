/*
 * Turns a script's ship request into a class name by running the loader's own ship choice under a
 * campaign date. RoleMask and MissionTime work out two of the inputs, the allowed roles and the
 * date, and ChooseClass takes both. The loader's clock is shared state, changed only around the
 * one CreateShip call.
 */
#include "missions/CampaignShip.h"

#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/Servers/Values/CurrentTime.h"
#include "missions/GameInfo.h"
#include "missions/records/ScriptApi.h"

#include <array>
#include <utility>

namespace nCampaignShip {

namespace {

// Request bit, role bit.
constexpr std::array<std::pair<uint32_t, uint32_t>, 9> kRoleBits = {{
    {0x8000u, 0x1u},
    {0x10000u, 0x2u},
    {0x20000u, 0x4u},
    {0x40000u, 0x10u},
    {0x80000u, 0x20u},
    {0x100000u, 0x40u},
    {0x200000u, 0x100u},
    {0x400000u, 0x200u},
    {0x800000u, 0x400u},
}};

// One turn a year of one millisecond from year 0, eras from 0, 7 and 20.
tCurrentTime YearTime(int32_t year)
{
    return tCurrentTime(year, 1, 1, 0, 0, 7, 20);
}

}  // namespace

// The role bits skip 0x8 and 0x80, so a table maps them instead of a single shift: a flag word of
// 0x48000 gives 0x1 | 0x10 = 0x11.
uint32_t RoleMask(int32_t flagWord, int32_t impulseOfFour)
{
    if (impulseOfFour <= 2)
        return 0;
    const auto word = static_cast<uint32_t>(flagWord);
    uint32_t mask = 0;
    for (const auto& [request, role] : kRoleBits)
        if ((word & request) != 0)
            mask |= role;
    return mask;
}

// Writes out only when it returns true; on false the caller's value is left as it was.
bool MissionTime(int32_t missionType, const tGameInfo& game, const tCurrentTime& matched, tCurrentTime& out)
{
    switch (missionType) {
    case 0:
    case 1:
        out = matched;
        return true;
    case 2:
    case 6:
    case 7:
        out = YearTime(game.GetDifficultyYear());
        return true;
    case 5:
        out = YearTime(tGameInfo::DifficultyOfLevel(game.GetDifficulty()));
        return true;
    default:
        return false;
    }
}

std::string ChooseClass(tMetaSpecLoader& loader, const tScriptShipRequest& request, uint32_t roleMask,
                        const tCurrentTime* time)
{
    // A race without rows or a class type outside the table chooses nothing.
    const auto classType = [](int32_t type) { return type >= 0 && type < tMetaSpecLoader::kMaxClasses; };
    // Both ends of the class range are checked before the loader sees them, and a negative first
    // row means the race has none.
    if (!classType(request.fWord18) || !classType(request.fEntry.fClassType) ||
        loader.FirstSpecOfRace(request.fPreloadRace) < 0)
        return {};
    // The window up to word 21's value, class types from word 18 to the request's own.
    tMetaSpecLoader::tCreateShipParams params(0, request.fWord21, request.fWord18, request.fEntry.fClassType, 0,
                                              roleMask);
    tShip ship;
    const tCurrentTime previous = loader.GetCurrentTime();
    if (time != nullptr)
        loader.SetCurrentTime(*time);
    const bool made = loader.CreateShip(ship, request.fPreloadRace, params, true);
    // Put back whether or not a ship was made, before the result is returned, so the mission's
    // date does not carry over into later loader calls.
    loader.SetCurrentTime(previous);
    return made ? ship.GetShipClassName() : std::string();
}

}  // namespace nCampaignShip
