// Database update states: the input is an update's framed stream form as a peer sends
// it; the update read is applied to a record that matches its id and lock id, and
// copied into a fresh one, each of which is then read back field by field.
#include "FuzzSupport.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/Database/DatabaseObjectUpdate.h"
#include "common/Database/DatabaseTestSupport.h"

#include <cstdint>
#include <exception>
#include <string>

namespace {

void See(tTestRecord& record)
{
    nFuzz::Observe(record.GetID().Get());
    nFuzz::Observe(record.GetLockID());
    nFuzz::Observe(record.fName);
    nFuzz::Observe(record.fValue);
    nFuzz::Observe(record.GetVersion());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nDataStore::tBuffer buffer;
    buffer.Append(data, static_cast<uint32_t>(size));
    nDatabase::tDatabaseObjectUpdate update;
    try {
        nDataStore::tInput input(&buffer);
        input.SetFlags(nDataStore::tInput::kReadVersion | nDataStore::tInput::kReadClassCRC |
                           nDataStore::tInput::kCompareClassCRC,
                       true);
        nDataStore::ReadStreamable(input, update);
    } catch (const std::exception& error) {
        nFuzz::Observe(error.what());
        return 0;
    }
    nFuzz::Observe(update.GetState().Size());

    tTestRecord record("before", 5);
    record.SetID(update.GetDatabaseID());
    record.SetLockID(update.GetDatabaseLockID());
    nFuzz::Observe(update.ApplyTo(&record));
    See(record);

    tTestRecord fresh;
    try {
        update.CopyTo(&fresh);
    } catch (const std::exception& error) {
        nFuzz::Observe(error.what());
    }
    See(fresh);
    nDatabase::tDatabaseObjectUpdate copy(update);
    nFuzz::Observe(copy.GetState().Size() == update.GetState().Size());
    return 0;
}
