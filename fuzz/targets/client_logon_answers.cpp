// Input bytes as the character server's answers to the client's log-on relay on the
// bench's switch: each a sender byte (this process, a server link, the clients alice and
// mallory), a byte choosing the log-on's (2) or the creation's (3) answer, and a body:
// a character response of the input's result and names, or the raw bytes. Nothing may
// crash; a client's packet and a body that does not read change no status; a status is
// always one the answers give.
#include "ClientLogOn.h"
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "MetaClient/MetaClientCharacter/CharacterLogOnCtlrC.h"
#include "MetaClient/MetaClientCharacter/CharacterLogOnRelayC.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace {

using nStoredProcedureArguments::tCharacterRequest;
using tCharacterResponse = tCharacterRequest::tCharacterResponse;
using tCtlr = tCharacterLogOnCtlrC;

struct tBench {
    tBench()
    {
        nFuzz::LogOnAlice(tHexPoint(0, 0));
        fCtlr->LogOn("alice", "", "", "", tCtlr::kLogOnSeconds);
        fBench.Pump();
    }
    nServerTest::tServerTestBench fBench;
    std::unique_ptr<tCtlr> fCtlr = std::make_unique<tCtlr>([] { return 0.0; });
};

tBench& Bench()
{
    static tBench* bench = new tBench;
    return *bench;
}

bool Reads(const std::string& body)
{
    tCharacterResponse response;
    return nServerTest::ReadRecord(body, response);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tBench& bench = Bench();
    tCharacterLogOnRelayC* relay = bench.fCtlr->GetRelay();
    if (relay == nullptr)
        nFuzz::Fail("no log-on relay");
    static const std::set<uint32_t> kLogOn = {0, 1, 2, 3, 4, 5, 6};
    static const std::set<uint32_t> kCreate = {0, 1, 2, 7, 8, 9};
    nFuzz::tReader reader(data, size);
    while (!reader.Empty()) {
        const uint8_t sender = reader.U8() % 4;
        const uint8_t choice = reader.U8();
        const uint16_t code =
            (choice & 1) != 0 ? tCharacterLogOnRelayC::kCreatedAnswer : tCharacterLogOnRelayC::kLoggedOnAnswer;
        std::string body;
        if ((choice & 2) != 0) {
            tCharacterResponse response;
            response.SetResult(reader.U8() % 12);
            response.GetCharacter().SetCharacterName(reader.Text(40));
            response.GetCharacter().SetID(nDatabase::tID(reader.U32()));
            body = nFuzz::XorOver(nServerTest::BytesOfRecord(response), (choice & 4) != 0 ? reader.Text(16) : "");
        } else {
            body = reader.Text(96);
        }
        bench.fCtlr->SetLogOnResult(tClientCharacter(), tCtlr::kWaiting);
        bench.fCtlr->SetCreateResult(tClientCharacter(), tCtlr::kCreating);
        bench.fBench.Inject(*relay->GetAddress(), code, body, nServerTest::BenchOrigin(sender));
        bench.fBench.Pump();
        const uint32_t logOn = bench.fCtlr->GetLogOnStatus();
        const uint32_t create = bench.fCtlr->GetCreateStatus();
        const bool changed = logOn != tCtlr::kWaiting || create != tCtlr::kCreating;
        if (changed && (sender >= 2 || !Reads(body)))
            nFuzz::Fail("a client's packet or an unread body set a status");
        if (kLogOn.count(logOn) == 0 || kCreate.count(create) == 0)
            nFuzz::Fail("a status no answer gives");
        nFuzz::Observe(logOn * 16 + create);
    }
    return 0;
}
