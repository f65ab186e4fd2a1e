#pragma once
// The arithmetic of the turn's map work, apart from its messages: tension cooling, the
// census, the search for computer fleets' encounters, a battle's effect on its hex and
// the base computer characters' parameters and fit. Random draws come from the
// controller's seam, in the order each function names.
#include "Meta/MetaDatabase/AICharacterParameters.h"
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Map/MapCtlrS.h"
#include "Meta/Servers/Map/MapRelayS.h"
#include "Meta/Servers/Values/HexPoint.h"
#include "switch/SwitchAccess.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class tMapSettings;

namespace nAsyncMapProcedures {

// A request to the map server itself, at the relay's own address.
inline void SendToMap(tMapRelayS& relay, int16_t id, const nDataStore::tStreamable& record)
{
    nSwitch::tSwitchAccess::Get().Send(*relay.GetAddress(), static_cast<uint32_t>(id), record);
}
// A request to the database.
inline void SendToDatabase(uint32_t id, const nDataStore::tStreamable& record)
{
    nSwitch::tSwitchAccess::Get().SendIfAddressed(tAddressMgr::Instance()->GetDataBaseHandlerAddress(), id, record);
}

// The shuffle over the controller's draws: for i = 1 ... n - 1, element i swaps with
// element draw % (i + 1).
template <class T>
void ShuffleWithDraws(std::vector<T>& items, tMapCtlrS& controller)
{
    for (size_t i = 1; i < items.size(); ++i)
        std::swap(items[i], items[static_cast<uint32_t>(controller.Random()) % (i + 1)]);
}

// Every tension less the decrease of its row's empire (the first listed name that is
// the empire's race, else 10), not below 0; then every ratio its tension over the
// row's greatest (0.0 in a row without a tension above 0).
void CoolTensions(tPoliticalTensionMatrix& matrix, const std::vector<std::string>& names,
                  const std::vector<int32_t>& decreases);

// The census over the characters: counts per empire, the human locations handed to
// the controller, the creations (replacing the controller's queue) and the removals
// (dead characters first) queued. Limits: creation -1 unbounded, 0 none; removal 0 or
// below unbounded. Characters whose control lies outside 0 to 16 are skipped. The
// economic status list is copied under its own lock and released before any
// character is made, as making one asks the controller.
void TakeCensus(tMapCtlrS& controller, const std::vector<tServCharacter>& characters, int32_t creationLimit,
                int32_t removalLimit);

// One encounter of computer fleets: kind 0 no armed fleet (empire 15), 1 contested
// hex won by the empire, 2 a lone empire passes, 3 a lone empire's fleets are lost.
struct tAIBattle {
    uint32_t fKind = 0;
    tHexPoint fHex;
    uint32_t fEmpire = 15;
    uint32_t fSecondEmpire = 15;
};
// A character's fleet value squared (its ships' points summed), saturating in 64 bits.
uint64_t FleetStrength(const tServCharacter& character);
// The encounters of the characters, hex by hex in column and row order, leaving out
// the hexes of the sorted human locations; the losers are queued for removal.
std::vector<tAIBattle> FindAIBattles(const std::vector<tServCharacter>& characters,
                                     const std::vector<tHexPoint>& humans, tMapCtlrS& controller);

// What a battle did beyond the hex's points: the story to tell, the old owner that lost
// the hex (-1 when none) and the new owner of its planet or starbase (-1 when none).
struct tBattleOutcome {
    enum eStory : uint8_t { kNoStory, kTaken, kLost, kAttacked };
    eStory fStory = kNoStory;
    int32_t fOwner = -1;
    int32_t fOldOwner = -1;
    int32_t fNewBaseOwner = -1;
};
// The victory-point step of a difficulty (0, 1, 2, other: Easy, Med, Hard, 1), times
// the pure-AI factor for a pure-AI battle.
int32_t VictoryPointStep(const tMapSettings& settings, int32_t difficulty, bool pureAI);
// What a battle's effect reads of the settings, read once: the step, the points of a
// fleet passing through, the threshold's and the reset's ratios to the base points.
struct tBattleValues {
    int32_t fStep = 1;
    int32_t fPass = 0;
    float fThreshold = 0.0f;
    float fReset = 0.0f;
};
tBattleValues BattleValues(const tMapSettings& settings, int32_t difficulty, bool pureAI);
// Applies a battle of the kind and attacker to the hex: its current victory points
// stay within 0 and its base points, and at the threshold the hex falls.
tBattleOutcome ApplyBattleToHex(tMetaMapHex& hex, uint32_t kind, int32_t attacker, const tBattleValues& values);

// A base computer character for the base record, with the index 1000 + n.
tAICharacterParameters BaseAIParameters(const tMapCtlrS::tEmpireBase& base, uint32_t n, uint32_t rating);
// Whether the character (one ship, of a fitting class type) stands for the base.
bool FitsBase(const tServCharacter& character, const tMapCtlrS::tEmpireBase& base);

}  // namespace nAsyncMapProcedures
