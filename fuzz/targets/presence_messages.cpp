// The presence kit's connection-manager input: the first byte picks the connection's
// state, the connect operation's step and what the record holds; the rest is put into
// the input buffer and handled as a process step would (replies, error replies, buddy
// messages, keep-alives), then one whole step runs on the link that has gone. Nothing
// may read past the buffer, and the buffer stays within its bound unless the error
// that ends the link was raised.
#include "FuzzSupport.h"
#include "online/presence/gpiCallback.h"
#include "online/presence/gpiConnect.h"
#include "online/presence/gpiOperation.h"
#include "platform/Digest.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Count(GPConnection*, void* arg, void*)
{
    nFuzz::Observe(static_cast<uint64_t>(*static_cast<int*>(arg)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    const uint8_t shape = reader.U8();
    GPConnection connection = nullptr;
    if (PresenceInitialize(&connection) != GP_NO_ERROR)
        std::abort();
    auto* record = static_cast<GPIConnection*>(connection);
    record->infoCaching = (shape & 0x40) != 0;
    PresenceSetCallback(&connection, GP_ERROR, Count, nullptr);
    record->connectState = (shape & 1) != 0 ? GPI_CONNECTED : GPI_NEGOTIATING;
    std::strcpy(record->nick, "ann");
    std::strcpy(record->email, "ann@example.org");
    std::strcpy(record->password, "secret");
    if ((shape & 0x20) != 0) {
        record->profileid = 5;
        record->userid = 9;
    }
    if ((shape & 0x80) == 0) {
        auto* connect = new GPIConnectData;
        connect->newuser = (shape & 0x10) != 0;
        std::strcpy(connect->serverChallenge, "SRV");
        std::strcpy(connect->userChallenge, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef");
        std::strcpy(connect->passwordHash, nPlatform::Md5Hex("secret").c_str());
        GPIOperation* operation = gpiAddOperation(record, GPI_CONNECT, connect, false, Count, nullptr);
        operation->state = 1 + ((shape >> 1) % 3);
    }
    record->inputBuffer.data = reader.Rest();
    nFuzz::Observe(static_cast<uint64_t>(gpiProcessInput(&connection)));
    if (record->inputBuffer.pending() > kGpiMaxPending + 4096 && !record->fatalError)
        std::abort();
    gpiEndFailedOperations(record);
    gpiProcessCallbacks(&connection);
    // The link is gone: the step fails its read and ends the connection.
    nFuzz::Observe(static_cast<uint64_t>(PresenceProcess(&connection)));
    if (record->inputBuffer.pending() > kGpiMaxPending + 4096)
        std::abort();
    record->infoCaching = false;
    PresenceDestroy(&connection);
    return 0;
}
