// Procedure 15: the census of computer characters. It takes every character from the
// character server (7), decides how many computer characters each empire should have
// from its economic points (the Marauth and the monsters from the total), and queues
// the creations (replacing the queue) and the removals (the dead first) with the
// controller, whose heartbeat carries them out. It answers result 0 when it ends.
//
// Safe forms: characters whose control lies outside 0 to 16 count nowhere; a starting
// rating of 0 gives rating 0 without a draw; conversions to integers saturate; none is
// created of a race the campaign ship table has no rows of (the ship server could make
// it no ship).
#include "CORE/vxr3d/math/SaturatedTruncation.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/TakeCensusRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapProcedures.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapTurnWork.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/Debug/Validate.h"
#include "switch/SwitchAccess.h"

#include <algorithm>
#include <array>
#include <optional>

namespace nAsyncMapProcedures {

namespace {

using namespace nStoredProcedureArguments;

// This is both the state that receives the character list and the message id put into the request,
// so the answer finds its state only while the two are the same.
constexpr int16_t kCensusCharacters = 16;
// Indexed by a draw of 0 to 5. Rank 3 stands on two faces and so comes up twice as often as each
// other rank. The modulus in Create must match the length of the table.
constexpr int32_t kCensusRanks[6] = {0, 1, 2, 3, 3, 4};

// Runs one census from the count to the queues. It keeps references to the controller, its
// settings and the caller's list, so it must not outlive the call that made it. Take is meant to
// run once per object, because the counts and both lists only grow.
class tCensus {
public:
    // The controller must already have its settings, since the pointer is dereferenced here.
    tCensus(tMapCtlrS& controller, const std::vector<tServCharacter>& characters, int32_t creationLimit,
            int32_t removalLimit)
        : fCtlr(controller),
          fSettings(*controller.GetSettings()),
          fCharacters(characters),
          fCreationLimit(creationLimit),
          fRemovalLimit(removalLimit)
    {
    }

    // The order matters: Adjust needs the finished counts and the copied economic list, and it
    // only gathers into fCreations and fRemovals. Nothing reaches the controller's queues before
    // the last Adjust has run.
    void Take()
    {
        fCtlr.RebuildEmpireBasePositions();
        std::vector<tHexPoint> humans;
        for (const tServCharacter& character : fCharacters) {
            const int32_t control = character.GetPoliticalControl();
            // The range test also guards the index into fPopulation. Base characters are neither
            // counted here nor removed by Adjust.
            if (control < 0 || control >= int32_t(tMapCtlrS::kEmpireCount) || character.IsBaseAI())
                continue;
            // Humans fill places too: with a target of 10, 3 humans and 5 computer characters,
            // only 2 more are wanted.
            ++fPopulation[static_cast<size_t>(control)];
            if (!character.IsAI())
                humans.push_back(character.GetLocation());
        }
        fCtlr.SetHumanLocations(humans);
        // Copied under the list's lock, which is released before any character is made.
        {
            tLockedPtrGuard<tMapCtlrS::tEconomicStatusList> list = fCtlr.GetEconomicStatusList();
            fStatus = *list;
        }
        const float ratio = fSettings.GetTargetPopulationToEconomicRatio();
        const int32_t perEmpire = fSettings.GetMaxAIsPerEmpire();
        // Summed in 64 bits so that the points of several empires together cannot overflow an int.
        int64_t total = 0;
        for (const tEmpireEconomicStatus& status : fStatus) {
            const int32_t empire = status.GetEmpire();
            if (empire == tMapCtlrS::kNeutral)
                continue;
            // Added up even when a fixed number per empire is set, because the two targets after
            // the loop need the total.
            total += status.GetPoints();
            // With -1 the target follows the economy: 30 points at a ratio of 0.5 give 15. Another
            // value, 0 included, is the target of each listed empire whatever its points.
            const int32_t target =
                perEmpire != -1 ? perEmpire : SaturatedTruncation(static_cast<float>(status.GetPoints()) * ratio);
            Adjust(empire, target);
        }
        const auto totalPoints = static_cast<float>(total);
        // These two ignore the fixed number per empire. A total of 1000, a ratio of 0.5 and a
        // share of 0.25 give a target of 125.
        Adjust(tMapCtlrS::kMarauth, SaturatedTruncation(totalPoints * (fSettings.GetMarauthPopulationRatio() * ratio)));
        Adjust(tMapCtlrS::kMonster, SaturatedTruncation(totalPoints * (fSettings.GetMonsterPopulationRatio() * ratio)));
        // Both lists are grouped by empire in the order of the Adjust calls. Mixing them keeps a
        // queue that is worked off only in part from favouring the empires listed first.
        ShuffleWithDraws(fCreations, fCtlr);
        ShuffleWithDraws(fRemovals, fCtlr);
        // Called even with an empty list, so that creations left over from an earlier census are
        // replaced then too.
        fCtlr.QueueAICreations(fCreations, true);
        std::vector<nDatabase::tID> dead;
        // The removal limit does not apply to the dead: each dead character goes in, whatever its
        // empire or kind.
        for (const tServCharacter& character : fCharacters)
            if (character.IsDead())
                dead.push_back(character.GetID());
        fCtlr.QueueAIRemovals(dead);
        fCtlr.QueueAIRemovals(fRemovals);
    }

private:
    // Turns the gap between target and population into work. A target of 12 with a population of 9
    // and a creation limit of 2 creates two; a surplus removes; an exact match may still retire
    // some.
    void Adjust(int32_t empire, int32_t target)
    {
        // An empire without a slot in fPopulation is taken to have nobody, so its whole target is
        // missing.
        const bool counted = empire >= 0 && empire < int32_t(tMapCtlrS::kEmpireCount);
        int64_t difference = int64_t(target) - (counted ? fPopulation[static_cast<size_t>(empire)] : 0);
        if (difference > 0) {
            if (!fCtlr.HasShipsOfRace(empire))
                return;
            // Compared as unsigned: 0 creates none, -1 has no bound.
            const uint64_t count = std::min<uint64_t>(uint64_t(difference), static_cast<uint32_t>(fCreationLimit));
            for (uint64_t i = 0; i < count; ++i)
                Create(empire);
            return;
        }
        // At an exact match the turnover rate decides how many go, and a later census fills the
        // gap. When the settings allow no creations nothing would refill it, so nobody is removed.
        if (difference == 0) {
            if (fSettings.GetMaxAIsToCreatePerTurn() <= 0)
                return;
            // A rate of 3 becomes a surplus of 3 for the code below, while a rate of 0 ends at the
            // next test.
            difference = -int64_t(fSettings.GetAITurnOverRate());
        }
        if (difference >= 0)
            return;
        uint64_t count = uint64_t(-difference);
        // Here 0 means no bound, unlike for creations: a surplus of 8 loses 3 under a limit of 3,
        // but all 8 under a limit of 0.
        if (fRemovalLimit > 0)
            count = std::min<uint64_t>(count, uint64_t(fRemovalLimit));
        // Picks from the front of the list. If fewer characters match than are surplus, the loop
        // just ends with the rest of the count unused.
        for (const tServCharacter& character : fCharacters) {
            if (count == 0)
                break;
            if (character.GetRace() == empire && character.IsAI() && !character.IsBaseAI()) {
                fRemovals.push_back(character.GetID());
                --count;
            }
        }
    }

