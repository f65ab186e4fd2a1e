// The campaign's request, answer and event records as peers send them: two bytes pick
// the class among the request set's cases, a third the flags (the campaign's 0/8, the
// library's 3/7, or version bytes alone 1/4), the rest is read into a fresh record.
// The record read is admitted as from the client "alice" (character 7, link 1), which
// may change it; then it is written, read back and written again: the same bytes.
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/StoredProcedures/ClientRequests.h"
#include "Meta/MetaDatabase/testing/RequestCases.h"
#include "StreamableRoundTrip.h"
#include "switch/Origin.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct tFlags {
    uint32_t fOutput;
    uint32_t fInput;
};

constexpr tFlags kFlags[] = {{0, 8}, {3, 7}, {1, 4}};

const std::vector<nRecordTest::tValueCase>& Cases()
{
    static const std::vector<nRecordTest::tValueCase> cases = nRecordTest::RequestCases();
    return cases;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || Cases().empty())
        return 0;
    const nRecordTest::tValueCase& value = Cases()[(data[0] | (uint32_t(data[1]) << 8)) % Cases().size()];
    const tFlags& flags = kFlags[data[2] % 3];
    nFuzz::RoundTripWithFlags(data + 3, size - 3, flags.fOutput, flags.fInput, value.fFresh,
                              [](nDataStore::tStreamable& first) {
                                  std::string reason;
                                  nFuzz::Observe(nStoredProcedureArguments::AdmitFromClient(
                                      first, nSwitch::tOrigin::Client(1, "alice"), nDatabase::tID(7), reason));
                                  nFuzz::Observe(reason);
                              });
    return 0;
}
