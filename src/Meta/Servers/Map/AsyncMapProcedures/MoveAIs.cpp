// Procedure 16: the computer fleets' moves of a turn. It takes every logged-on
// computer character for update (character server 12), moves each one hex
// (ChooseAIDestination) and writes them back (10), records the hexes the character
// server answers and announces the moves, then finds the encounters of computer fleets
// in hexes without a human and has the map server resolve them one at a time (23,
// pure AI), in random order, at most "MaxBattlesPerTurn" of them. It answers result 0
// when it ends. The hexes recorded are those of the characters the character server
// answers, or of those written when it answers none.
//
// Safe forms: fleet strengths are summed in 64 bits and saturate; a failed battle is
// logged and the next one sent.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetAllLoggedOnAICharactersForUpdate.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MoveAIRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/ProcessBattleRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapProcedures.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapTurnWork.h"
#include "Meta/Servers/Map/MapRelayS.h"
#include "Meta/Servers/NotifierAgent.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "switch/SwitchAccess.h"

#include <algorithm>
#include <array>
#include <limits>

namespace nAsyncMapProcedures {

namespace {

using namespace nStoredProcedureArguments;

// The id the character server answers to, whereas the three below are states of this procedure.
// Each of those goes into a request through MessageID, so that the answer comes back to the
// matching handler. They share the numbers 17 to 19 with procedure ids in MapProcedures.h but are
// a separate set.
constexpr uint32_t kCharacterLoggedOnAIsForUpdate = 12;
constexpr int16_t kAIsTaken = 17;
constexpr int16_t kAIsWritten = 18;
constexpr int16_t kBattleProcessed = 19;

// A strict order, column first. The sort of the human locations and the binary search over them
// must both use it, or the search can miss a hex.
bool ColumnThenRow(const tHexPoint& a, const tHexPoint& b)
{
    return a.GetColumn() != b.GetColumn() ? a.GetColumn() < b.GetColumn() : a.GetRow() < b.GetRow();
}

// The test subtracts instead of adding, because an unsigned sum past the maximum would wrap round
// to a small strength.
uint64_t SaturatedSum(uint64_t a, uint64_t b)
{
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

// One empire's characters in one hex. Those of strength 0 are listed too, so fCharacters can hold
// ids while fStrength is 0.
struct tHexTally {
    uint64_t fStrength = 0;
    std::vector<nDatabase::tID> fCharacters;
};

using tHexTallies = std::array<tHexTally, tMapCtlrS::kEmpireCount>;

// Settles one hex and queues its losers at once, before the turn's budget decides which battles
// are sent. It takes one draw, or none where no fleet has strength. With empire 2 at 100 and
// empire 5 at 300, a draw of 150 passes over 2 (sum 100) and picks 5 (sum 400), and the characters
// of 2 are queued for removal.
tAIBattle DecideHexBattle(const tHexPoint& hex, const tHexTallies& tallies, tMapCtlrS& controller)
{
    tAIBattle battle;
    battle.fHex = hex;
    std::vector<uint32_t> present;
    uint64_t total = 0;
    for (uint32_t empire = 0; empire < tallies.size(); ++empire) {
        if (tallies[empire].fStrength > 0) {
            present.push_back(empire);
            total = SaturatedSum(total, tallies[empire].fStrength);
        }
    }
    // Keeps the defaults, kind 0 and empire 15; returning here also keeps the remainder by total
    // below from dividing by zero.
    if (present.empty())
        return battle;
    if (present.size() == 1) {
        battle.fEmpire = present.front();
        // Remainders 0 to 74 let the lone empire pass, 75 to 99 lose its fleets.
        if (static_cast<uint32_t>(controller.Random()) % 100u < 75u) {
            battle.fKind = 2;
        } else {
            battle.fKind = 3;
            controller.QueueAIRemovals(tallies[battle.fEmpire].fCharacters);
        }
        return battle;
    }
    // The draw never exceeds 32767, so with a total above 32768 the empires early in
    // index order win more often than their share.
    const uint64_t drawn = static_cast<uint64_t>(static_cast<uint32_t>(controller.Random())) % total;
    uint64_t sum = 0;
    // Only a starting value: the last sum in the loop equals total, which is above drawn, so the
    // loop finds a winner itself.
    battle.fEmpire = present.back();
    for (uint32_t empire : present) {
        sum = SaturatedSum(sum, tallies[empire].fStrength);
        if (sum > drawn) {
            battle.fEmpire = empire;
            break;
        }
    }
    battle.fKind = 1;
    for (uint32_t empire : present)
        if (empire != battle.fEmpire)
            controller.QueueAIRemovals(tallies[empire].fCharacters);
    return battle;
}

// Runs as a chain of messages: take the characters, write them back moved, then one battle per
// answer until the budget or the list runs out. Each handler sends the request whose answer starts
// the next one.
class tMoveAIs : public nSwitch::tAsyncProcedure {
public:
    tMoveAIs(tMapRelayS* relay, tMapCtlrS* controller) : fRelay(relay), fpMapCtlrS(controller)
    {
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        QV_VALIDATE_TEXT(controller != nullptr, "fpMapCtlrS");
        AddState(kMoveAIs, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     ReadProcedureRecord(data, fRequest);
                     // Set only once the record has been read, since OnEnd answers through it.
                     fRead = true;
                     fBudget = fpMapCtlrS->GetSettings()->GetMaxBattlesPerTurn();
                     Next();
                     nSwitch::tSwitchAccess::Get().SendIfAddressed(
                         tAddressMgr::Instance()->GetCharacterRelayAddress(), kCharacterLoggedOnAIsForUpdate,
                         tGetAllLoggedOnAICharactersForUpdate(GetAddress(), MessageID(kAIsTaken)));
                 }));
        AddState(kAIsTaken, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnTaken(data); }));
        AddState(kAIsWritten, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnWritten(data); }));
        AddState(kBattleProcessed, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     tProcessBattleRequest::tProcessBattleRequestResponse response;
                     ReadProcedureRecord(data, response);
                     // A failed battle has already used its share of the budget.
                     if (response.GetResult() != 0)
                         nLog::ErrorStream << "tMoveAIs::OnBattleProcessed did not get back a success when "
                                              "requesting to process battles"
                                           << nLog::EndMessage;
                     ProcessNextBattle();
                 }));
        Next();
    }
    void OnEnd() override
    {
        if (!fRead)
            return;
        tMoveAIRequest::tMoveAIRequestResponse response;
        response.SetResult(0);
        fRequest.Respond(response);
    }