    // Appends the parameters of one character; nothing is made yet. Each draw moves the
    // controller's random sequence on, so reordering the steps changes what a given sequence
    // yields.
    void Create(int32_t empire)
    {
        const int32_t starting = fSettings.GetStartingAIRating();
        int64_t rating = 0;
        // The test keeps the remainder from dividing by zero. With a starting rating of 1000, a
        // draw of 1234 gives 1000 + 234 - 500 = 734.
        if (starting != 0)
            rating = int64_t(starting) + fCtlr.Random() % starting - starting / 2;
        // The cast to unsigned keeps the index within the table even for a negative draw.
        const int32_t rank = kCensusRanks[static_cast<uint32_t>(fCtlr.Random()) % 6u];
        const tHexPoint hex = fCtlr.GetRandomHexNearEmpire(empire);
        // One draw serves both tests below. With chances of 0.5 for two ships and 0.2 for three, a
        // draw of 0.1 gives three, 0.3 gives two and 0.7 gives one.
        const float drawn = static_cast<float>(fCtlr.Random()) / 32767.0f;
        uint32_t ships = 1;
        if (fSettings.GetChanceForTwoShips() > drawn)
            ships = 2;
        if (fSettings.GetChanceForThreeShips() > drawn)
            ships = 3;
        // Stays at 1 for an empire without a row in the economic list.
        float bonus = 1.0f;
        for (const tEmpireEconomicStatus& status : fStatus)
            if (status.GetEmpire() == empire) {
                // A larger share of the economy means weaker ships: with a maximum of 1.5, a share
                // of 0.2 gives a factor of 1.3 and a share of 0.6 gives 0.9.
                bonus = fSettings.GetMaxAIEcoBonusBPV() - status.GetShare();
                break;
            }
        const float standard = static_cast<float>(fSettings.GetStandardAIBPV()) * bonus;
        const int32_t low = SaturatedTruncation(standard * fSettings.GetMinFuzzAIBPV());
        int32_t high = SaturatedTruncation(standard * fSettings.GetMaxFuzzAIBPV());
        // Three dice of 0 to 5 add up to 0 to 15, and the square of the sum stretches the span.
        // With bounds of 100 and 200, a sum of 3 gives 100 + 100 * 9 / 18 = 150 and a sum of 6
        // gives 300, so the result can pass the first upper bound.
        int32_t dice = 0;
        for (int i = 0; i < 3; ++i)
            dice += static_cast<int32_t>(static_cast<uint32_t>(fCtlr.Random()) % 6u);
        // From integers the double is never NaN; it is held to the int range.
        const double spread = double(low) + (double(high) - double(low)) * dice * dice / 18.0;
        // The drawn value replaces the upper bound, while low stays as it was. Casting a double
        // outside the int range would be undefined.
        high = static_cast<int32_t>(std::clamp(spread, double(INT32_MIN), double(INT32_MAX)));
        const bool monster = empire == tMapCtlrS::kMonster;
        tStrength strength({tShipStrength(monster ? 17 : 2, monster ? 17 : 12, low, high)});
        strength.fHasShips = ships;
        strength.fShipCount = ships;
        // The number built from the size is taken before the entry is added, so the first creation
        // gets 100 and the next 101, across all empires. The later shuffle moves the entries, not
        // their numbers. A negative rating becomes 0, as the field is unsigned.
        fCreations.emplace_back(static_cast<uint32_t>(empire), hex, static_cast<uint32_t>(rank),
                                static_cast<uint32_t>(std::clamp<int64_t>(rating, 0, UINT32_MAX)), strength,
                                static_cast<uint32_t>(100 + fCreations.size()), 0u, false, false);
    }

