/*
 * Writes a battle record in two forms and reads one of them back: a row of SQL-like values, and a
 * binary body in a stream. Both writers let the base part go first and then add the battle's own
 * fields. The body carries no field names, so ReadBody has to take the fields in exactly the order
 * WriteBody puts them. TimeText serves the row only; the body keeps the times as raw 32-bit words.
 * Copying runs through the assignment operator, so a new field must be added there as well as in
 * the writers and the reader.
 */
#include "Meta/MetaDatabase/Battles.h"

#include "Meta/MetaDatabase/RecordAllocators.h"
#include "Meta/MetaDatabase/RecordForm.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Timer/DateAndTime.h"

#include <cstdio>
#include <ctime>

tClassAllocator<tBattles> gBattlesAllocator;

tBattles::tBattles() : tDatabaseObject(kVersion) {}

tBattles::tBattles(const tBattles& other) : tBattles()
{
    *this = other;
}

tBattles& tBattles::operator=(const tBattles& other)
{
    if (this == &other)
        return *this;
    tDatabaseObject::operator=(other);
    fBeginTime = other.fBeginTime;
    fEndTime = other.fEndTime;
    fHostID = other.fHostID;
    fNumParticipants = other.fNumParticipants;
    fHexBefore = other.fHexBefore;
    fHexAfter = other.fHexAfter;
    fResults = other.fResults;
    return *this;
}

tBattles::~tBattles() = default;

std::string tBattles::TimeText(uint32_t time)
{
    // The stored word is the calendar time's 32 bits.
    const std::tm fields = tDateAndTime::LocalOrUTC(static_cast<int32_t>(time));
    // tm_year counts from 1900 and tm_mon from 0, hence the shifts below: 1078855500 in UTC has
    // tm_year 104 and tm_mon 2 and becomes "2004-03-09 18:05:00".
    char text[64];
    // The precision pads with zeros already ("%02.2d" writes the same).
    std::snprintf(text, sizeof text, "%4.4d-%.2d-%.2d %.2d:%.2d:%.2d", fields.tm_year + 1900, fields.tm_mon + 1,
                  fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return text;
}

void tBattles::WriteSQLValues(std::ostream& stream, bool) const
{
    using nRecordForm::Number;
    nRecordForm::WriteBaseValues(*this, stream);
    // The row's position comes from the results, column before row; fHexBefore and fHexAfter add
    // only their victory points and political control.
    const tHexPoint& hex = fResults.fHex;
    stream << "'" << TimeText(fBeginTime) << "', '" << TimeText(fEndTime) << "', " << Number(hex.GetColumn()) << ", "
           << Number(hex.GetRow()) << ", " << Number(fHostID.Get()) << ", " << Number(fNumParticipants) << ", "
           << Number(fHexBefore.GetCurrentVictoryPoints()) << ", " << Number(fHexBefore.GetPoliticalControl()) << ", "
           << Number(fHexAfter.GetCurrentVictoryPoints()) << ", " << Number(fHexAfter.GetPoliticalControl()) << " )";
}

void tBattles::WriteSQLAssignments(std::ostream* stream, bool last) const
{
    tDatabaseObject::WriteSQLAssignments(stream, last);
}

void tBattles::WriteBody(nDataStore::tOutput& output) const
{
    tDatabaseObject::WriteBody(output);
    output.WriteU32(fBeginTime).WriteU32(fEndTime);
    nDataStore::WriteStreamable(output, fHostID);
    output.WriteU32(fNumParticipants);
    nDataStore::WriteStreamable(output, fHexBefore);
    nDataStore::WriteStreamable(output, fHexAfter);
    nDataStore::WriteStreamable(output, fResults);
}

void tBattles::ReadBody(nDataStore::tInput& input)
{
    // The single layout, whatever the version the framing left in place.
    tDatabaseObject::ReadBody(input);
    nRecordForm::TakeReadVersion(*this, kVersion);
    input.BufferTransfer32(fBeginTime).BufferTransfer32(fEndTime);
    nDataStore::ReadStreamable(input, fHostID);
    input.BufferTransfer32(fNumParticipants);
    nDataStore::ReadStreamable(input, fHexBefore);
    nDataStore::ReadStreamable(input, fHexAfter);
    nDataStore::ReadStreamable(input, fResults);
}
