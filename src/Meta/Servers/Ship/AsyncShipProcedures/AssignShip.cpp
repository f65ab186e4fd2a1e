// Procedure 8: a ship granted to a character. With the economic bonus (the settings'
// and the request's) the value window widens by the empire's economic status; the
// ship, the lowest-valued fitting one, is made and stored through procedure 2 of this
// server, then the character pays the grant's prestige (never below 0), gets the news
// and its prestige event. A failed creation, or a character query without exactly one
// character, answers 1; once the ship is made the answer is 0, even when the update fails.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/EconomicStatusRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/CreateShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RequestAssignShip.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/NotifierAgent.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/ReportNewsStory.h"
#include "Meta/Servers/Ship/AsyncShipProcedures/ShipProcedures.h"
#include "Meta/Servers/Ship/ShipRelayS.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

#include <cmath>
#include <limits>
#include <vector>

namespace nAsyncShipProcedures {

namespace {

using namespace nStoredProcedureArguments;

// Carries one ship grant through a chain of messages, in which each state reads a reply and sends
// the next request under the number of the state that will take its answer. The grant enters at
// state 8, may ask the map and return at 9, and then goes through Build to 10 for the ship, 11 for
// the character and 12 for the update. The request and the bonus factor live in the procedure's
// fields, since nothing local survives from one message to the next. Next() must be called exactly
// once for each state passed, including one that is skipped.
constexpr uint32_t kMapEconomicStatus = 17;
constexpr uint32_t kShipCreateShips = 2;
constexpr uint32_t kCharacterGet = 9;
constexpr uint32_t kCharacterUpdate = 10;
// Roles V, E, L, S and M; not R, T, q or Q.
constexpr uint32_t kGrantRoles = 118;
constexpr int32_t kLowestValue = 1;

// The value times the factor in single precision, truncated, held to the range of
// int32_t (a value outside it has no defined conversion); a NaN leaves the value.
int32_t Widened(int32_t value, float factor)
{
    // A float holds whole numbers exactly only up to 16,777,216, so larger values may already be
    // rounded here.
    const float widened = static_cast<float>(value) * factor;
    // This test must come first: a NaN fails both range comparisons and would reach the cast,
    // which is undefined for it.
    if (std::isnan(widened))
        return value;
    // The bound is 2 to the power 31, one more than the largest int32_t, which a float cannot hold
    // exactly; hence the >=. For example 2,000,000,000 times 1.15 is about 2,300,000,000 and ends
    // at 2,147,483,647.
    if (widened >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    // The comparison is strict because -2147483648 is itself a valid int32_t and converts exactly.
    if (widened < -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    // The cast drops the fraction: 100 times 1.075 is 107.5 and becomes 107.
    return static_cast<int32_t>(widened);
}

class tAssignShip : public nSwitch::tAsyncProcedure {
public:
    explicit tAssignShip(tShipRelayS* relay) : fRelay(relay)
    {
        AddState(8, [this](const nDataStore::tBuffer* data) {
            ReadProcedureRecord(data, fRequest);
            Next();
            fUseBonus = fRelay->GetSettings().GetEmpireEconomicBonus();
            // The request can only switch the bonus off. A setting other than 1 leaves it off too,
            // since the later tests look for exactly 1.
            if (fRequest.GetEmpireEconomicBonus() == 0)
                fUseBonus = 0;
            // Next() has already moved on to state 9, where the map's answer is taken. Without the
            // bonus no such answer comes, and the Next() inside Build passes over that state.
            if (fUseBonus == 1)
                Send(tAddressMgr::Instance()->GetMapRelayAddress(), kMapEconomicStatus,
                     tEconomicStatusRequest(GetAddress(), MessageID(9), fRequest.GetPoliticalControl()));
            else
                Build();
        });
        AddState(9, [this](const nDataStore::tBuffer* data) {
            tEconomicStatusRequest::tEconomicStatusResponse response;
            ReadProcedureRecord(data, response);
            const float s = response.GetStatus().GetShare();
            const float k = fRelay->GetSettings().GetEmpireStrengthBonusOrdinal();
            // Mirrors the share around 1, so a weak empire gets a factor above 1: a share of 0.5
            // gives 1.5.
            const float weaker = 2.0f - s;
            // Draws the mirrored share towards 1 by the part k: 0 leaves it as it is, 1 removes
            // the bonus. With k = 0.85 a share of 0.5 gives 1.5 + 0.85 * (1 - 1.5) = 1.075, and a
            // share of 0 gives 2 - 0.85 = 1.15. A share above 1 gives a factor below 1 and lowers
            // the window.
            fBonusFactor = weaker + k * (1.0f - weaker);
            Build();
        });
        AddState(10, [this](const nDataStore::tBuffer* data) {
            tCreateShipsRequest::tCreateShipsResponse response;
            ReadProcedureRecord(data, response);
            Next();
            QV_VALIDATE_TEXT(response.GetCharacterID() == fRequest.GetCharacterID(),
                             "response.GetCharacterID() == fRequestAssignShip.GetCharacterID()");
            if (response.GetResult() != 0) {
                QV_VALIDATE_TEXT(false, "false");
                Answer(1);
                // States 11 and 12 are still to come, so an early answer has to end the procedure
                // itself.
                Finish();
                return;
            }
            nLog::DebugStream << "Brem:  ship assigned to character:" << fRequest.GetCharacterID().Get()
                              << nLog::EndMessage;
            Send(tAddressMgr::Instance()->GetCharacterRelayAddress(), kCharacterGet,
                 tGetCharactersRequest(GetAddress(), MessageID(11), fRequest.GetCharacterID(), false));
        });
        AddState(11, [this](const nDataStore::tBuffer* data) {
            tGetCharactersRequest::tGetCharactersResponse response;
            ReadProcedureRecord(data, response);
            Next();
            // The code below takes front(), which needs a character in the list; more than one is
            // refused as well, because it would not be clear who pays.
            if (response.GetCharacters().size() != 1) {
                Answer(1);
                Finish();
                return;
            }
            tServCharacter character = response.GetCharacters().front();
            QV_VALIDATE_TEXT(character.GetID() == fRequest.GetCharacterID(),
                             "character.GetID() == fRequestAssignShip.GetCharacterID()");
            // The setting is added, so a cost is written as a negative number: with -100 a
            // prestige of 40 becomes -60 and is stored as 0.
            const int32_t prestige =
                character.GetCurrentPrestige() + fRelay->GetSettings().GetPrestigeModiferOnShipGrant();
            character.SetCurrentPrestige(prestige < 0 ? 0 : prestige);
            Send(tAddressMgr::Instance()->GetCharacterRelayAddress(), kCharacterUpdate,
                 tUpdateCharactersRequest(GetAddress(), MessageID(12), character));
        });
        AddState(12, [this](const nDataStore::tBuffer* data) {
            tUpdateCharactersRequest::tUpdateCharactersResponse response;
            ReadProcedureRecord(data, response);
            Next();
            // News and event go out only after the new prestige is stored, so nobody is told of a
            // change that did not happen.
            if (response.GetResult() == 0) {
                const std::vector<tServCharacter>& characters = response.GetCharacters();
                QV_VALIDATE_TEXT(characters.size() == 1, "characters.size() == 1");
                // The size check above only states the expectation; this test is what keeps
                // front() off an empty list.
                if (!characters.empty())
                    QV_VALIDATE_TEXT(characters.front().GetID() == fRequest.GetCharacterID(),
                                     "character.GetID() == fRequestAssignShip.GetCharacterID()");
                nLog::DebugStream << "Brem: Character " << fRequest.GetCharacterID().Get()
                                  << " updated with new prestige after receiving ship:" << nLog::EndMessage;
                ReportNewsStory(fRelay->GetTexts().ReceivedNewShip(), kPlayerNews, kMediumUrgency, kNewsPersistence,
                                kDefaultColour);
                tNotifierAgent().NotifyCharacterPrestigeChanged(fRequest.GetCharacterID());
            } else {
                QV_VALIDATE_TEXT(false, "false");
            }
            // Both branches meet here. The Next() above has passed the last state, so no Finish()
            // is needed.
            Answer(0);
        });
        Next();
    }

private:
    // The common end of states 8 and 9. Its Next() steps from 9 to 10 on either path, so callers
    // must not step again before calling it.
    void Build()
    {
        Next();
        int32_t lo = static_cast<int32_t>(fRequest.GetMinimumBPV());
        int32_t hi = static_cast<int32_t>(fRequest.GetMaximumBPV());
        // Without the bonus the limits skip the float arithmetic, so large values stay exact
        // instead of being rounded by a factor of 1.
        if (fUseBonus == 1) {
            lo = Widened(lo, fBonusFactor);
            hi = Widened(hi, fBonusFactor);
        }
        tShipSettings& settings = fRelay->GetSettings();
        // The request sets only the value window; the class types allowed come from the server's
        // settings.
        const tMetaSpecLoader::tCreateShipParams params(lo, hi, settings.GetMinimumClassTypeSize(),
                                                        settings.GetMaximumClassTypeSize(), kLowestValue, kGrantRoles);
        // The server addresses itself here, so the grant uses the same creation and storing as any
        // other order. One parameter record asks for one ship, and the answer returns at state 10.
        Send(fRelay->GetAddress(), kShipCreateShips,
             tCreateShipsRequest(GetAddress(), MessageID(10), fRequest.GetPoliticalControl(), {params},
                                 fRequest.GetCharacterID()));
    }
    // Sends the result but does not end the procedure; a caller with states still ahead must call
    // Finish() after it.
    void Answer(uint32_t result)
    {
        tRequestAssignShip::tRequestAssignShipResponse response;
        response.SetResult(result);
        fRequest.Respond(response);
    }
    void Send(const tRefPtr<nSwitch::tAddress>& to, uint32_t messageID, const nDataStore::tStreamable& record)
    {
        fRelay->GetSwitchAccess().SendIfAddressed(to, messageID, record);
    }

    // A plain pointer that is not deleted here: the relay has to outlive the procedure, whose
    // states use it on every message.
    tShipRelayS* fRelay;
    tRequestAssignShip fRequest;
    float fBonusFactor = 1.0f;
    // Set afresh by state 8 and read again in Build, which may run one message later.
    int32_t fUseBonus = 0;
};

}  // namespace

tMade MakeAssignShip(tShipRelayS* relay)
{
    return tMade(new tAssignShip(relay));
}

}  // namespace nAsyncShipProcedures
