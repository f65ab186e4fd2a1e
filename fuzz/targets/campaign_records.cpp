// Campaign records and the values and mission records they carry, as peers send them:
// the first byte picks the class and the flags (the campaign's 0/8 or the library's
// 3/7), the rest is read into a fresh object. What was read is written, read back into
// another fresh object and written again: the two writes must be the same bytes, and
// what was written must read back whole. A value that its class refuses to write (a
// news story without text) ends the run there. The tension record's compact ratios
// may lose a hundredth at each write (0.45f x 100 truncates to 44), so its second
// write need only have the first one's size.
#include "CampaignRecordClasses.h"
#include "FuzzSupport.h"
#include "StreamableRoundTrip.h"
#include "common/Database/DatabaseObject.h"

#include <cstdint>
#include <memory>
#include <sstream>

namespace {

void SeeText(const nDataStore::tStreamable& object)
{
    if (const auto* record = dynamic_cast<const nDatabase::tDatabaseObject*>(&object)) {
        std::ostringstream text;
        record->WriteSQLValues(text, true);
        record->WriteSQLAssignments(&text, true);
        nFuzz::Observe(text.str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::RoundTripStreamable(data, size, nFuzz::kCampaignClassCount, nFuzz::MakeCampaignClass,
                               [](nDataStore::tStreamable& first) { SeeText(first); });
    return 0;
}
