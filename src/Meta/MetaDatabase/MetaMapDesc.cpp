/*
 * Gives the map description its SQL-like texts and its binary body, each begun by the base part.
 * WriteBody puts out just the current layout, while ReadBody also takes the older one without a
 * flag, so old data becomes current when it is written again. Width, height and flag keep one
 * order throughout.
 */
#include "Meta/MetaDatabase/MetaMapDesc.h"

#include "Meta/MetaDatabase/RecordAllocators.h"
#include "Meta/MetaDatabase/RecordForm.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

tClassAllocator<tMetaMapDesc> gMetaMapDescAllocator;

tMetaMapDesc::tMetaMapDesc() : tDatabaseObject(kVersion) {}

tMetaMapDesc::tMetaMapDesc(uint32_t width, uint32_t height, bool correctedBaseAIs)
    : tDatabaseObject(kVersion),
      fWidth(width),
      fHeight(height),
      fCorrectedBaseAIs(correctedBaseAIs)
{
}

tMetaMapDesc::~tMetaMapDesc() = default;

void tMetaMapDesc::WriteSQLValues(std::ostream& stream, bool) const
{
    nRecordForm::WriteBaseValues(*this, stream);
    stream << nRecordForm::Number(fWidth) << ", " << nRecordForm::Number(fHeight) << ", "
           << nRecordForm::Bool(fCorrectedBaseAIs) << " )";
}

void tMetaMapDesc::WriteSQLAssignments(std::ostream* stream, bool last) const
{
    // The base part runs for a null stream too; only the text below needs a stream.
    tDatabaseObject::WriteSQLAssignments(stream, last);
    if (stream == nullptr)
        return;
    *stream << "Width=" << nRecordForm::Number(fWidth) << ", Height=" << nRecordForm::Number(fHeight)
            << ", CorrectedBaseAIs=" << nRecordForm::Bool(fCorrectedBaseAIs);
}

void tMetaMapDesc::WriteBody(nDataStore::tOutput& output) const
{
    tDatabaseObject::WriteBody(output);
    output.WriteU32(fWidth).WriteU32(fHeight).WriteU8(fCorrectedBaseAIs ? 1 : 0);
}

void tMetaMapDesc::ReadBody(nDataStore::tInput& input)
{
    tDatabaseObject::ReadBody(input);
    const uint8_t version = nRecordForm::TakeReadVersion(*this, kVersion);
    switch (version) {
    case 0:
        input.BufferTransfer32(fWidth).BufferTransfer32(fHeight);
        // Set explicitly, as the record read into may hold true from before.
        fCorrectedBaseAIs = false;
        break;
    case 1:
        input.BufferTransfer32(fWidth).BufferTransfer32(fHeight).ReadBool(fCorrectedBaseAIs);
        break;
    default:
        // The base part has been read by now; width, height and flag stay as they were.
        nRecordForm::ReportUnknownVersion(*this, version);
        break;
    }
}
