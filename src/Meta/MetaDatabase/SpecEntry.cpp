/*
 * Streams one row of the ship table. Writer and reader name the fields in the same order, and that
 * order is all that ties a value to its field, so a change to one method needs the same change in
 * the other. Reading into an entry already in use leaves its adjusted point value as it was.
 */
#include "Meta/MetaDatabase/SpecEntry.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

tSpecEntry::~tSpecEntry() = default;

void tSpecEntry::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fRace).WriteString(fHullType).WriteString(fClassName);
    output.WriteU32(fClassType).WriteU32(fBPV).WriteU32(fEPV).WriteU32(fSpecFlag).WriteU32(fSpecialRole);
    output.WriteU32(fYearFirstAvailable).WriteU32(fYearLastAvailable).WriteU32(fSizeClass).WriteU32(fTurnMode);
    output.WriteU32(fMoveCost);
    // Twelve values in the order of the list in ReadBody; swapping two here alone would exchange
    // them on reading without an error.
    for (const int32_t value : {fBoardingPartiesBase, fBoardingPartiesMax, fRegularCrew, fDeckCrews, fTotalCrew,
                                fMinCrew, fTBombsBase, fTBombsMax, fNuclearMinesBase, fNuclearMinesMax, fADD6, fADD12})
        output.WriteU32(value);
    nDataStore::WriteStreamable(output, fDamageState);
    nDataStore::WriteStreamable(output, fStoresState);
}

void tSpecEntry::ReadBody(nDataStore::tInput& input)
{
    input.BufferTransfer32(fRace).ReadString(fHullType).ReadString(fClassName);
    input.BufferTransfer32(fClassType).BufferTransfer32(fBPV).BufferTransfer32(fEPV).BufferTransfer32(fSpecFlag);
    input.BufferTransfer32(fSpecialRole).BufferTransfer32(fYearFirstAvailable).BufferTransfer32(fYearLastAvailable);
    input.BufferTransfer32(fSizeClass).BufferTransfer32(fTurnMode).BufferTransfer32(fMoveCost);
    // Pointers, because the loop must fill the members themselves, where the writer's loop can
    // work on copies.
    for (int32_t* value :
         {&fBoardingPartiesBase, &fBoardingPartiesMax, &fRegularCrew, &fDeckCrews, &fTotalCrew, &fMinCrew, &fTBombsBase,
          &fTBombsMax, &fNuclearMinesBase, &fNuclearMinesMax, &fADD6, &fADD12})
        input.BufferTransfer32(*value);
    nDataStore::ReadStreamable(input, fDamageState);
    nDataStore::ReadStreamable(input, fStoresState);
}
