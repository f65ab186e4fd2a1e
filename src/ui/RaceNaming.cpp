/*
 * Builds name prefixes from the local player's race by asking the naming object installed last.
 * Both builders share one letter lookup, so a missing object, player or letter gives an empty
 * string.
 */
#include "ui/RaceNaming.h"

namespace {

const tRaceNaming*& Naming()
{
    static const tRaceNaming* naming = nullptr;
    return naming;
}

// The local race's letter when it has a prefix, else 0.
char LocalPrefixLetter()
{
    const tRaceNaming* naming = Naming();
    if (naming == nullptr)
        return 0;
    // The race is tested before its letter is asked for, so -1 for no local player does not reach
    // mRaceLetter.
    const int32_t race = naming->mLocalRace();
    return RaceHasPrefix(race) ? naming->mRaceLetter(race) : 0;
}

}  // namespace

void SetRaceNaming(const tRaceNaming* naming)
{
    // Only the pointer is kept, so the object must outlive its installation; null uninstalls it.
    Naming() = naming;
}
const tRaceNaming* GetRaceNaming()
{
    return Naming();
}

bool RaceHasPrefix(int32_t race)
{
    return race >= 0 && race <= 13 && race != 9;
}

std::string RaceDoubledPrefix()
{
    const char letter = LocalPrefixLetter();
    return letter == 0 ? std::string() : std::string{letter, letter, '_'};
}

std::string RaceMarkPrefix()
{
    const char letter = LocalPrefixLetter();
    return letter == 0 ? std::string() : std::string{letter, '#'};
}
