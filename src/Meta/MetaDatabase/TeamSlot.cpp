/*
 * Copies what a mission needs to know of a character into a slot, and streams the slot. The slot
 * keeps ids and not pointers, so it does not depend on the character's lifetime, but later changes
 * to the character show only after another SetCharacter. Slot index and kind are set apart from
 * that and stay untouched by it.
 */
#include "Meta/MetaDatabase/TeamSlot.h"

#include "Meta/MetaDatabase/ServCharacter.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Debug/Validate.h"
#include "shipsys/records/RecordList.h"

tTeamSlot::~tTeamSlot() = default;

void tTeamSlot::SetCharacter(const tServCharacter* character)
{
    // The check only reports, so the null case also needs its own return, before any field has
    // changed.
    QV_VALIDATE_TEXT_AT(character != nullptr, "character", kReportSource, kNoCharacterLine);
    if (character == nullptr)
        return;
    QV_VALIDATE_TEXT_AT(character->GetID().IsValid(), "character->GetID().IsValid()", kReportSource, kInvalidIDLine);
    fIsComputer = !character->IsHuman();
    fCharacter = character->GetID();
    fRace = character->GetRace();
    // Drops the ids of an earlier character, which would otherwise stay in front of the new ones.
    fShips.clear();
    // The named guard lives to the end of the method, so it is held while the loop goes through
    // the list.
    const tLockedPtrGuard<tServCharacter::tShipList> ships = character->GetShipCache();
    for (const tServCharacter::tShipCache& entry : *ships)
        fShips.push_back(entry.GetID());
}

void tTeamSlot::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fSlotIndex).WriteU32(fSlotKind).WriteU8(fIsComputer ? 1 : 0);
    nDataStore::WriteStreamable(output, fCharacter);
    nShipRecords::WriteRecordList(output, fShips);
    output.WriteU32(fRace);
}

void tTeamSlot::ReadBody(nDataStore::tInput& input)
{
    input.BufferTransfer32(fSlotIndex).BufferTransfer32(fSlotKind).ReadBool(fIsComputer);
    nDataStore::ReadStreamable(input, fCharacter);
    // Four is the least size of one nested id, the bytes of its number without a version byte.
    nShipRecords::ReadRecordList(input, fShips, 4);
    input.BufferTransfer32(fRace);
}
