/*
 * Gives tPreparedMissions its two stored forms: a binary body and SQL-like texts in which each
 * list is a blob. WriteBody and ReadBody go through the fields in one order and must change
 * together. ReadBody also accepts the older layout and turns it into the current one through
 * MoveHumansToIDs, so the writers know a single layout. Both SQL writers borrow their blobs from a
 * tListBlobs, whose one buffer holds one list at a time.
 */
#include "Meta/MetaDatabase/PreparedMissions.h"

#include "Meta/MetaDatabase/RecordAllocators.h"
#include "Meta/MetaDatabase/RecordForm.h"
#include "Meta/MetaDatabase/SQLBlobWriter.h"
#include "common/DataStore/Encoding.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "shipsys/records/RecordList.h"

tClassAllocator<tPreparedMissions> gPreparedMissionsAllocator;

namespace {

// The lists as their blob columns hold them, one after the other in one buffer: the
// count and the nested elements under the default output flags, the buffer emptied
// after each.
class tListBlobs {
public:
    // The reference is to the shared buffer and the next call overwrites it, so each blob must be
    // written out before the next list is asked for.
    template <class T>
    const nDataStore::tBuffer& Of(const std::vector<T>& list)
    {
        // Without this the second blob would start with the bytes of the first list.
        fBuffer.Clear();
        nDataStore::tOutput output(&fBuffer);
        nDataStore::WriteSequence(output, list);
        return fBuffer;
    }

private:
    nDataStore::tBuffer fBuffer;
};

}  // namespace

tPreparedMissions::tPreparedMissions() : tDatabaseObject(0)
{
    SetVersion(kVersion);
}

tPreparedMissions::~tPreparedMissions() = default;

// The values must follow the order of kFieldNames, where each list takes two columns, its size and
// its data. The blob writer puts both and the separator after them: an empty list comes out as "4,
// '00000000', ", the four bytes being its zero count.
void tPreparedMissions::WriteSQLValues(std::ostream& stream, bool) const
{
    using nRecordForm::Number;
    const tSQLBlobWriter* blobs = tSQLBlobWriter::Instance();
    tListBlobs lists;
    nRecordForm::WriteBaseValues(*this, stream);
    stream << Number(fCharacterID.Get()) << ", ";
    blobs->WriteBlobValue(stream, lists.Of(fMissionProfiles), false);
    stream << nRecordForm::Bool(fHaveTriggeredMission) << ", ";
    blobs->WriteBlobValue(stream, lists.Of(fNearbyCharacters), false);
    blobs->WriteBlobValue(stream, lists.Of(fNearbyHumanIDs), false);
    stream << Number(fNumHumanPlayers) << ", " << Number(fX) << ", " << Number(fY) << ") ";
}

void tPreparedMissions::WriteSQLAssignments(std::ostream* stream, bool last) const
{
    using nRecordForm::Number;
    // The base is called even for a null stream; only this record's own part is skipped then.
    tDatabaseObject::WriteSQLAssignments(stream, last);
    if (stream == nullptr)
        return;
    const tSQLBlobWriter* blobs = tSQLBlobWriter::Instance();
    tListBlobs lists;
    std::ostream& out = *stream;
    out << "CharacterID=" << Number(fCharacterID.Get()) << ", ";
    blobs->WriteBlobAssignment(out, "MissionProfilesSize", "MissionProfiles", lists.Of(fMissionProfiles), false);
    out << "HaveTriggeredMission=" << nRecordForm::Bool(fHaveTriggeredMission) << ", ";
    blobs->WriteBlobAssignment(out, "NearbyCharactersSize", "NearbyCharacters", lists.Of(fNearbyCharacters), false);
    blobs->WriteBlobAssignment(out, "NearbyHumanIDsSize", "NearbyHumanIDs", lists.Of(fNearbyHumanIDs), false);
    out << "NumHumanPlayers=" << Number(fNumHumanPlayers) << ", X=" << Number(fX) << ", Y=" << Number(fY) << " ";
}

void tPreparedMissions::WriteBody(nDataStore::tOutput& output) const
{
    tDatabaseObject::WriteBody(output);
    nDataStore::WriteStreamable(output, fCharacterID);
    nShipRecords::WriteRecordList(output, fMissionProfiles);
    output.WriteU8(fHaveTriggeredMission ? 1 : 0);
    nShipRecords::WriteRecordList(output, fNearbyCharacters);
    nShipRecords::WriteRecordList(output, fNearbyHumanIDs);
    output.WriteU32(fNumHumanPlayers).WriteU32(fX).WriteU32(fY);
}

void tPreparedMissions::ReadBody(nDataStore::tInput& input)
{
    tDatabaseObject::ReadBody(input);
    // The record holds kVersion from here on, so the branches below must test the local copy and
    // not GetVersion().
    const uint8_t version = nRecordForm::TakeReadVersion(*this, kVersion);
    if (version > kVersion) {
        nRecordForm::ReportUnknownVersion(*this, version);
        return;
    }
    nDataStore::ReadStreamable(input, fCharacterID);
    // Counts come from peers: each is checked against the bytes left first.
    nShipRecords::ReadRecordList(input, fMissionProfiles, tMissionProfile::kLeastBodySize);
    input.ReadBool(fHaveTriggeredMission);
    // Where the stream carries version bytes, a character of an unknown version may be no more
    // than its base part, so the smaller bound applies.
    nShipRecords::ReadRecordList(
        input, fNearbyCharacters,
        nRecordForm::LeastVersionedBody(input, tServCharacter::kLeastBodySize, tServCharacter::kBaseBodySize));
    // An id's body is one u32, hence the least size of 4.
    if (version >= 1)
        nShipRecords::ReadRecordList(input, fNearbyHumanIDs, 4);
    input.BufferTransfer32(fNumHumanPlayers).BufferTransfer32(fX).BufferTransfer32(fY);
    if (version == 0)
        MoveHumansToIDs();
}

void tPreparedMissions::MoveHumansToIDs()
{
    // Kept characters are copied into a new list: assigning a computer character over
    // a human one would keep the human's own fields.
    tCharacterList computers;
    computers.reserve(fNearbyCharacters.size());
    // A version 0 stream has no ids of its own, and the record read into may still hold some from
    // before.
    fNearbyHumanIDs.clear();
    for (const tServCharacter& character : fNearbyCharacters) {
        if (character.IsHuman())
            fNearbyHumanIDs.push_back(character.GetID());
        else
            computers.push_back(character);
    }
    // Swapping exchanges the lists whole and assigns no character over another.
    fNearbyCharacters.swap(computers);
}