    tMapCtlrS& fCtlr;
    const tMapSettings& fSettings;
    const std::vector<tServCharacter>& fCharacters;
    int32_t fCreationLimit;
    int32_t fRemovalLimit;
    // Characters by political control, humans included. The braces zero the counts before Take
    // adds to them.
    std::array<int64_t, tMapCtlrS::kEmpireCount> fPopulation{};
    // Read by Take for the targets and by Create for the bonus, so both work from the same
    // figures.
    tMapCtlrS::tEconomicStatusList fStatus;
    std::vector<tAICharacterParameters> fCreations;
    std::vector<nDatabase::tID> fRemovals;
};

// An asked 0 stays 0 and does not fall back to the setting.
int32_t CensusLimit(uint16_t asked, int32_t setting)
{
    return asked == tTakeCensusRequest::kNotGiven ? setting : int32_t(asked);
}

// Two states: the first reads the request, settles the limits and asks for the characters, the
// second runs the census on the answer. The limits wait in the fields between them.
class tTakeCensus : public nSwitch::tAsyncProcedure {
public:
    explicit tTakeCensus(tMapCtlrS* controller) : fpMapCtlrS(controller)
    {
        QV_VALIDATE_TEXT(controller != nullptr, "fpMapCtlrS");
        AddState(kTakeCensus, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     ReadProcedureRecord(data, fRequest);
                     // Set only once the record has been read, so that OnEnd does not answer a
                     // request it never understood.
                     fRead = true;
                     const tMapSettings* settings = fpMapCtlrS->GetSettings();
                     fCreationLimit = CensusLimit(fRequest.GetMaxAIsToCreate(), settings->GetMaxAIsToCreatePerTurn());
                     fRemovalLimit = CensusLimit(fRequest.GetMaxAIsToKill(), settings->GetMaxAIsToKillPerTurn());
                     // Moves on before sending, so that the next state is already waiting however
                     // quickly the answer comes.
                     Next();
                     nSwitch::tSwitchAccess::Get().SendIfAddressed(
                         tAddressMgr::Instance()->GetCharacterRelayAddress(), kCharacterGetCharacters,
                         tGetCharactersRequest(GetAddress(), MessageID(kCensusCharacters), false));
                 }));
        AddState(kCensusCharacters, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     tGetCharactersRequest::tGetCharactersResponse response;
                     ReadProcedureRecord(data, response);
                     Finish();
                     TakeCensus(*fpMapCtlrS, response.GetCharacters(), fCreationLimit, fRemovalLimit);
                 }));
        Next();
    }
    // Answers even when a later step ended the procedure early, since a turn break may be waiting
    // for this answer before it moves the fleets.
    void OnEnd() override
    {
        if (!fRead)
            return;
        tTakeCensusRequest::tTakeCensusRequestResponse response;
        response.SetResult(0);
        fRequest.Respond(response);
    }

private:
    tMapCtlrS* fpMapCtlrS;
    tTakeCensusRequest fRequest;
    bool fRead = false;
    int32_t fCreationLimit = 0;
    int32_t fRemovalLimit = 0;
};

}  // namespace

// Does the census on a list already at hand. The limits are final here: for creations -1 has no
// bound and 0 creates none.
void TakeCensus(tMapCtlrS& controller, const std::vector<tServCharacter>& characters, int32_t creationLimit,
                int32_t removalLimit)
{
    tCensus(controller, characters, creationLimit, removalLimit).Take();
}

tMade MakeTakeCensus(tMapCtlrS* controller)
{
    return tMade(new tTakeCensus(controller));
}

}  // namespace nAsyncMapProcedures
