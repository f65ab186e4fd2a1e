/*
 * Lets the player change one ship's shuttles, missiles, fighters, marines, mines and spare parts,
 * and prices the change. Each item works on the ship's stores through fMask and notes at
 * construction what the ship started with; costs are measured against that start and do not fall
 * below 0. A command goes through HandleCommand, which changes the stores, redraws the fields and
 * returns the new total. Show must come before the fields are of use, as it makes the scene they
 * lie in, and ApplyTo hands the changed stores back to the caller.
 */
#include "MetaClient/MetaClientSupplyDock/SupplyDockItems.h"

#include "CORE/vxr3d/math/SaturatedTruncation.h"
#include "MetaClient/ClientUI.h"
#include "app/GameEvent.h"
#include "common/Debug/Validate.h"

#include <algorithm>
#include <limits>

namespace {

using nMetaClient::ClientUI;

int32_t CommandOf(const tGameEvent& event)
{
    return static_cast<int32_t>(event.fType);
}

// The truncated product held at 0 and above.
int32_t NonNegative(double value)
{
    return std::max(0, SaturatedDoubleTruncation(value));
}

// The arrays below are read with the same bay number, so their entries must stay in the same
// order.
constexpr const char* kBayScenes[tSupplyDockFighters::kBays] = {"CC_FighterBay1", "CC_FighterBay2", "CC_FighterBay3",
                                                                "CC_FighterBay4"};
constexpr const char* kBayMinus[tSupplyDockFighters::kBays] = {"Fsq1_Minus", "Fsq2_Minus", "Fsq3_Minus", "Fsq4_Minus"};
constexpr const char* kBayPlus[tSupplyDockFighters::kBays] = {"Fsq1_Plus", "Fsq2_Plus", "Fsq3_Plus", "Fsq4_Plus"};
constexpr const char* kBayLeft[tSupplyDockFighters::kBays] = {"Ftr_1_L", "Ftr_2_L", "Ftr_3_L", "Ftr_4_L"};
constexpr const char* kBayRight[tSupplyDockFighters::kBays] = {"Ftr_1_R", "Ftr_2_R", "Ftr_3_R", "Ftr_4_R"};

constexpr const char* kMiscScenes[tSupplyDockMisc::kKinds] = {"CC_Marines", "CC_Mines", "CC_SpareParts"};
// The places in the item's own scene into which the scenes above are put, kind by kind. The
// fighter bays need no such list, as each bay's place has the name of its scene.
constexpr const char* kMiscAreas[tSupplyDockMisc::kKinds] = {"Misc_AREA_0", "Misc_AREA_1", "Misc_AREA_2"};
constexpr const char* kMiscMinus[tSupplyDockMisc::kKinds] = {"Marines_Minus", "Mines_Minus", "SpareParts_Minus"};
constexpr const char* kMiscPlus[tSupplyDockMisc::kKinds] = {"Marines_Plus", "Mines_Plus", "SpareParts_Plus"};

}  // namespace

// ---------------------------------------------------------------------------------------
// The base item.

tSupplyDockItem::tSupplyDockItem(std::string scene, std::string parentScene, const tControlTableEntry* table,
                                 tShipSystemMask* mask, const tStoresState::tItemRates& rates)
    : fScene(std::move(scene)),
      fParentScene(std::move(parentScene)),
      fControlTable(table),
      fMask(mask),
      fRates(rates)
{
    // Reported here, while the methods below still test for null and then treat the ship as having
    // no stores.
    QV_VALIDATE_TEXT(fMask != nullptr, "mask");
}

// The scene comes first, because Redraw writes into controls that belong to it.
void tSupplyDockItem::Show()
{
    ShowOwnScene();
    Redraw();
}

void tSupplyDockItem::ShowOwnScene()
{
    // Bound first: a button takes its action when its scene is made.
    for (const auto& [code, name] : Buttons())
        ClientUI().mBindCommand(code, name.c_str());
    fShown = ClientUI().mShowSceneInParent(fScene.c_str(), fScene.c_str(), fParentScene.c_str(), fControlTable, 0, 0);
}

