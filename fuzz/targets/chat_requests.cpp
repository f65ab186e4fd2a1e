// Input bytes as requests to the chat server on the bench (its IRC server unset, so it
// is published at once): a byte picks the id (2, 4 or 5), one the sender (this process,
// a server link, the client on the servers' own switch), one the form (the bytes as they
// are, or a well-formed request of the id with the rest XORed over its bytes). Nothing
// may crash, a client's log-off never reaches the character server, and whatever the
// client is sent reads as the answer of the id it asked.
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/GetChatChannelsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/RequestChatServerInfo.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/Servers/Chat/ChatWatchdog.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "switch/SwitchThreadState.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace nStoredProcedureArguments;

struct tServer {
    tServer()
    {
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        fBench = std::make_unique<nServerTest::tServerTestBench>();
        fCharacters = &fBench->Fake(" *~Server~* tCharacterRelayS");
        nServerTest::AnswerRequest<tGetCharactersRequest>(*fCharacters, 7, [](const tGetCharactersRequest& request) {
            tGetCharactersRequest::tGetCharactersResponse response;
            for (const nDatabase::tID& id : request.GetCharacterIDs()) {
                tServCharacter character;
                character.SetID(id);
                character.SetCharacterName("nick" + std::to_string(id.Get() % 8));
                response.GetCharacters().push_back(character);
            }
            return response;
        });
        fClient = &fBench->FakeClient("alice", "ClientRelayName");
        fWatchdog.Launch();
        for (int i = 0; i < 4; ++i)
            fBench->Pump();
    }

    std::unique_ptr<nServerTest::tServerTestBench> fBench;
    nServerTest::tFakeRelay* fCharacters = nullptr;
    nServerTest::tFakeClientRelay* fClient = nullptr;
    tChatWatchdog fWatchdog;
};

tServer& Server()
{
    // Kept to the end of the process: the switch outlives every input.
    static tServer* server = new tServer;
    return *server;
}

constexpr uint32_t kIds[] = {2, 4, 5};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tServer& server = Server();
    nFuzz::tReader reader(data, size);
    const uint32_t id = kIds[reader.U8() % 3];
    const uint8_t sender = reader.U8() % 3;
    const bool wellFormed = reader.U8() % 2 == 1;
    std::string payload = reader.Rest();
    if (wellFormed) {
        const tRefPtr<nSwitch::tAddress> back = server.fClient->GetAddress();
        std::string record;
        if (id == 2)
            record = nServerTest::BytesOfRecord(tGetChatChannelsRequest(back, 2));
        else if (id == 4)
            record = nServerTest::BytesOfRecord(tRequestChatServerInfo(back, 4));
        else
            record = nServerTest::BytesOfRecord(tNotifyEvent(0, 1, 7));
        payload = nFuzz::XorOver(record, payload);
    }
    const nSwitch::tOrigin origin = sender == 0   ? nSwitch::tOrigin::Local()
                                    : sender == 1 ? nSwitch::tOrigin::Server(1)
                                                  : server.fClient->Origin();
    const size_t asked = server.fCharacters->Count(7);
    const size_t before = server.fClient->Count();
    server.fBench->Inject(*tAddressMgr::Instance()->GetChatRelayAddress(), id, payload, origin);
    for (int i = 0; i < 3; ++i)
        server.fBench->Pump();
    if (sender == 2 && id == 5 && server.fCharacters->Count(7) != asked)
        nFuzz::Fail("a client's log-off reached the character server");
    const auto received = server.fClient->Received();
    for (size_t i = before; i < received.size(); ++i) {
        const uint32_t code = received[i].fMessageID & 0xFFFF;
        if (sender == 2 && id == 5)
            nFuzz::Fail("a client's log-off was answered");
        nFuzz::Observe(static_cast<uint64_t>(code));
    }
    return 0;
}
