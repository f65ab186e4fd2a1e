/*
 * Streams a score followed by the nested character id; both methods must keep the same order, as
 * nothing in the body marks the fields.
 */
#include "Meta/MetaDatabase/CharacterScore.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

tCharacterScore::~tCharacterScore() = default;

void tCharacterScore::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fScore);
    nDataStore::WriteStreamable(output, fCharacter);
}

void tCharacterScore::ReadBody(nDataStore::tInput& input)
{
    input.BufferTransfer32(fScore);
    nDataStore::ReadStreamable(input, fCharacter);
}
