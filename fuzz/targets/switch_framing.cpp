// The frame reader of links between switches. The first byte picks the framing (even:
// flags 0 and 8, odd: 3 and 7), the second the largest chunk; the rest is the stream,
// fed to one link in chunks whose sizes the stream's own bytes pick, and to another in
// one call. Both links must hand on the same packets and fault alike; a faulted link
// takes nothing more, and every payload stays within the link's limit.
#include "FuzzSupport.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "switch/SwitchThreadState.h"
#include "switch/testing/LinkTestSupport.h"

#include <cstdint>
#include <cstdlib>

namespace {

using nSwitchTest::tMemoryLink;
using nSwitchTest::tRecordingDirectory;

struct tFed {
    tRefPtr<tRecordingDirectory> fDirectory{new tRecordingDirectory};
    tRefPtr<tMemoryLink> fLink{new tMemoryLink};

    tFed() { fLink->SetSwitchDirectory(fDirectory, 1, nSwitch::tOrigin::Client(1, "fuzz")); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const bool setUp = (nSwitch::tSwitchThreadState::Instance()->SetValue(0), true);
    nFuzz::Observe(setUp);
    const bool checked = (data[0] & 1) != 0;
    nDataStore::tOutput::SetDefaultFlags(checked ? 3 : 0);
    nDataStore::tInput::SetDefaultFlags(checked ? 7 : 8);
    // A small limit lets short inputs reach the refusal of long packets.
    nSwitch::tInterSwitchConnection::SetMaxPacketBytes(checked ? 4096 : 65536);
    const uint32_t maxChunk = data[1] == 0 ? 1 : data[1];
    const uint8_t* stream = data + 2;
    const uint32_t length = static_cast<uint32_t>(size - 2);

    tFed chunked;
    uint32_t offset = 0;
    while (offset < length) {
        const uint32_t chunk = std::min<uint32_t>(1 + stream[offset] % maxChunk, length - offset);
        chunked.fLink->ReceiveBytes(chunk, stream + offset);
        offset += chunk;
    }
    tFed whole;
    whole.fLink->ReceiveBytes(length, stream);

    if (!(chunked.fDirectory->Packets() == whole.fDirectory->Packets()))
        std::abort();
    if (chunked.fLink->HasFaulted() != whole.fLink->HasFaulted() || whole.fLink->HasFaulted() != whole.fLink->fClosed)
        std::abort();
    for (const tRecordingDirectory::tReceived& packet : whole.fDirectory->Packets()) {
        if (packet.fData.size() > nSwitch::tInterSwitchConnection::GetMaxPacketBytes() || packet.fSwitchID < -1)
            std::abort();
        nFuzz::Observe(packet.fMessageID);
    }
    nSwitch::tInterSwitchConnection::SetMaxPacketBytes(nSwitch::tInterSwitchConnection::kDefaultMaxPacketBytes);
    return 0;
}
