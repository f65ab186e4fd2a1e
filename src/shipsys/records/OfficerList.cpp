/*
 * Streams the officers and tells whether a list is filled; the bytes carry no post number, so
 * reader and writer must walk the posts in the same order.
 */
#include "shipsys/records/OfficerList.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

void tOfficer::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteString(fName).WriteU32(fRank).WriteU32(fState).WriteU32(fRankValue);
}

void tOfficer::ReadBody(nDataStore::tInput& input)
{
    input.ReadString(fName).BufferTransfer32(fRank).BufferTransfer32(fState).BufferTransfer32(fRankValue);
}

void tOfficerList::WriteBody(nDataStore::tOutput& output) const
{
    for (int post = kPostCount - 1; post >= 0; --post)
        nDataStore::WriteStreamable(output, fOfficers[post]);
}

void tOfficerList::ReadBody(nDataStore::tInput& input)
{
    for (int post = kPostCount - 1; post >= 0; --post)
        nDataStore::ReadStreamable(input, fOfficers[post]);
}

bool tOfficerList::IsValid() const
{
    // The name alone decides: a default officer already has rank 1, so the rank can't tell a
    // filled post from an empty one.
    for (const tOfficer& officer : fOfficers)
        if (!officer.fName.empty())
            return true;
    return false;
}