// The item's own scene is the parent here, so ShowOwnScene has to run first.
void tSupplyDockItem::ShowInside(const char* scene, const char* placeholder) const
{
    ClientUI().mShowSceneInParent(scene, placeholder, fScene.c_str(), fControlTable, 0, 0);
}

// Takes 64 bits so that several large costs can be added before the limit is applied: a sum of -5
// gives 0, and 3000000000 gives 2147483647.
int32_t tSupplyDockItem::CappedSum(int64_t sum)
{
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
}

void tSupplyDockItem::Hide()
{
    // Buttons has to give the same list as it did in ShowOwnScene, or a command stays bound.
    for (const auto& [code, name] : Buttons())
        ClientUI().mUnbindCommand(name.c_str());
    ClientUI().mHideScene(fScene.c_str());
    fShown = false;
}

int32_t tSupplyDockItem::HandleCommand(const tGameEvent& /*event*/)
{
    return GetTotalCost();
}

// Copies the whole stores state of the ship and not just this item's part, so items that share a
// mask hand back the same stores. Without a mask the caller's stores stay untouched.
int32_t tSupplyDockItem::ApplyTo(tStoresState& stores)
{
    if (fMask != nullptr)
        stores = fMask->GetStoresState();
    return GetTotalCost();
}

int32_t tSupplyDockItem::CostOfChange(int32_t count, int32_t start, double unit)
{
    // One operand is made a double before the subtraction, so distant counts cannot overflow. From
    // 4 to 7 at 12.5 each gives 37.5 and so 37; from 4 down to 2 gives -25 and so 0, which means
    // that giving up stores earns nothing.
    return NonNegative((static_cast<double>(count) - start) * unit);
}

void tSupplyDockItem::SetField(int32_t id, int64_t value) const
{
    ClientUI().mSetControlText(id, std::to_string(value));
}

void tSupplyDockItem::SetButtonEnabled(const char* control, bool enabled) const
{
    ClientUI().mSetControlAvailable(fScene.c_str(), control, enabled);
}

// ---------------------------------------------------------------------------------------
// Shuttles.

tSupplyDockShuttles::tSupplyDockShuttles(std::string parentScene, const tControlTableEntry* table,
                                         tShipSystemMask* mask, const tStoresState::tItemRates& rates)
    : tSupplyDockItem(kScene, std::move(parentScene), table, mask, rates)
{
    // The zero point for GetCost and the count that Reset returns to.
    fStartCount = GetCount();
}

std::vector<std::pair<int32_t, std::string>> tSupplyDockShuttles::Buttons() const
{
    return {{kMinus, "Shuttles_Minus"}, {kPlus, "Shuttles_Plus"}};
}

int32_t tSupplyDockShuttles::GetMaximum()
{
    return fMask != nullptr ? fMask->GetShuttleStockMaximum(tShipSystemMask::kPlainShuttles) : 0;
}

int32_t tSupplyDockShuttles::GetCount()
{
    return fMask != nullptr ? fMask->GetShuttleStock(tShipSystemMask::kPlainShuttles) : 0;
}

double tSupplyDockShuttles::GetUnitCost()
{
    return fRates.GetRate(tStoresState::tItemRates::kShuttles);
}

int32_t tSupplyDockShuttles::GetCost()
{
    return CostOfChange(GetCount(), fStartCount, GetUnitCost());
}

// Refuses a step that leaves the range instead of cutting it short: at 5 of 6, a delta of 2
// changes nothing and gives false. The 64-bit sum keeps the test right for extreme deltas.
bool tSupplyDockShuttles::Adjust(int32_t delta)
{
    const int64_t wanted = int64_t(GetCount()) + delta;
    if (wanted > GetMaximum() || wanted < 0)
        return false;
    SetCount(static_cast<int32_t>(wanted));
    return true;
}

// Does not check the range itself; Adjust has done so, and Reset passes the starting count.
void tSupplyDockShuttles::SetCount(int32_t n)
{
    if (fMask == nullptr || n == GetCount())
        return;
    fMask->SetShuttleStock(tShipSystemMask::kPlainShuttles, n);
    Redraw();
}

