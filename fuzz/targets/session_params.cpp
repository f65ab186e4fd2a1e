// A network game's settings record over arbitrary bytes: any 10 bytes read, written and
// read again give the same record, and the written bytes are the read ones but byte 5,
// which is always 0.
#include "FuzzSupport.h"
#include "network/NetControl.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader in(data, size);
    while (!in.Empty()) {
        const std::vector<uint8_t> chunk = in.Bytes(tNetControl::tSessionParams::kSize);
        std::array<uint8_t, tNetControl::tSessionParams::kSize> bytes{};
        std::copy(chunk.begin(), chunk.end(), bytes.begin());
        const tNetControl::tSessionParams params = tNetControl::tSessionParams::Read(bytes.data());
        const std::array<uint8_t, tNetControl::tSessionParams::kSize> written = params.mWrite();
        if (tNetControl::tSessionParams::Read(written.data()) != params)
            nFuzz::Fail("a record that does not read back");
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (written[i] != (i == 5 ? 0 : bytes[i]))
                nFuzz::Fail("a written byte that is not the read one");
        nFuzz::Observe(uint64_t(params.fScenarioId) << 16 | params.fPointLimit);
    }
    return 0;
}
