/*
 * Stores the creation values of a computer character and moves them through the data store's
 * streams. WriteBody and ReadBody must name the nine fields in the same order, because the body
 * holds no field names to match them by.
 */
#include "Meta/MetaDatabase/AICharacterParameters.h"

#include "common/DataStore/Encoding.h"

// Several neighbouring parameters share a type, so swapped arguments compile without complaint.
tAICharacterParameters::tAICharacterParameters(uint32_t race, const tHexPoint& startHex, uint32_t rank, uint32_t rating,
                                               const tStrength& strength, uint32_t missionTeam, uint32_t shipSelection,
                                               bool isBase, bool isDead)
    : tStreamable(kVersion),
      fRace(race),
      fStartHex(startHex),
      fRank(rank),
      fRating(rating),
      fStrength(strength),
      fMissionTeam(missionTeam),
      fShipSelection(shipSelection),
      fIsBase(isBase),
      fIsDead(isDead)
{
}

tAICharacterParameters::~tAICharacterParameters() = default;

void tAICharacterParameters::WriteBody(nDataStore::tOutput& output) const
{
    output << fRace << fStartHex << fRank << fRating << fStrength << fMissionTeam << fShipSelection << fIsBase
           << fIsDead;
}

void tAICharacterParameters::ReadBody(nDataStore::tInput& input)
{
    // Fields are overwritten one after another, and the version is not looked at here.
    input >> fRace >> fStartHex >> fRank >> fRating >> fStrength >> fMissionTeam >> fShipSelection >> fIsBase >>
        fIsDead;
}