void tSupplyDockShuttles::Redraw()
{
    const int32_t count = GetCount();
    const int32_t maximum = GetMaximum();
    SetField(kCurrent, count);
    SetField(kMax, maximum);
    // Shown without its fraction, while the cost below uses the full rate: at 2.5 the field reads
    // 2, yet four more shuttles cost 10.
    SetField(kItemCost, SaturatedDoubleTruncation(GetUnitCost()));
    SetField(kTotalCost, GetCost());
    SetButtonEnabled("Shuttles_Minus", count > 0);
    SetButtonEnabled("Shuttles_Plus", count < maximum);
}

void tSupplyDockShuttles::Reset()
{
    if (GetCount() == fStartCount)
        return;
    SetCount(fStartCount);
}

int32_t tSupplyDockShuttles::HandleCommand(const tGameEvent& event)
{
    switch (CommandOf(event)) {
    case kMinus:
        Adjust(-1);
        break;
    case kPlus:
        Adjust(1);
        break;
    default:
        break;
    }
    return GetTotalCost();
}

// ---------------------------------------------------------------------------------------
// Missiles.

tSupplyDockMissiles::tSupplyDockMissiles(std::string parentScene, const tControlTableEntry* table,
                                         tShipSystemMask* mask, const tStoresState::tItemRates& rates, int32_t maxSpeed)
    : tSupplyDockItem(kScene, std::move(parentScene), table, mask, rates),
      fMaxSpeed(std::clamp(maxSpeed, 0, 2))
{
    if (tStoresState::tMissileInfo* info = Info()) {
        // Counted both per rack and in totals from here on.
        info->MakeTotalsCurrent();
        info->MakePerMountCurrent();
        // Taken after both counts are brought up to date, so that GetCost compares two states in
        // the same form and Reset restores a consistent one.
        fStartInfo = *info;
    }
    // The UI is given the addresses of these members, so the item must stay where it is until the
    // destructor unbinds them.
    ClientUI().mBindValue(&fType, kTypeValue);
    ClientUI().mBindValue(&fSpeed, kSpeedValue);
    ClientUI().mBindValue(&fReloads, kReloadsValue);
}

tSupplyDockMissiles::~tSupplyDockMissiles()
{
    ClientUI().mUnbindValue(kTypeValue);
    ClientUI().mUnbindValue(kSpeedValue);
    ClientUI().mUnbindValue(kReloadsValue);
}

std::vector<std::pair<int32_t, std::string>> tSupplyDockMissiles::Buttons() const
{
    return {{kMinus, "Missiles_Minus"},           {kPlus, "Missiles_Plus"},
            {kTypeLeft, "Missiles_Type_L"},       {kTypeRight, "Missiles_Type_R"},
            {kSpeedLeft, "Missiles_Speed_L"},     {kSpeedRight, "Missiles_Speed_R"},
            {kReloadsLeft, "Missiles_Reloads_L"}, {kReloadsRight, "Missiles_Reloads_R"}};
}

// Points into the mask's own stores, so a change made through it is a change to the ship's stores
// at once.
tStoresState::tMissileInfo* tSupplyDockMissiles::Info()
{
    return fMask != nullptr ? &fMask->GetStoresState().GetMissileInfo() : nullptr;
}

int32_t tSupplyDockMissiles::GetMaximum()
{
    const tStoresState::tMissileInfo* info = Info();
    return info != nullptr ? info->MissileCapacity() : 0;
}

int32_t tSupplyDockMissiles::GetCount()
{
    const tStoresState::tMissileInfo* info = Info();
    return info != nullptr ? info->TotalMissiles() : 0;
}

double tSupplyDockMissiles::GetUnitCost()
{
    const tStoresState::tMissileInfo* info = Info();
    return info != nullptr ? info->MissileReloadCostFactor(fRates) : 0.0;
}

