// Campaign records and the values and mission records they carry, as peers send them:
// the first byte picks the class and the flags (the campaign's 0/8 or the library's
// 3/7), the rest is read into a fresh object. What was read is written, read back into
// another fresh object and written again: the two writes must be the same bytes, and
// what was written must read back whole. A value that its class refuses to write (a
// news story without text) ends the run there. The tension record's compact ratios
// may lose a hundredth at each write (0.45f x 100 truncates to 44), so its second
// write need only have the first one's size.
#include <cstdint>
#include <memory>
#include <sstream>

#include "FuzzSupport.h"
#include "StreamableRoundTrip.h"
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "Meta/MetaDatabase/CompressedPosition.h"
#include "Meta/MetaDatabase/MetaMapDesc.h"
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/NewsStory.h"
#include "Meta/MetaDatabase/Notify.h"
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"
#include "Meta/MetaDatabase/Turn.h"
#include "Meta/Servers/Values/CurrentTime.h"
#include "Meta/Servers/Values/HexPoint.h"
#include "Meta/Servers/Values/Idiom.h"
#include "Meta/Servers/Values/MapValues.h"
#include "missions/records/MetaLocationSpec.h"
#include "missions/records/ShipStrength.h"
#include "missions/records/Strength.h"

namespace {

constexpr uint32_t kClassCount = 16;

std::unique_ptr<nDataStore::tStreamable> Make(uint32_t index)
{
    switch (index) {
    case 0: return std::make_unique<tCompressedPosition>();
    case 1: return std::make_unique<tMetaMapDesc>();
    case 2: return std::make_unique<tTurn>();
    case 3: return std::make_unique<tNotify>();
    case 4: return std::make_unique<tCurrentTime>();
    case 5: return std::make_unique<tIdiom>();
    case 6: return std::make_unique<tMetaLocationSpec>();
    case 7: return std::make_unique<tShipStrength>();
    case 8: return std::make_unique<tStrength>();
    case 9: return std::make_unique<tMetaMapHex>();
    case 10: return std::make_unique<tPoliticalTensionMatrix>();
    case 11: return std::make_unique<tNewsStory>();
    case 12: return std::make_unique<tCampaignInfo>();
    case 13: return std::make_unique<tHexPoint>();
    case 14: return std::make_unique<tEmpireEconomicStatus>();
    default: return std::make_unique<tDistanceToEmpireBase>();
    }
}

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
    nFuzz::RoundTripStreamable(data, size, kClassCount, Make,
                               [](nDataStore::tStreamable& first) { SeeText(first); });
    return 0;
}
