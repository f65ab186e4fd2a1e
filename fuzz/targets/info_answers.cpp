// Input bytes as a campaign record (read as it is, or the fixture's bytes with the input
// XORed over them) given to the info server's four query answers, each with a buffer of
// exactly 0 to 2,048 bytes that the input picks. Nothing may crash, nothing may be
// written past the buffer, and every answer ends with a zero within it.
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "Meta/Servers/Info/InfoCtlrS.h"
#include "Meta/Servers/Info/testing/FixtureCampaign.h"
#include "Meta/Servers/testing/ServerTestBench.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

tInfoCtlrS& Controller()
{
    static tInfoCtlrS* controller = [] {
        nFuzz::SetUpSwitchProcess();
        return new tInfoCtlrS;
    }();
    return *controller;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tInfoCtlrS& controller = Controller();
    nFuzz::tReader reader(data, size);
    const size_t length = reader.U16() % 2049;
    const bool wellFormed = reader.U8() % 2 == 1;
    std::string bytes = reader.Rest();
    if (wellFormed)
        bytes = nFuzz::XorOver(nServerTest::BytesOfRecord(nInfoTest::FixtureCampaign()), bytes);
    tCampaignInfo info;
    if (!nServerTest::ReadRecord(bytes, info))
        info = nInfoTest::FixtureCampaign();
    controller.SetCampaignInfo(info);
    using tAnswer = void (*)(char*, int, void*);
    for (tAnswer answer : {&tInfoCtlrS::OnBasicQuery, &tInfoCtlrS::OnInfoQuery, &tInfoCtlrS::OnRulesQuery,
                           &tInfoCtlrS::OnPlayersQuery}) {
        std::vector<char> buffer(length, 'x');
        answer(buffer.data(), static_cast<int>(length), &controller);
        if (length > 0 && std::memchr(buffer.data(), '\0', length) == nullptr)
            nFuzz::Fail("an answer is not zero-ended within its buffer");
        nFuzz::Observe(std::string(buffer.data(), length > 0 ? std::strlen(buffer.data()) : 0));
    }
    return 0;
}
