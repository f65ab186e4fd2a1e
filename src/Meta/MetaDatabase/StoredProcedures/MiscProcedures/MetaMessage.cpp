/*
 * Builds a message and streams its text, recipient and type.
 */
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/MetaMessage.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

#include <utility>

tMetaMessage::tMetaMessage(std::string text, const nDatabase::tID& recipientID, uint32_t type)
    : tStreamable(kVersion),
      fText(std::move(text)),
      fRecipientID(recipientID),
      fType(type)
{
}

tMetaMessage::~tMetaMessage() = default;

void tMetaMessage::WriteBody(nDataStore::tOutput& output) const
{
    // The namespace is spelled out because this class is global. fTime is left out, so a freshly
    // built receiver keeps 0 there after ReadBody.
    nStoredProcedureArguments::WriteFields(output, fText, fRecipientID, fType);
}

void tMetaMessage::ReadBody(nDataStore::tInput& input)
{
    nStoredProcedureArguments::ReadFields(input, fText, fRecipientID, fType);
}
