#pragma once
// Test support for the servers nodes of the character, ship and mission servers: the
// end of a node, the map's and the mission matcher's stand-ins on the central switch,
// what the central's asker reads of a character from the database, and a count of a
// text in a log.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterShipIDsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/EconomicStatusRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetStartLocationRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexTerrainRequest.h"
#include "Meta/ServerHost/testing/CentralSwitchBench.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nServerHostTest {

inline size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Ends a node through its input: it prints "down" and exits 0.
inline void EndNode(tSpawnedProgram& node, const char* what)
{
    SCOPED_TRACE(what);
    node.mCloseInput();
    EXPECT_EQ(ReadUntil(node, "down"), "down");
    EXPECT_TRUE(node.mWait().mExitedWith(0));
}

// The map's stand-in: every empire starts at (2, 3), no hex is known, and the rich
// empire has the economy for auction ships the first time it is asked; a match's hex
// (5) is held by the rich empire, which is at peace with itself. The mission matcher's
// stand-in, unless the real one runs, takes what it is sent.
class tMapStandIn {
public:
    explicit tMapStandIn(int32_t richEmpire, bool matcher = true)
        : fMap(new nServerTest::tFakeRelay(tAddressMgr::NameOf(tAddressMgr::kMap).GetBytes())),
          fMatcher(matcher ? new nServerTest::tFakeRelay(tAddressMgr::NameOf(tAddressMgr::kMissionMatcher).GetBytes())
                           : nullptr)
    {
        using namespace nStoredProcedureArguments;
        fMap->AnswerWith(5, [richEmpire](const nSwitch::tRequestWithResponse& request, const nServerTest::tReceived&) {
            tMetaMapHexTerrainRequest::tResponse hex;
            hex.GetHex().SetPoliticalControl(static_cast<uint32_t>(richEmpire));
            tPoliticalTensionMatrix::tPoliticalTensionVector row(richEmpire);
            row.GetEntries().emplace_back(richEmpire, 0, 0.0f);
            hex.GetTension().GetRows().push_back(row);
            request.Respond(hex);
        });
        fMap->AnswerWith(9, [](const nSwitch::tRequestWithResponse& request, const nServerTest::tReceived&) {
            tGetStartLocationRequest::tGetStartLocationResponse start(tHexPoint(2, 3));
            start.SetResult(0);
            request.Respond(start);
        });
        fMap->AnswerWith(10, [](const nSwitch::tRequestWithResponse& request, const nServerTest::tReceived&) {
            tMetaMapHexRequest::tMetaMapHexResponse hex;
            hex.SetResult(2);
            request.Respond(hex);
        });
        fMap->AnswerWith(17, [this, richEmpire](const nSwitch::tRequestWithResponse&,
                                                const nServerTest::tReceived& received) {
            tEconomicStatusRequest asked;
            if (!nServerTest::ReadRecord(received.fBytes, asked))
                return;
            tEconomicStatusRequest::tEconomicStatusResponse status;
            const bool rich = int64_t(asked.GetEmpire()) == richEmpire && !fRich.exchange(true);
            status.SetResult(rich ? 0 : 1);
            status.SetStatus(tEmpireEconomicStatus(1, 1, 0.0f));
            status.SetEmpires(8);
            status.SetTotal(8);
            asked.Respond(status);
        });
    }
    ~tMapStandIn()
    {
        for (nServerTest::tFakeRelay* fake : {fMap, fMatcher})
            if (fake != nullptr && fake->RequestDelete(nullptr))
                delete fake;
    }
    tMapStandIn(const tMapStandIn&) = delete;
    tMapStandIn& operator=(const tMapStandIn&) = delete;

    // Whether the rich empire's status was given.
    bool Rich() const { return fRich.load(); }

private:
    nServerTest::tFakeRelay* fMap;
    nServerTest::tFakeRelay* fMatcher;
    std::atomic<bool> fRich{false};
};

// The character as the database holds it.
inline tServCharacter StoredCharacter(tCentral& central, nDatabase::tID id)
{
    using nStoredProcedureArguments::tGetCharactersRequest;
    const std::vector<nDatabase::tID> ids{id};
    tGetCharactersRequest list;
    const auto answer = central.Ask<tGetCharactersRequest::tGetCharactersResponse>(
        central.Database(), 18, [&](uint32_t answerID) -> nSwitch::tRequestWithResponse& {
            list = tGetCharactersRequest(central.Asker().GetAddress(), answerID, ids, false);
            return list;
        });
    EXPECT_EQ(answer.GetResult(), 0u);
    return answer.GetCharacters().size() == 1 ? answer.GetCharacters().front() : tServCharacter();
}

// The IDs of the ships the character owns.
inline std::vector<nDatabase::tID> OwnedShipIDs(tCentral& central, nDatabase::tID id)
{
    using nStoredProcedureArguments::tGetCharacterShipIDsRequest;
    tGetCharacterShipIDsRequest owned;
    return central
        .Ask<tGetCharacterShipIDsRequest::tGetCharacterShipIDsResponse>(
            central.Database(), 31,
            [&](uint32_t answerID) -> nSwitch::tRequestWithResponse& {
                owned = tGetCharacterShipIDsRequest(central.Asker().GetAddress(), answerID, id);
                return owned;
            })
        .GetShipIDs();
}

}  // namespace nServerHostTest
