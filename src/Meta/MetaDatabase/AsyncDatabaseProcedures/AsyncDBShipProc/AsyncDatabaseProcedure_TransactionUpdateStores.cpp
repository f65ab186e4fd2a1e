/*
 * Brings the stores of a character's ships to what the request wants, as far as the ships' maxima
 * and the character's prestige allow. For each ship a tStoresPurchase compares old and wanted
 * stores, Buy pays for shuttles, missiles, fighters and the other kinds in that order, and Result
 * gives the stores to apply. All purchases draw on the same character, so earlier ships and
 * earlier goods have first call on the prestige. Ships are written back only after the last
 * purchase, then the character; the notifications and the answer follow.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/ShipArithmetic.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/ShipProcedures.h"
#include "Meta/Servers/NotifierAgent.h"
#include "common/Debug/Validate.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace nAsyncDatabaseProcedure {

namespace {

using tItemRates = tStoresState::tItemRates;
constexpr int32_t kUnlimited = std::numeric_limits<int32_t>::max();

// How many of a unit price the prestige pays for; a price of 0 sets no limit.
int32_t Affordable(uint32_t prestige, double price)
{
    if (price == 0.0)
        return kUnlimited;
    // 100 prestige at a price of 30 pays for 3. A negative price would give a negative number,
    // which is raised to 0.
    return std::max(0, Truncated(double(prestige) / price));
}

// A price paid, never negative.
int32_t CostOf(double amount)
{
    // An amount of -12.5 costs 0, so giving stores back earns no prestige.
    return std::max(0, Truncated(amount));
}

int8_t ToCount(int64_t value)
{
    // Saturates instead of wrapping: 200 becomes 127, where a bare cast would give -56.
    return static_cast<int8_t>(std::clamp<int64_t>(value, -128, 127));
}

// The price of a fighter type: its listed base price x the fighter rate; false when the
// type is not listed.
bool FighterPrice(const tItemRates& rates, const std::string& type, uint32_t& price)
{
    return !type.empty() && rates.ScaledFighterCost(type, price);
}

// One ship's transaction, worked on copies of its stores and paid by the character.
class tStoresPurchase {
public:
    // The character and the rates are held by reference and must outlive the purchase. Both stores
    // are copied, so the ship itself is untouched until the caller applies Result.
    tStoresPurchase(tServCharacter& character, const tStoresState& old, const tStoresState& wanted,
                    const tItemRates& rates, uint32_t era)
        : fCharacter(character),
          fOld(old),
          fNew(wanted),
          fRates(rates),
          fLoad(wanted.fMissiles)
    {
        const tStoresState::tShuttleStock& shuttles = fOld.fShuttles[tStoresState::kPlainShuttles];
        // fShuttles and fKinds are changes, not totals. With a maximum of 4, 6 wanted and 1
        // aboard, the change is 4 - 1 = 3; with 0 wanted it is -1.
        fShuttles = std::max(0, std::min<int>(shuttles.fMaximum, fNew.fShuttles[tStoresState::kPlainShuttles].fCount)) -
                    shuttles.fCount;
        for (int kind : kKindOrder)
            fKinds[kind] =
                std::max(0, std::min<int>(fOld.fStockMaximum[kind], fNew.fStockCount[kind])) - fOld.fStockCount[kind];
        // The class is read as signed, so 0xFF counts as -1 and stays below every era. The
        // comparison in 64 bits keeps the unsigned era from turning that -1 into a huge number. A
        // class of 3 in era 1 is lowered to 1.
        const int64_t mode = static_cast<int8_t>(fLoad.fSpeedClass);
        fLoad.fSpeedClass = static_cast<uint8_t>(std::min<int64_t>(mode, era));
        // Must follow the cap on the class, so that the load is rebuilt with the class the ship
        // will get. The returned count is what Buy tries to pay for.
        fWantedMissiles = fLoad.Rebuild(fLoad.TotalMissiles());
    }

    void Buy()
    {
        const double shuttlePrice = fRates.GetRate(tItemRates::kShuttles);
        // A change of 5 at price 10 with 30 prestige is cut to 3 and costs 30. A change of -2
        // passes through unaltered and costs nothing, since the affordable number is never below
        // 0.
        fShuttles = std::min(fShuttles, Affordable(Prestige(), shuttlePrice));
        Spend(CostOf(double(fShuttles) * shuttlePrice));

        const tStoresState::tMissileInfo& oldLoad = fOld.fMissiles;
        const int32_t oldCost = Truncated(oldLoad.MissileReloadCostFactor(fRates) * oldLoad.TotalMissiles());
        const double missilePrice = fLoad.MissileReloadCostFactor(fRates);
        const int32_t affordable = missilePrice == 0.0 ? fWantedMissiles : Affordable(Prestige(), missilePrice);
        fMissiles = std::min(fWantedMissiles, affordable);
        // The old load's worth is taken off the bill: 10 missiles at 4 against an old load worth
        // 25 cost 15. If the old load is worth more, the cost is 0.
        Spend(CostOf(double(fMissiles) * missilePrice - oldCost));

        for (int bay = 0; bay < tStoresState::kFighterBayCount; ++bay)
            BuyFighters(bay);

        for (int kind : kKindOrder) {
            const double price = fRates.GetKindRate(kind);
            fKinds[kind] = std::min(fKinds[kind], Affordable(Prestige(), price));
            Spend(CostOf(double(fKinds[kind]) * price));
        }
    }

    // The stores the ship takes, within its own maxima.
    tStoresState Result()
    {
        // Needs Buy to have run, since it uses the numbers Buy settled on. It adds the changes to
        // fOld in place, so a second call would add them again. Stores that are not assigned here
        // stay as the ship had them.
        tStoresState::tShuttleStock& shuttles = fOld.fShuttles[tStoresState::kPlainShuttles];
        shuttles.fCount = ToCount(int64_t(shuttles.fCount) + fShuttles);
        fOld.fMissiles = fLoad;
        // The wanted load is taken over first and then rebuilt for the number of missiles actually
        // paid for.
        fOld.fMissiles.Rebuild(fMissiles);
        for (int bay = 0; bay < tStoresState::kFighterBayCount; ++bay) {
            fOld.fFighters[bay] = fNew.fFighters[bay];
            fOld.fGrade[bay] = fNew.fGrade[bay];
            fOld.fFighterType[bay] = fNew.fFighterType[bay];
        }
        for (int kind : kKindOrder)
            fOld.fStockCount[kind] = ToCount(int64_t(fOld.fStockCount[kind]) + fKinds[kind]);
        return fOld;
    }

private:
    // The order in which the kinds are paid for: when prestige runs short, kind 2 is served first
    // and kind 1 last.
    static constexpr std::array<int, tStoresState::kStockKindCount> kKindOrder{2, 0, 1};

    uint32_t Prestige() const { return PrestigeOf(fCharacter.GetCurrentPrestige()); }
    void Spend(int32_t cost) { fCharacter.SubtractCurrentPrestige(cost); }

    void BuyFighters(int bay)
    {
        uint32_t unit = 0;
        // Old fighters of an unlisted type count as worth 0 in the exchange.
        if (!FighterPrice(fRates, fOld.fFighterType[bay], unit))
            unit = 0;
        const int64_t oldValue = int64_t(fOld.fFighters[bay]) * unit;
        // A bay with an old fCountC of 0, or a wanted type without a listed price, keeps its old
        // contents and costs nothing.
        if (fOld.fCountC[bay] == 0 || !FighterPrice(fRates, fNew.fFighterType[bay], unit)) {
            fNew.fCountC[bay] = fOld.fCountC[bay];
            fNew.fCountB[bay] = fOld.fCountB[bay];
            fNew.fFighters[bay] = fOld.fFighters[bay];
            fNew.fGrade[bay] = fOld.fGrade[bay];
            fNew.fFighterType[bay] = fOld.fFighterType[bay];
            return;
        }
        // The old fighters count towards the new ones. With 4 old ones at 10, a new price of 25
        // and 100 prestige, the budget is 140 and pays for 5; if 6 are wanted, 5 are taken for 125
        // - 40 = 85. A negative difference is clamped to 0, so a cheaper bay brings no refund.
        const int64_t budget = int64_t(Prestige()) + oldValue;
        const int64_t affordable =
            unit == 0 ? std::numeric_limits<int64_t>::max() : std::max<int64_t>(0, budget) / unit;
        const int64_t count = std::min<int64_t>(fNew.fFighters[bay], affordable);
        const int64_t cost = int64_t(unit) * count - oldValue;
        Spend(static_cast<int32_t>(std::clamp<int64_t>(cost, 0, kUnlimited)));
        fNew.fFighters[bay] = ToCount(count);
    }

    tServCharacter& fCharacter;
    tStoresState fOld;
    tStoresState fNew;
    const tItemRates& fRates;
    tStoresState::tMissileInfo fLoad;
    int32_t fShuttles = 0;
    std::array<int32_t, tStoresState::kStockKindCount> fKinds{};
    int32_t fWantedMissiles = 0;
    int32_t fMissiles = 0;
};

}  // namespace

tTransactionUpdateStores::tTransactionUpdateStores(tAsyncDatabase* database) : tOneStepProcedure(database)
{
    QV_VALIDATE_TEXT(database != nullptr, "db");
}

tTransactionUpdateStores::~tTransactionUpdateStores() = default;

void tTransactionUpdateStores::Serve(nShipArgs::tTransactionUpdateStoresRequest& request)
{
    nShipArgs::tTransactionUpdateStoresRequest::tTransactionUpdateStoresResponse response;
    tServCharacter character;
    // Without the character the answer carries no ships and nothing is written.
    if (!GetOneCharacter(request.GetCharacterID(), character, false)) {
        Answer(request, response);
        return;
    }
    QV_VALIDATE(character.GetID() == request.GetCharacterID());

    const tIDList owned = CachedShipIDs(character, request.GetShipIDs());
    tShipList ships;
    // An empty list would name every ship to the backend, so the read is skipped.
    if (!owned.empty())
        GetShipsHeld(owned, ships);

    const uint32_t era = request.GetTime().GetEra();
    for (tShip& ship : ships) {
        std::string name;
        request.GetShipName(name, ship.GetID());
        if (!name.empty())
            ship.SetName(name);
        const tItemRates rates = request.GetItemRates(ship.GetID());
        tStoresPurchase purchase(character, ship.GetStoresStateConst(), request.GetStoresState(ship.GetID()), rates,
                                 era);
        purchase.Buy();
        ship.ApplyStoresState(purchase.Result());
    }
    // No ship is written until all purchases are worked out, so an exception while pricing leaves
    // every stored ship as it was.
    for (tShip& ship : ships) {
        character.UpdateShipInCache(ship);
        response.GetShips().push_back(ship);
        WriteBackShip(ship);
    }
    // Also done when no ship was owned, so that the character read above does not stay held.
    WriteBack(character);
    tNotifierAgent notifier;
    for (const tShip& ship : ships)
        notifier.NotifyShipChanged(ship.GetID());
    notifier.NotifyCharacterPrestigeChanged(character.GetID());
    Answer(request, response);
}

}  // namespace nAsyncDatabaseProcedure
