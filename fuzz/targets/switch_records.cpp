// The switch's wire values: an address, a unique name, a request header, a response and
// the six name records. The first byte picks the framing (even: written under flags 0
// and read under 8, as campaign processes do; odd: written under 3 and read under 7),
// the rest is the stream. Each value is read framed from the start of the stream; what
// was read is written, read back from its own bytes and written again, and the two
// writes must be equal.
#include "FuzzSupport.h"
#include "StreamableRoundTrip.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "switch/Address.h"
#include "switch/NameRecords.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"
#include "switch/SwitchThreadState.h"
#include "switch/UniqueName.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <sstream>

namespace {

struct tProfile {
    uint32_t fWrite;
    uint32_t fRead;
};

bool SameBytes(const nDataStore::tBuffer& left, const nDataStore::tBuffer& right)
{
    if (left.Size() != right.Size())
        return false;
    for (uint32_t i = 0; i < left.Size(); ++i)
        if (left.GetByte(i) != right.GetByte(i))
            return false;
    return true;
}

template <class tObject>
void ReadOne(nDataStore::tBuffer& buffer, const tProfile& profile)
{
    auto object = std::make_unique<tObject>();
    try {
        nDataStore::tInput input(&buffer);
        input.SetFlags(profile.fRead, true);
        nDataStore::ReadStreamable(input, *object);
        nFuzz::Observe(input.GetPosition());
    } catch (const std::exception& error) {
        nFuzz::Observe(error.what());
        return;
    }
    nDataStore::tBuffer first = nFuzz::WrittenStreamable(*object, profile.fWrite);
    auto copy = std::make_unique<tObject>();
    nDataStore::tInput input(&first);
    input.SetFlags(profile.fRead, true);
    // What was read must read again from its own bytes, all of them, and write the same.
    nDataStore::ReadStreamable(input, *copy);
    if (input.Remaining() != 0)
        __builtin_trap();
    const nDataStore::tBuffer second = nFuzz::WrittenStreamable(*copy, profile.fWrite);
    if (!SameBytes(first, second))
        __builtin_trap();
    nFuzz::Observe(second.Size());
}

void Address(const nSwitch::tAddress& address)
{
    std::ostringstream text;
    text << address;
    nFuzz::Observe(text.str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Set up as an application does at start-up.
    static const bool setUp = (nSwitch::tSwitchThreadState::Instance()->SetValue(0), true);
    nFuzz::Observe(setUp);
    const tProfile profile = (data[0] & 1) == 0 ? tProfile{0, 8} : tProfile{3, 7};
    nDataStore::tBuffer buffer;
    buffer.Append(data + 1, static_cast<uint32_t>(size - 1));
    ReadOne<nSwitch::tAddress>(buffer, profile);
    ReadOne<nSwitch::tUniqueName>(buffer, profile);
    ReadOne<nSwitch::tRequestWithResponse>(buffer, profile);
    ReadOne<nSwitch::tResponse>(buffer, profile);
    ReadOne<nSwitch::tPublishUniqueName>(buffer, profile);
    ReadOne<nSwitch::tUnPublishUniqueName>(buffer, profile);
    ReadOne<nSwitch::tFindUniqueName>(buffer, profile);
    ReadOne<nSwitch::tFindUniqueName::tResponse>(buffer, profile);
    ReadOne<nSwitch::tUniqueNameReplaced>(buffer, profile);
    ReadOne<nSwitch::tUniqueNameClosed>(buffer, profile);
    Address(nSwitch::tAddress(static_cast<int32_t>(buffer.Size()), 0, (data[0] & 2) != 0));
    return 0;
}