// Prices the whole load now and at the start, and takes the difference. Each price loses its
// fraction first: 1200.9 against 1000.2 gives 1200 - 1000 = 200. A cheaper load gives 0.
int32_t tSupplyDockMissiles::GetCost()
{
    const tStoresState::tMissileInfo* info = Info();
    if (info == nullptr)
        return 0;
    const int64_t now = SaturatedDoubleTruncation(info->MissileReloadCost(fRates));
    const int64_t before = SaturatedDoubleTruncation(fStartInfo.MissileReloadCost(fRates));
    return CappedSum(now - before);
}

bool tSupplyDockMissiles::Adjust(int32_t delta)
{
    SetCount(delta);
    return true;
}

// Takes a direction and not a count: a negative n takes one step down, and 0 or more takes one
// step up. The size of the step is left to StepByRackAverage.
void tSupplyDockMissiles::SetCount(int32_t n)
{
    tStoresState::tMissileInfo* info = Info();
    if (info == nullptr)
        return;
    info->StepByRackAverage(n < 0 ? -1 : 1);
    Redraw();
}

void tSupplyDockMissiles::Redraw()
{
    tStoresState::tMissileInfo* info = Info();
    if (info == nullptr)
        return;
    const int32_t count = GetCount();
    const int32_t maximum = GetMaximum();
    const int32_t type = info->GetAmmoType();
    const int32_t speed = info->GetSpeedClass();
    const int32_t reloads = info->GetReloadMultiple();
    SetField(kCurrent, count);
    SetField(kMax, maximum);
    SetField(kItemCost, SaturatedDoubleTruncation(GetUnitCost()));
    SetField(kTotalCost, GetCost());
    SetButtonEnabled("Missiles_Minus", count > 0);
    SetButtonEnabled("Missiles_Plus", count < maximum);
    SetButtonEnabled("Missiles_Type_L", type != 0);
    SetButtonEnabled("Missiles_Type_R", type != 3);
    SetButtonEnabled("Missiles_Speed_L", speed > 0);
    // With fMaxSpeed 0 both speed buttons are off, as speed 0 is then the lowest and the highest.
    SetButtonEnabled("Missiles_Speed_R", speed < fMaxSpeed);
    SetButtonEnabled("Missiles_Reloads_L", reloads >= 2);
    SetButtonEnabled("Missiles_Reloads_R", reloads < 4);
    fType.Set(type);
    fSpeed.Set(speed);
    // Reload multiples count from 1 and the bound value from 0, so 1 through 4 are set as 0
    // through 3.
    fReloads.Set(reloads - 1);
    ClientUI().mActivateTemplateControl(fScene.c_str(), "Missiles_Minus");
    ClientUI().mActivateTemplateControl(fScene.c_str(), "Missiles_Plus");
}

// Puts back the type, speed and reloads together with the count, since they are parts of the one
// saved record.
void tSupplyDockMissiles::Reset()
{
    if (tStoresState::tMissileInfo* info = Info()) {
        *info = fStartInfo;
        Redraw();
    }
}

int32_t tSupplyDockMissiles::HandleCommand(const tGameEvent& event)
{
    tStoresState::tMissileInfo* info = Info();
    if (info == nullptr)
        return GetTotalCost();
    const int32_t speed = info->GetSpeedClass();
    switch (CommandOf(event)) {
    case kMinus:
        Adjust(-1);
        break;
    case kPlus:
        Adjust(1);
        break;
    case kTypeLeft:
        // The two type buttons move between 0 and 3 and pass over the values in between.
        if (info->GetAmmoType() == 3)
            info->SetAmmoType(0);
        Redraw();
        break;
    case kTypeRight:
        if (info->GetAmmoType() == 0)
            info->SetAmmoType(3);
        Redraw();
        break;
    case kSpeedLeft:
        // The bounds are applied here as well as on the buttons, so a command that comes at the
        // end of the range leaves the speed as it is.
        info->SetSpeedClass(std::max(0, speed - 1));
        Redraw();
        break;
    case kSpeedRight:
        info->SetSpeedClass(std::min(speed + 1, fMaxSpeed));
        Redraw();
        break;
    case kReloadsLeft:
    case kReloadsRight:
        info->SetReloadMultiple(info->GetReloadMultiple() + (CommandOf(event) == kReloadsLeft ? -1 : 1));
        SetCount(info->GetReloadMultiple());
        break;
    default:
        break;
    }
    return GetTotalCost();
}

