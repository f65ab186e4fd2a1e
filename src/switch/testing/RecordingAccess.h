/*
 * Lets a test look at what code under test sends without a directory or a receiver. Both kinds of
 * send end as an entry in fSent, in call order, and the caller's origin is not kept. Registering
 * and finding return null addresses, and publishing and closing do nothing. fSent has no lock, so
 * sends and the test's reads of it must not overlap on different threads.
 */
#pragma once
// Test support: a stand-in for the process's switch that keeps every send (destination,
// message ID, bytes; objects streamed under the default output flags) and delivers
// nothing. Installed while it lives.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Output.h"
#include "switch/SwitchAccess.h"
#include "switch/testing/SwitchTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nSwitchTest {

using namespace nSwitch;

class tRecordingAccess : public tSwitchAccess {
public:
    struct tSent {
        int32_t fSwitchID;
        int32_t fObjectID;
        uint32_t fMessageID;
        std::string fBytes;
    };

    tRecordingAccess() { tSwitchAccess::Install(this); }
    // Leaves no switch installed; one that was there before this object is not put back.
    ~tRecordingAccess() override { tSwitchAccess::Install(nullptr); }

    using tSwitchAccess::Send;
    using tSwitchAccess::SendBuffer;
    void Send(const tAddress& to, uint32_t messageID, const nDataStore::tStreamable& object, const tOrigin&) override
    {
        nDataStore::tBuffer buffer;
        {
            // The inner scope ends the output before the buffer's bytes are copied.
            nDataStore::tOutput output(&buffer);
            nDataStore::WriteStreamable(output, object);
        }
        fSent.push_back({to.GetSwitchID(), to.GetObjectID(), messageID, nSwitchTest::BytesOf(&buffer)});
    }
    void SendBuffer(const tAddress& to, uint32_t messageID, const nDataStore::tBuffer* data, const tOrigin&) override
    {
        // Null data and an empty buffer are both recorded as an empty string.
        fSent.push_back({to.GetSwitchID(), to.GetObjectID(), messageID, nSwitchTest::BytesOf(data)});
    }
    tRefPtr<tAddress> RegisterLocalObject(tDataHandler*) override { return {}; }
    void PublishHandler(const tUniqueName&, tDataHandler*) override {}
    void ObjectClosed(tDataHandler*) override {}
    tRefPtr<tAddress> FindAddress(const tUniqueName&) override { return {}; }

    std::vector<tSent> fSent;
};

}  // namespace nSwitchTest
