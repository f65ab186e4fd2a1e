// Procedure 24: the base computer characters of a campaign that starts from a map
// file, one for each of the first 100 bases of the controller's base list, made by
// the character server (4) in one request. Its answer is not looked at. A base of a
// race the campaign ship table has no rows of (the neutral ones are the Marauth's) gets
// none, since the ship server could make it no ship.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CreateAICharactersRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapProcedures.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapTurnWork.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "switch/SwitchAccess.h"

#include <algorithm>
#include <utility>

namespace nAsyncMapProcedures {

namespace {

using namespace nStoredProcedureArguments;

constexpr size_t kMostBaseAIs = 100;

struct tBaseShip {
    int32_t fClass;
    int32_t fLowest;
    int32_t fHighest;
};

// A planet decides over a base; among the flags the first row that matches.
tBaseShip BaseShip(const tMapCtlrS::tEmpireBase& base)
{
    if (base.fPlanetType > 0) {
        if ((base.fPlanetType & 0x7u) != 0)
            return {18, 800, 1500};
        if ((base.fPlanetType & 0x38u) != 0)
            return {18, 150, 500};
        if ((base.fPlanetType & 0xFC0u) != 0)
            return {18, 50, 100};
        return {-1, 0, 999999};
    }
    static constexpr std::pair<uint32_t, tBaseShip> kBases[] = {
        {1, {16, 600, 900}}, {2, {15, 200, 375}}, {4, {14, 150, 275}}, {8, {19, 50, 60}}, {16, {19, 15, 25}}};
    for (const auto& [flag, ship] : kBases)
        if ((base.fBaseType & flag) != 0)
            return ship;
    return {-1, 0, 999999};
}

class tCreateBaseAIs : public nSwitch::tAsyncProcedure {
public:
    explicit tCreateBaseAIs(tMapCtlrS* controller) : fpMapCtlrS(controller)
    {
        QV_VALIDATE_TEXT(controller != nullptr, "fpMapCtlrS");
        AddState(kCreateBaseAIs, EndOnThrow(*this, [this](const nDataStore::tBuffer*) {
                     Next();
                     const std::vector<tMapCtlrS::tEmpireBase> bases = fpMapCtlrS->GetBaseList();
                     const auto rating = static_cast<uint32_t>(fpMapCtlrS->GetSettings()->GetStartingAIRating());
                     std::vector<tAICharacterParameters> parameters;
                     for (size_t i = 0; i < bases.size() && i < kMostBaseAIs; ++i) {
                         tAICharacterParameters base = BaseAIParameters(bases[i], static_cast<uint32_t>(i), rating);
                         if (fpMapCtlrS->HasShipsOfRace(static_cast<int32_t>(base.GetRace())))
                             parameters.push_back(std::move(base));
                     }
                     nLog::InfoStream << "tCreateBaseAIs::OnCreateBaseAIs making " << parameters.size()
                                      << " AI characters." << nLog::EndMessage;
                     nSwitch::tSwitchAccess::Get().SendIfAddressed(
                         tAddressMgr::Instance()->GetCharacterRelayAddress(), tMapCtlrS::kCreateAICharacters,
                         tCreateAICharactersRequest(GetAddress(), MessageID(25), parameters));
                 }));
        AddState(25, [this](const nDataStore::tBuffer*) { Next(); });
        Next();
    }

private:
    tMapCtlrS* fpMapCtlrS;
};

}  // namespace

tAICharacterParameters BaseAIParameters(const tMapCtlrS::tEmpireBase& base, uint32_t n, uint32_t rating)
{
    const tBaseShip ship = BaseShip(base);
    const uint32_t empire =
        base.fEmpire == uint32_t(tMapCtlrS::kNeutral) ? uint32_t(tMapCtlrS::kMarauth) : base.fEmpire;
    return tAICharacterParameters(empire, base.fPosition, 3, rating,
                                  tStrength({tShipStrength(ship.fClass, ship.fClass, ship.fLowest, ship.fHighest)}),
                                  1000 + n, 3, true, false);
}

tMade MakeCreateBaseAIs(tMapCtlrS* controller)
{
    return tMade(new tCreateBaseAIs(controller));
}

}  // namespace nAsyncMapProcedures