// ---------------------------------------------------------------------------------------
// Fighters.

tSupplyDockFighters::tSupplyDockFighters(std::string parentScene, const tControlTableEntry* table,
                                         tShipSystemMask* mask, const tStoresState::tItemRates& rates)
    : tSupplyDockItem(kScene, std::move(parentScene), table, mask, rates)
{
    // Keeps each bay's cost and not its count, because the class can change as well. Six fighters
    // at 10 start at 60; changed to a class at 15 they are worth 90, and the bay costs 30.
    for (int32_t bay = 0; bay < kBays; ++bay)
        if (HasBay(bay))
            fStartCost[bay] = NonNegative(GetFighterUnitCost(GetBayClass(bay)) * GetBayCount(bay));
}

// Leaves out bays without capacity, so their buttons are neither bound nor unbound.
std::vector<std::pair<int32_t, std::string>> tSupplyDockFighters::Buttons() const
{
    std::vector<std::pair<int32_t, std::string>> buttons;
    for (int32_t bay = 0; bay < kBays; ++bay) {
        if (!HasBay(bay))
            continue;
        buttons.emplace_back(kMinus + bay, kBayMinus[bay]);
        buttons.emplace_back(kPlus + bay, kBayPlus[bay]);
        buttons.emplace_back(kLeft + bay, kBayLeft[bay]);
        buttons.emplace_back(kRight + bay, kBayRight[bay]);
    }
    return buttons;
}

// Goes by capacity and not by count: a bay emptied by the player is still a bay and can be filled
// again.
bool tSupplyDockFighters::HasBay(int32_t bay) const
{
    return GetBayCapacity(bay) != 0;
}

int32_t tSupplyDockFighters::GetBayCapacity(int32_t bay) const
{
    return fMask != nullptr ? fMask->GetStockFighterCountC(bay) : 0;
}

int32_t tSupplyDockFighters::GetBayCount(int32_t bay) const
{
    return fMask != nullptr ? fMask->GetStockFighters(bay) : 0;
}

std::string tSupplyDockFighters::GetBayClass(int32_t bay) const
{
    return fMask != nullptr ? fMask->GetStockFighterType(bay) : std::string();
}

// A class for which the rates have no cost counts as 0, so fighters of such a class add nothing to
// the bay's cost.
double tSupplyDockFighters::GetFighterUnitCost(const std::string& className) const
{
    uint32_t cost = 0;
    return fRates.ScaledFighterCost(className, cost) ? double(cost) : 0.0;
}

int32_t tSupplyDockFighters::GetBayCost(int32_t bay) const
{
    if (!HasBay(bay))
        return 0;
    const int64_t now = NonNegative(GetFighterUnitCost(GetBayClass(bay)) * GetBayCount(bay));
    return CappedSum(now - fStartCost[bay]);
}

// Each bay is held at 0 before the sum, so a saving in one does not pay for another: -30 in one
// bay and 50 in the next give 50, not 20.
int32_t tSupplyDockFighters::GetTotalCost()
{
    int64_t sum = 0;
    for (int32_t bay = 0; bay < kBays; ++bay)
        sum += GetBayCost(bay);
    return CappedSum(sum);
}

// The item's scene, then the bays inside it, then the values: each step needs the one before it.
void tSupplyDockFighters::Show()
{
    ShowOwnScene();
    for (int32_t bay = 0; bay < kBays; ++bay)
        if (HasBay(bay))
            ShowInside(kBayScenes[bay], kBayScenes[bay]);
    Redraw();
}

