/*
 * Gives the turn record its SQL texts and its stream form, each made of the base record's part
 * followed by the turn number. Base first is a rule in all four methods: the columns and the
 * stream both expect the turn last.
 */
#include "Meta/MetaDatabase/Turn.h"

#include "Meta/MetaDatabase/RecordAllocators.h"
#include "Meta/MetaDatabase/RecordForm.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

tClassAllocator<tTurn> gTurnAllocator;

tTurn::tTurn() : tDatabaseObject(kVersion) {}

tTurn::~tTurn() = default;

void tTurn::WriteSQLValues(std::ostream& stream, bool) const
{
    nRecordForm::WriteBaseValues(*this, stream);
    // Closes the list that the base's values opened, as in "Values( 1, '1969-12-31 19:00:00', 0,
    // -1 )" for id 1 without a turn.
    stream << nRecordForm::Number(fTurn) << " )";
}

void tTurn::WriteSQLAssignments(std::ostream* stream, bool last) const
{
    // The base is called before the null test, so it sees a null stream as well.
    tDatabaseObject::WriteSQLAssignments(stream, last);
    if (stream == nullptr)
        return;
    *stream << "Turn=" << nRecordForm::Number(fTurn);
}

void tTurn::WriteBody(nDataStore::tOutput& output) const
{
    tDatabaseObject::WriteBody(output);
    output.WriteU32(fTurn);
}

void tTurn::ReadBody(nDataStore::tInput& input)
{
    // The single layout, whatever the version the framing left in place.
    tDatabaseObject::ReadBody(input);
    // A stream of version 3 is read like one of version 0, four bytes, low byte first: 05 00 00 00
    // is turn 5.
    input.BufferTransfer32(fTurn);
}
