#pragma once
// Test support for the map headlines: what the central's asker reads, as a server asks
// it, of the map server's hexes and of the news server's stories.
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/GetNewsRequest.h"
#include "Meta/ServerHost/testing/CentralSwitchBench.h"

#include <string>
#include <vector>

namespace nServerHostTest {

// The map server's hex at the point.
inline tMetaMapHex MapHex(tCentral& central, const tHexPoint& point)
{
    using nStoredProcedureArguments::tMetaMapHexRequest;
    constexpr uint32_t kMapGetHex = 10;
    tMetaMapHexRequest request;
    const auto answer = central.Ask<tMetaMapHexRequest::tMetaMapHexResponse>(
        tAddressMgr::Instance()->GetMapRelayAddress(), kMapGetHex,
        [&](uint32_t answerID) -> nSwitch::tRequestWithResponse& {
            request = tMetaMapHexRequest(central.Asker().GetAddress(), answerID, point);
            return request;
        });
    EXPECT_EQ(answer.GetResult(), 0U);
    return answer.GetHex();
}

// Every story the news server holds, newest first.
inline std::vector<tNewsStory> News(tCentral& central)
{
    using nStoredProcedureArguments::tGetNewsRequest;
    constexpr uint32_t kNewsGet = 2;
    tGetNewsRequest request;
    return central
        .Ask<tGetNewsRequest::tGetNewsResponse>(tAddressMgr::Instance()->GetNewsRelayAddress(), kNewsGet,
                                                [&](uint32_t answerID) -> nSwitch::tRequestWithResponse& {
                                                    request =
                                                        tGetNewsRequest(central.Asker().GetAddress(), answerID,
                                                                        nDatabase::tID(tGetNewsRequest::kAllNews));
                                                    return request;
                                                })
        .GetNewsStories();
}

// Whether a story's first text holds the text.
inline bool HasStory(tCentral& central, const std::string& text)
{
    for (const tNewsStory& story : News(central))
        if (story.GetText(0).find(text) != std::string::npos)
            return true;
    return false;
}

}  // namespace nServerHostTest
