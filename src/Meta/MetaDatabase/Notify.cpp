/*
 * Holds a notification subscription as a database record and converts it to and from its stream
 * and SQL forms. Both forms begin with the base class's part and then give the five fields in one
 * fixed order. WriteBody and ReadBody must agree on that order byte for byte, as there is a single
 * layout and no version branch to absorb a difference.
 */
#include "Meta/MetaDatabase/Notify.h"

#include "Meta/MetaDatabase/RecordAllocators.h"
#include "Meta/MetaDatabase/RecordForm.h"
#include "Meta/MetaDatabase/SQLBlobWriter.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

tClassAllocator<tNotify> gNotifyAllocator;

tNotify::tNotify() : tDatabaseObject(kVersion) {}

tNotify::tNotify(eNotifyCategory category, uint8_t event, int32_t extraID, nSwitch::tUniqueName name, uint32_t dataID)
    : tDatabaseObject(kVersion),
      fCategory(category),
      fNotifyEvent(event),
      fExtraID(extraID),
      fNameToNotify(std::move(name)),
      fDataID(dataID)
{
}

tNotify::~tNotify() = default;

bool tNotify::operator==(const tNotify& other) const
{
    return fCategory == other.fCategory && fNotifyEvent == other.fNotifyEvent && fExtraID == other.fExtraID &&
           fNameToNotify == other.fNameToNotify && fDataID == other.fDataID;
}

// The setters return the record so that calls can be chained; no value is checked against the
// enumerators.
tNotify& tNotify::SetCategory(eNotifyCategory category)
{
    fCategory = category;
    return *this;
}

tNotify& tNotify::SetNotifyEvent(uint8_t event)
{
    fNotifyEvent = event;
    return *this;
}

tNotify& tNotify::SetExtraID(int32_t extraID)
{
    fExtraID = extraID;
    return *this;
}

tNotify& tNotify::SetDataID(uint32_t dataID)
{
    fDataID = dataID;
    return *this;
}

void tNotify::WriteSQLValues(std::ostream& stream, bool) const
{
    nRecordForm::WriteBaseValues(*this, stream);
    // The values follow the column order of kFieldNames, since nothing in the row names them.
    stream << nRecordForm::Number(int32_t(fCategory)) << ", " << nRecordForm::Number(fNotifyEvent) << ", "
           << nRecordForm::Number(fExtraID) << ", ";
    // The blob fills two columns, size and bytes, and the writer adds the separator that the data
    // id relies on.
    tSQLBlobWriter::Instance()->WriteBlobValue(stream, nRecordForm::StreamBlob(fNameToNotify), false);
    stream << nRecordForm::Number(fDataID) << " )";
}

void tNotify::WriteSQLAssignments(std::ostream* stream, bool last) const
{
    // A null stream still reaches the base; this class's columns are then left out.
    tDatabaseObject::WriteSQLAssignments(stream, last);
    if (stream == nullptr)
        return;
    *stream << "Category=" << nRecordForm::Number(int32_t(fCategory))
            << ", NotifyEvent=" << nRecordForm::Number(fNotifyEvent) << ", ExtraID=" << nRecordForm::Number(fExtraID)
            << ", ";
    tSQLBlobWriter::Instance()->WriteBlobAssignment(*stream, "NameToNotifySize", "NameToNotify",
                                                    nRecordForm::StreamBlob(fNameToNotify), false);
    *stream << "DataID=" << nRecordForm::Number(fDataID);
}

void tNotify::WriteBody(nDataStore::tOutput& output) const
{
    tDatabaseObject::WriteBody(output);
    // The extra id goes out as its 32-bit pattern, so -1 is written as 0xFFFFFFFF and becomes -1
    // again in the signed field.
    output.WriteU32(int32_t(fCategory)).WriteU8(fNotifyEvent).WriteU32(fExtraID);
    nDataStore::WriteStreamable(output, fNameToNotify);
    output.WriteU32(fDataID);
}

void tNotify::ReadBody(nDataStore::tInput& input)
{
    // One layout, whatever the version the framing left.
    tDatabaseObject::ReadBody(input);
    // The returned version is ignored, but the call is still needed to take the version read by
    // the framing off the record.
    nRecordForm::TakeReadVersion(*this, kVersion);
    // Read through a plain integer, as the enum cannot bind to the 32-bit reference. A number
    // outside the four enumerators is kept unchanged.
    int32_t category = 0;
    input.BufferTransfer32(category);
    fCategory = static_cast<eNotifyCategory>(category);
    input.ReadU8(fNotifyEvent);
    input.BufferTransfer32(fExtraID);
    nDataStore::ReadStreamable(input, fNameToNotify);
    input.BufferTransfer32(fDataID);
}