void tSupplyDockFighters::Hide()
{
    tSupplyDockItem::Hide();
    // Goes through the full set of bays, including any that Show passed over for lack of capacity.
    for (int32_t bay = kBays - 1; bay >= 0; --bay)
        ClientUI().mHideScene(kBayScenes[bay]);
}

void tSupplyDockFighters::Redraw()
{
    for (int32_t bay = 0; bay < kBays; ++bay) {
        if (!HasBay(bay))
            continue;
        const int32_t count = GetBayCount(bay);
        const std::string name = GetBayClass(bay);
        // The ids of a field run on from bay to bay, so adding the bay number to the first id
        // finds the control.
        SetField(kCurrent + bay, count);
        SetField(kUnitCost + bay, SaturatedDoubleTruncation(GetFighterUnitCost(name)));
        SetField(kBayCost + bay, GetBayCost(bay));
        ClientUI().mSetControlText(kType + bay, name);
        const char* scene = kBayScenes[bay];
        // The bay's buttons lie in the bay's own scene, so SetButtonEnabled, which looks in the
        // item's scene, is not used here.
        ClientUI().mSetControlAvailable(scene, kBayMinus[bay], count >= 1);
        ClientUI().mSetControlAvailable(scene, kBayPlus[bay], count < GetBayCapacity(bay));
        ClientUI().mSetControlAvailable(scene, kBayLeft[bay], true);
        ClientUI().mSetControlAvailable(scene, kBayRight[bay], true);
    }
}

// Moves the bay to the neighbouring class that the rates give for this direction, or to kNotFound
// when they give none. The count stays, so the bay is priced anew for the same number of fighters.
// Uses fMask without a test, so the caller must have made one.
void tSupplyDockFighters::StepClass(int32_t bay, int direction)
{
    std::string name = GetBayClass(bay);
    uint32_t value = 0;
    if (!fRates.StepFighterType(name, value, direction))
        name = kNotFound;
    fMask->SetStockFighterType(bay, name);
}

int32_t tSupplyDockFighters::HandleCommand(const tGameEvent& event)
{
    const int32_t command = CommandOf(event);
    // Turns a command into a bay number for one button: kPlus + 2 asked against kPlus gives 2, and
    // a command outside that button's block gives -1, which fails the tests below.
    const auto bayOf = [command](int32_t first) {
        return command >= first && command < first + kBays ? command - first : -1;
    };
    bool changed = false;
    if (fMask != nullptr) {
        tStoresState& stores = fMask->GetStoresState();
        if (const int32_t bay = bayOf(kMinus); bay >= 0 && HasBay(bay)) {
            // At the limit the count stays as it is, here at 0 and below at the bay's capacity,
            // though the item is still redrawn.
            if (stores.fFighters[bay] > 0)
                --stores.fFighters[bay];
            changed = true;
        } else if (const int32_t bay = bayOf(kPlus); bay >= 0 && HasBay(bay)) {
            if (stores.fFighters[bay] < GetBayCapacity(bay))
                ++stores.fFighters[bay];
            changed = true;
        } else if (const int32_t bay = bayOf(kLeft); bay >= 0 && HasBay(bay)) {
            StepClass(bay, -1);
            changed = true;
        } else if (const int32_t bay = bayOf(kRight); bay >= 0 && HasBay(bay)) {
            StepClass(bay, 1);
            changed = true;
        }
    }
    if (changed)
        Redraw();
    return GetTotalCost();
}

// ---------------------------------------------------------------------------------------
// Marines, mines and spare parts.

tSupplyDockMisc::tSupplyDockMisc(std::string parentScene, const tControlTableEntry* table, tShipSystemMask* mask,
                                 const tStoresState::tItemRates& rates)
    : tSupplyDockItem(kScene, std::move(parentScene), table, mask, rates)
{
    for (int32_t kind = 0; kind < kKinds; ++kind)
        fStartCount[kind] = GetKindCount(kind);
}