private:
    void OnTaken(const nDataStore::tBuffer* data)
    {
        tGetAllLoggedOnAICharactersForUpdate::tGetAllLoggedOnAICharactersForUpdateResponse response;
        ReadProcedureRecord(data, response);
        std::vector<tServCharacter> characters = response.GetCharacters();
        // With nobody to move, nothing is written and no battle is sought.
        if (characters.empty()) {
            Finish();
            return;
        }
        for (tServCharacter& character : characters)
            character.SetLocation(
                fpMapCtlrS->ChooseAIDestination(character.GetPoliticalControl(), character.GetLocation()));
        Next();
        tUpdateCharactersRequest update(GetAddress(), MessageID(kAIsWritten));
        update.AddDatabaseObjectUpdates(characters);
        // Kept for OnWritten in case the answer lists nobody. The move empties the local list, so
        // the update has to be filled first.
        fMoved = std::move(characters);
        nSwitch::tSwitchAccess::Get().SendIfAddressed(tAddressMgr::Instance()->GetCharacterRelayAddress(),
                                                      kCharacterUpdate, update);
    }

    void OnWritten(const nDataStore::tBuffer* data)
    {
        tUpdateCharactersRequest::tUpdateCharactersResponse response;
        ReadProcedureRecord(data, response);
        // The characters the character server answers, or those written when it
        // answers none (the database's answer lists none).
        const std::vector<tServCharacter>& moved = response.GetCharacters().empty() ? fMoved : response.GetCharacters();
        tNotifierAgent notifier;
        notifier.NotifyCharacterListChanged();
        for (const tServCharacter& character : moved) {
            const tHexPoint location = character.GetLocation();
            fpMapCtlrS->SetCharacterLocation(character.GetID(), location.GetColumn(), location.GetRow());
            notifier.NotifyCharacterMoved(character.GetID());
        }
        std::vector<tHexPoint> humans = fpMapCtlrS->GetHumanLocations();
        // FindAIBattles searches this list by halves and needs it in this order.
        std::sort(humans.begin(), humans.end(), ColumnThenRow);
        fBattles = FindAIBattles(moved, humans, *fpMapCtlrS);
        ProcessNextBattle();
    }

    // Shuffles what is left before each pick, even when the budget is spent, which fixes how many
    // draws are used. With five battles and a budget of 2 it draws 4, 3 and then 2 times, and
    // three battles stay unsent.
    void ProcessNextBattle()
    {
        ShuffleWithDraws(fBattles, *fpMapCtlrS);
        if (fBudget <= 0 || fBattles.empty()) {
            Finish();
            return;
        }
        // A copy, as the erase below would leave a reference to the front element pointing at
        // another battle or at none.
        const tAIBattle battle = fBattles.front();
        --fBudget;
        fBattles.erase(fBattles.begin());
        // Returns to the same state for each battle, so the next is sent only after this one is
        // answered.
        GoToCode(kBattleProcessed);
        nSwitch::tSwitchAccess::Get().Send(*fRelay->GetAddress(), static_cast<uint32_t>(kProcessBattle),
                                           tProcessBattleRequest(GetAddress(), MessageID(kBattleProcessed), battle.fHex,
                                                                 battle.fKind, battle.fEmpire, battle.fSecondEmpire,
                                                                 true));
    }

    tMapRelayS* fRelay;
    tMapCtlrS* fpMapCtlrS;
    tMoveAIRequest fRequest;
    bool fRead = false;
    // Battles that may still be sent this turn; encounters of kind 0 count against it too.
    int32_t fBudget = 0;
    std::vector<tServCharacter> fMoved;
    std::vector<tAIBattle> fBattles;
};

}  // namespace

