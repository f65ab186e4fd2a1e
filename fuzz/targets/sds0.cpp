// SDS0 database files: the input is the file; it is loaded (with and without the
// record headers of the older layout), every record read is walked, and the storage
// is rewritten and loaded again. The campaign records are linked in, so that stored
// ones are made through their class allocators and read.
#include "FuzzSupport.h"
#include "common/Database/DatabaseTestSupport.h"
#include "common/Database/StreamDatabaseStorage.h"
#include "common/ProcessSwitches.h"

#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

namespace {

void Walk(const nDatabase::tStreamDatabaseStorage& storage)
{
    nFuzz::Observe(storage.GetLastID());
    nFuzz::Observe(storage.GetKeptEntryCount());
    nFuzz::Observe(storage.GetFreeList().size());
    for (const auto& [id, entry] : storage.GetIndex()) {
        nFuzz::Observe(id.Get());
        nFuzz::Observe(entry.fCapacity + entry.fPosition + entry.fChanged);
        if (entry.fObject == nullptr)
            continue;
        nFuzz::Observe(entry.fObject->GetID().Get());
        nFuzz::Observe(entry.fObject->GetVersion());
        // Campaign records (linked in) describe themselves as SQL-like text.
        std::ostringstream text;
        entry.fObject->WriteSQLValues(text, true);
        entry.fObject->WriteSQLAssignments(&text, true);
        nFuzz::Observe(text.str());
        if (auto* record = dynamic_cast<tTestRecord*>(entry.fObject)) {
            nFuzz::Observe(record->fName);
            nFuzz::Observe(record->fValue);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const uint8_t withoutHeaders : {uint8_t{0}, uint8_t{1}}) {
        nFuzz::WriteFile(data, size, "input.sds");
        nDatabase::tStreamDatabaseStorage::SetReadWithoutHeaders(withoutHeaders);
        try {
            nDatabase::tStreamDatabaseStorage storage(nFuzz::Folder() + "/", "input.sds", false);
            Walk(storage);
            storage.Rewrite();
        } catch (const std::exception& error) {
            nFuzz::Observe(error.what());
            continue;
        } catch (const std::string& error) {
            nFuzz::Observe(error);
            continue;
        }
        // What was rewritten (in the current layout) must load again.
        nDatabase::tStreamDatabaseStorage::SetReadWithoutHeaders(0);
        nDatabase::tStreamDatabaseStorage again(nFuzz::Folder() + "/", "input.sds", true);
        Walk(again);
    }
    nCommon::ResetProcessSwitches();
    return 0;
}
