// Procedure 4: a batch of computer characters, one per parameter set. Each is named
// from its race's list, created by the database, placed and ranked through the
// server's own 9 and 10, given ships by the ship server and read back; the answer
// lists the finished records. A request without parameters is answered at once.
#include "Meta/Servers/Character/AsyncCharacterProcedures/CreateAICharacter.h"

#include "Meta/MetaDatabase/AICharacterParameters.h"
#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CreateAICharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/CreateShipsRequest.h"
#include "Meta/Servers/Character/AsyncCharacterProcedures/CharacterProcedure.h"
#include "Meta/Servers/Character/AsyncCharacterProcedures/ProcedureMakers.h"
#include "Meta/Servers/NotifierAgent.h"
#include "common/Log/LogStream.h"

namespace nAsyncCharacterProcedures {

// Draws in a fixed order: the list entry first (no draw when the list is empty), then two letters,
// of which the second drawn is written first. With four names and draws of 30, 0 and 1, the entry
// is 30 % 4 = 2 and the result is "B.A." followed by names[2]. The draws must not be negative, or
// the letters would fall below 'A'. A race past the named ones gives an empty name without a draw.
std::string AICharacterName(int32_t race, tCharacterSettings& settings, const std::function<int32_t()>& random)
{
    if (race >= static_cast<int32_t>(tCharacterSettings::kNamedRaces))
        return "";
    std::string picked;
    if (race < 0) {
        QV_VALIDATE_TEXT(false, "0");
    } else {
        const std::vector<std::string>& names = settings.GetAINames(race);
        if (!names.empty())
            picked = names[static_cast<size_t>(random()) % names.size()];
    }
    const char c1 = static_cast<char>('A' + random() % 26);
    const char c2 = static_cast<char>('A' + random() % 26);
    return std::string{c2, '.', c1, '.'} + picked;
}

// Gives one creation entry per ship, taken from the front of the strength list. The count is cut
// to the list's length: a count of 5 with 3 entries gives 3 ships. A count of 0 with 3 entries,
// where the checks let it through, becomes 3 as well.
std::vector<tMetaSpecLoader::tCreateShipParams> AIShipList(const tAICharacterParameters& parameters)
{
    // A copy, because the fallback entry below may be added to it.
    tStrength strength = parameters.GetStrength();
    int64_t numShips = strength.fShipCount;
    QV_VALIDATE_TEXT(numShips <= kMaxNonNPCShips, "numShips <= kMaxNonNPCShips");
    QV_VALIDATE_TEXT(strength.fHasShips > 0, "charStrength.fMinCount > 0");
    if (numShips > static_cast<int64_t>(strength.fShips.size()))
        numShips = static_cast<int64_t>(strength.fShips.size());
    QV_VALIDATE_TEXT(numShips > 0, "numShips > 0");
    QV_VALIDATE_TEXT(!strength.fShips.empty(), "charStrength.fShipStrengthList.size() > 0");
    if (strength.fShips.empty())
        strength.fShips.emplace_back(2, 12, 1, 5000);
    // Also serves the fallback: an empty list has cut the count to 0, and the entry just added
    // makes it 1.
    if (numShips == 0)
        numShips = static_cast<int64_t>(strength.fShips.size());
    std::vector<tMetaSpecLoader::tCreateShipParams> list;
    for (int64_t i = 0; i < numShips; ++i) {
        const tShipStrength& entry = strength.fShips[static_cast<size_t>(i)];
        list.emplace_back(entry.fMinValue, entry.fMaxValue, entry.fMinClass, entry.fMaxClass,
                          static_cast<int32_t>(parameters.GetShipSelection()), kAIRoleMask);
    }
    return list;
}

namespace {

using namespace nStoredProcedureArguments;

// Runs as a chain of states in which each request carries MessageID(n), n being the state that
// reads its answer. State 4 reads the batch and asks for the characters, 5 gathers their IDs, 6
// fills in the fetched records, 7 orders ships for the updated ones, 8 waits for the ships, and 9
// checks the records read back and answers. States 5 and 8 run once per answer and move on when
// fPending reaches zero; the others run once.
class tCreateAICharacter : public tCharacterProcedure {
public:
    tCreateAICharacter(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
        : tCharacterProcedure(relay, ctlr, "AsyncCharacterProcedures_CreateAICharacter", 0, 0),
          fDataBaseAddress(Database()),
          fCharacterAddress(Self()),
          fShipAddress(Ship())
    {
        AddState(4, [this](const nDataStore::tBuffer* data) {
            ReadProcedureRecord(data, fRequest);
            // Moves on before anything is sent, so that the answers find the procedure in state 5.
            Next();
            fTotal = static_cast<uint32_t>(fRequest.GetParameters().size());
            fPending = fTotal;
            // Without a creation request no answer would come to bring state 5 to its end, so the
            // procedure finishes here.
            if (fTotal == 0) {
                Finish();
                fRequest.Respond(tCreateAICharactersRequest::tCreateAICharactersResponse());
                return;
            }
            for (const tAICharacterParameters& parameters : fRequest.GetParameters()) {
                const std::string name = AICharacterName(static_cast<int32_t>(parameters.GetRace()),
                                                         *fCtlr->GetSettings(), [this] { return fRelay->Random(); });
                // The mission team passed here is what ParametersOf later compares with the
                // character's mission slot index; it ties a record to its parameter set without
                // relying on the order of the answers.
                Send(fDataBaseAddress, kDbCreateCharacter,
                     tCharacterRequest(GetAddress(), MessageID(5), kAILogOnName, name, parameters.GetRace(), true,
                                       static_cast<int32_t>(parameters.GetMissionTeam())));
            }
        });
        AddState(5, [this](const nDataStore::tBuffer* data) {
            tCharacterRequest::tCharacterResponse response;
            ReadProcedureRecord(data, response);
            fCharacterIDs.push_back(response.GetCharacter().GetID());
            // With three characters the first two answers leave 2 and 1 and return; the third
            // leaves 0 and goes on with the full list of IDs.
            if (--fPending > 0)
                return;
            Next();
            // Goes to this server's own relay, not to the database, as does the update in state 6.
            Send(fCharacterAddress, kGetCharactersForUpdate,
                 tGetCharactersRequest(GetAddress(), MessageID(6), fCharacterIDs, false));
            fPending = fTotal;
        });
        AddState(6, [this](const nDataStore::tBuffer* data) {
            tGetCharactersRequest::tGetCharactersResponse response;
            ReadProcedureRecord(data, response);
            Next();
            fCharacters = response.GetCharacters();
            for (tServCharacter& character : fCharacters) {
                const tAICharacterParameters* parameters = ParametersOf(character);
                // A character without a matching set keeps its values as fetched but is still part
                // of the update below.
                if (parameters == nullptr)
                    continue;
                character.SetLoggedOn(true);
                character.SetLocation(parameters->GetStartHex());
                character.SetRank(static_cast<int32_t>(parameters->GetRank()));
                character.SetRating(parameters->GetRating());
                character.SetBaseAI(parameters->GetIsBase());
                character.SetDead(parameters->GetIsDead());
            }
            tUpdateCharactersRequest update(GetAddress(), MessageID(7));
            update.AddDatabaseObjectUpdates(fCharacters);
            Send(fCharacterAddress, kUpdateCharacters, update);
        });
        AddState(7, [this](const nDataStore::tBuffer* data) {
            tUpdateCharactersRequest::tUpdateCharactersResponse response;
            ReadProcedureRecord(data, response);
            Next();
            // The records returned by the update replace the edited ones, and the count is taken
            // from them rather than from fTotal, because one ship request goes out per returned
            // record.
            fCharacters = response.GetCharacters();
            fPending = static_cast<uint32_t>(fCharacters.size());
            // With no ship request there would be no answer to run state 8, so the reading back
            // starts from here.
            if (fPending == 0) {
                ReadBack();
                return;
            }
            for (const tServCharacter& character : fCharacters) {
                const tAICharacterParameters* parameters = ParametersOf(character);
                // Used when no set matches, so that a ship request still goes out for this
                // character; fPending already counts it and would otherwise never reach zero.
                const tAICharacterParameters none;
                if (parameters == nullptr)
                    nLog::GeneralStream << nLog::Warning << "CS:CreateAICharacter: character "
                                        << character.GetID().Get() << " matches no parameters; default ships"
                                        << nLog::EndMessage;
                Send(fShipAddress, kShipCreateShips,
                     tCreateShipsRequest(GetAddress(), MessageID(8), static_cast<uint32_t>(character.GetRace()),
                                         AIShipList(parameters != nullptr ? *parameters : none), character.GetID()));
            }
        });
        AddState(8, [this](const nDataStore::tBuffer* data) {
            tCreateShipsRequest::tCreateShipsResponse response;
            ReadProcedureRecord(data, response);
            QV_VALIDATE_TEXT(response.GetResult() == 0, "response.GetResult() == nSwitch::tResponse::kSuccess");
            if (--fPending > 0)
                return;
            ReadBack();
        });
        AddState(9, [this](const nDataStore::tBuffer* data) {
            tGetCharactersRequest::tGetCharactersResponse response;
            ReadProcedureRecord(data, response);
            for (const tServCharacter& character : response.GetCharacters())
                QV_VALIDATE_TEXT(!character.GetShipCache()->empty(), "i->GetShipCacheVector()->size() > 0");
            // Ends the procedure, this being its last state; the handler itself still runs on,
            // sending the notification first and then the answer to the requester.
            Next();
            tCreateAICharactersRequest::tCreateAICharactersResponse answer;
            answer.SetCharacters(response.GetCharacters());
            tNotifierAgent().NotifyCharactersCreatedList(response.GetCharacters());
            fRequest.Respond(answer);
        });
        // Comes after the states are added, so that there is a first one, 4, to enter.
        Next();
    }

private:
    // Names state 9 outright because it is called from two places: state 8 after the last ship
    // answer, and state 7 when there are no ships to wait for. It asks for the IDs gathered in
    // state 5, not for those the update returned.
    void ReadBack()
    {
        GoToCode(9);
        Send(fDataBaseAddress, kDbGetCharacters,
             tGetCharactersRequest(GetAddress(), MessageID(9), fCharacterIDs, false));
    }
    // Null when no set has the character's slot. If two sets name the same mission team, the first
    // one is used for both characters.
    const tAICharacterParameters* ParametersOf(const tServCharacter& character) const
    {
        for (const tAICharacterParameters& parameters : fRequest.GetParameters())
            if (static_cast<int32_t>(parameters.GetMissionTeam()) == character.GetMissionSlotIdx())
                return &parameters;
        return nullptr;
    }

    tRefPtr<nSwitch::tAddress> fDataBaseAddress;
    tRefPtr<nSwitch::tAddress> fCharacterAddress;
    tRefPtr<nSwitch::tAddress> fShipAddress;
    // Answers still awaited in state 5 or 8; set before the requests they belong to are sent.
    uint32_t fPending = 0;
    uint32_t fTotal = 0;
    // In the order the database answered, which need not be that of the parameter sets.
    std::vector<nDatabase::tID> fCharacterIDs;
    std::vector<tServCharacter> fCharacters;
    // Kept for the whole run: states 6 and 7 look up parameters in it, and state 9 answers through
    // it.
    tCreateAICharactersRequest fRequest;
};

}  // namespace

tMade MakeCreateAICharacter(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
{
    return tMade(new tCreateAICharacter(relay, ctlr));
}

}  // namespace nAsyncCharacterProcedures
