#pragma once
// The messenger's sender: a one-way message to the messenger server (procedure 2) for
// a character, a ship's owner or (recipient 0) every logged-on player. The colour does
// not travel (the record carries none); clients show messages in 0xFF0000.
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/MetaMessage.h"
#include "common/Database/ID.h"

#include <cstdint>
#include <string>

void SendMetaMessage(const std::string& text, const nDatabase::tID& recipient, uint32_t type, uint32_t colour);
void SendMetaMessage(const tMetaMessage& message);