uint64_t FleetStrength(const tServCharacter& character)
{
    uint64_t value = 0;
    {
        tLockedPtrGuard<tServCharacter::tShipList> ships = character.GetShipCache();
        for (const tServCharacter::tShipCache& ship : *ships)
            value += ship.GetBPV();
    }
    // The largest 32-bit value squared still fits in 64 bits; anything above it saturates. Ships
    // of 50, 70 and 80 points give 200, hence 40000.
    return value > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint64_t>::max() : value * value;
}

// Walks the characters sorted by hex, adds up each empire's strength, and decides a hex at its
// last character. The humans must come sorted by ColumnThenRow.
std::vector<tAIBattle> FindAIBattles(const std::vector<tServCharacter>& characters,
                                     const std::vector<tHexPoint>& humans, tMapCtlrS& controller)
{
    std::vector<tAIBattle> battles;
    // Sorted by hex as pointers, the records left in place; each location read once
    // (under the character's lock) rather than at every comparison.
    std::vector<std::pair<tHexPoint, const tServCharacter*>> sorted;
    sorted.reserve(characters.size());
    for (const tServCharacter& character : characters)
        sorted.emplace_back(character.GetLocation(), &character);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return ColumnThenRow(a.first, b.first); });
    tHexTallies tallies;
    for (size_t i = 0; i < sorted.size(); ++i) {
        const tServCharacter& character = *sorted[i].second;
        const int32_t control = character.GetPoliticalControl();
        // Guards the array index; a character of another control adds nothing, yet its hex is
        // still closed below.
        if (control >= 0 && control < int32_t(tMapCtlrS::kEmpireCount)) {
            tHexTally& tally = tallies[static_cast<size_t>(control)];
            tally.fStrength = SaturatedSum(tally.fStrength, FleetStrength(character));
            tally.fCharacters.push_back(character.GetID());
        }
        const tHexPoint& hex = sorted[i].first;
        if (i + 1 < sorted.size() && sorted[i + 1].first == hex)
            continue;
        if (!std::binary_search(humans.begin(), humans.end(), hex, ColumnThenRow))
            battles.push_back(DecideHexBattle(hex, tallies, controller));
        // Also reached for a hex with a human, whose fleets would otherwise be counted in the next
        // hex.
        tallies = tHexTallies();
    }
    return battles;
}

tMade MakeMoveAIs(tMapRelayS* relay, tMapCtlrS* controller)
{
    return tMade(new tMoveAIs(relay, controller));
}

}  // namespace nAsyncMapProcedures