std::vector<std::pair<int32_t, std::string>> tSupplyDockMisc::Buttons() const
{
    std::vector<std::pair<int32_t, std::string>> buttons;
    for (int32_t kind = 0; kind < kKinds; ++kind) {
        // Each kind owns six ids in a row: count, maximum, rate and cost at 0 through 3, minus at
        // 4 and plus at 5. Redraw and HandleCommand depend on the same layout; for kind 1, minus
        // is kFirst + 10.
        buttons.emplace_back(kFirst + 6 * kind + 4, kMiscMinus[kind]);
        buttons.emplace_back(kFirst + 6 * kind + 5, kMiscPlus[kind]);
    }
    return buttons;
}

int32_t tSupplyDockMisc::GetKindCount(int32_t kind) const
{
    // The second argument picks the figure: 0 gives the stock held, and 2, used in GetKindMaximum,
    // the most the ship can hold.
    return fMask != nullptr ? fMask->GetKindStock(kind, 0) : 0;
}

int32_t tSupplyDockMisc::GetKindMaximum(int32_t kind) const
{
    return fMask != nullptr ? fMask->GetKindStock(kind, 2) : 0;
}

int32_t tSupplyDockMisc::GetKindCost(int32_t kind) const
{
    return CostOfChange(GetKindCount(kind), fStartCount[kind], fRates.GetKindRate(kind));
}

// The kinds are priced apart and held at 0 one by one, so landing marines does not make mines
// cheaper.
int32_t tSupplyDockMisc::GetTotalCost()
{
    int64_t sum = 0;
    for (int32_t kind = 0; kind < kKinds; ++kind)
        sum += GetKindCost(kind);
    return CappedSum(sum);
}

void tSupplyDockMisc::Show()
{
    ShowOwnScene();
    for (int32_t kind = 0; kind < kKinds; ++kind)
        ShowInside(kMiscScenes[kind], kMiscAreas[kind]);
    Redraw();
}

// The item's own scene is hidden first and then the three scenes that Show placed in it.
void tSupplyDockMisc::Hide()
{
    tSupplyDockItem::Hide();
    for (int32_t kind = 0; kind < kKinds; ++kind)
        ClientUI().mHideScene(kMiscScenes[kind]);
}

void tSupplyDockMisc::Redraw()
{
    for (int32_t kind = 0; kind < kKinds; ++kind) {
        const int32_t first = kFirst + 6 * kind;
        const int32_t count = GetKindCount(kind);
        const int32_t maximum = GetKindMaximum(kind);
        SetField(first, count);
        SetField(first + 1, maximum);
        SetField(first + 2, SaturatedDoubleTruncation(fRates.GetKindRate(kind)));
        SetField(first + 3, GetKindCost(kind));
        ClientUI().mSetControlAvailable(kMiscScenes[kind], kMiscMinus[kind], count > 0);
        ClientUI().mSetControlAvailable(kMiscScenes[kind], kMiscPlus[kind], count < maximum);
    }
}

void tSupplyDockMisc::Reset()
{
    if (fMask == nullptr)
        return;
    // Restores the kinds together and redraws once at the end, so the fields do not show a
    // half-restored state.
    for (int32_t kind = 0; kind < kKinds; ++kind)
        fMask->SetKindStock(kind, fStartCount[kind]);
    Redraw();
}

int32_t tSupplyDockMisc::HandleCommand(const tGameEvent& event)
{
    const int32_t offset = CommandOf(event) - kFirst;
    // The range is tested before the remainder, since a command below kFirst gives a negative
    // offset. Offsets 0 through 3 of a kind are fields and not buttons, so they are passed over.
    if (fMask != nullptr && offset >= 0 && offset < 6 * kKinds && offset % 6 >= 4) {
        // For example, offset 11 gives kind 1 and remainder 5, which is one more of the second
        // kind.
        const int32_t kind = offset / 6;
        const int32_t wanted = GetKindCount(kind) + (offset % 6 == 4 ? -1 : 1);
        // A step past either end is dropped and nothing is redrawn; the total returned is then the
        // same as before.
        if (wanted >= 0 && wanted <= GetKindMaximum(kind)) {
            fMask->SetKindStock(kind, wanted);
            Redraw();
        }
    }
    return GetTotalCost();
}
