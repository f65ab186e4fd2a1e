#pragma once
// For the tests and the record node: named sets of streamable cases (a filled value, a
// fresh one to read into, the comparison of their fields), one table for both ends of
// a link. Set "records": the ship, auction item and character records, the ship cache
// entry and the client character. Set "missions": the values of a mission from its
// profiles to its battle record. Set "requests": one record of every request, answer and
// one-way class of the campaign. Compiled once, in the library meta_db_testing.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/testing/MissionCases.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "Meta/MetaDatabase/testing/ValueCase.h"
#include "common/DataStore/Streamable.h"

#include <memory>
#include <string>
#include <vector>

namespace nRecordTest {

struct tValueSet {
    const char* fName;
    std::vector<tValueCase> fCases;
};

std::unique_ptr<tClientCharacter> FilledClientCharacter();

// Every streamed field but the mission slot, which assignment leaves alone.
bool SameClientCharacterButSlot(const tClientCharacter& x, const tClientCharacter& y);

bool SameClientCharacter(const nDataStore::tStreamable& a, const nDataStore::tStreamable& b);

const std::vector<tValueSet>& ValueSets();

// Null for a name no set has.
const tValueSet* FindValueSet(const std::string& name);

}  // namespace nRecordTest
