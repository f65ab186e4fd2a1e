/*
 * Carries out script orders that query, change or watch a ship's stores. An order method fetches
 * the ship id, refuses bad input, then either calls its Local twin here or sends the order to the
 * ship's owner, where HandleMessage decodes it and calls the same twin, so both paths end in the
 * same code. Stores are reached through ReadStores and WriteStores, the repair count also through
 * ChangeRepairCount, and queries reply to the host through Answer. Triggers wait in fTriggers, at
 * most one for a category, until UpdateTriggers finds one whose condition holds.
 */
#include "shipsys/script/TacticalStoresManager.h"

#include "network/msg/NetMsgHeader.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgScript.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/script/ScriptOrderRouting.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/WeaponMaker.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/TransporterSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace nScriptOrders;

bool IsCategory(int32_t category)
{
    return category >= 0 && category <= tTacticalStoresManager::kLastCategory;
}

bool IsHoldItem(int32_t item)
{
    return item >= 0 && item <= tTacticalStoresManager::kLastHoldItem;
}

// Saturates instead of wrapping, so a total of 2147483650 becomes 2147483647 and stays positive.
int32_t ToInt32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Party counts are stored in 16 bits: 40000 becomes 32767, where a plain cast would turn it
// negative.
int16_t ToParties(int32_t amount)
{
    return static_cast<int16_t>(std::clamp<int32_t>(amount, 0, std::numeric_limits<int16_t>::max()));
}

// A finite threshold truncated to a whole number (clamped to 32 bits first, so the
// conversion is defined) and kept to its low 8 bits; -1 for one that is not finite.
int32_t ThresholdByte(float threshold)
{
    // The -1 cannot be mistaken for a threshold, because a finite input yields 0 to 255.
    if (!std::isfinite(threshold))
        return -1;
    const double clamped =
        std::clamp<double>(threshold, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    // The mask works on the truncated number: 300.7 becomes 300 and then 44, and -1.5 becomes -1
    // and then 255.
    return static_cast<int32_t>(static_cast<int64_t>(clamped) & 0xff);
}

// Item 0, 2 or 4 for the drones of ammunition type 0, 1 or 2.
int32_t DroneItemOfType(int32_t type)
{
    return type >= 0 && type <= 2 ? type * 2 : 0;
}

}  // namespace

// Keeps a reference to the set, which must therefore outlive the manager.
tTacticalStoresManager::tTacticalStoresManager(tShipSystems& set) : fSet(set) {}

tTacticalStoresManager::~tTacticalStoresManager() = default;

tShipServices& tTacticalStoresManager::Services() const
{
    return fSet.GetServices();
}

// Asks the services while the cached id is still -1 and keeps the answer. The orders call this
// before they check their input, so even a refused order leaves the id filled in for GetShipID.
int32_t tTacticalStoresManager::ShipID()
{
    if (fShipID == -1)
        fShipID = Services().GetShipID();
    return fShipID;
}

bool tTacticalStoresManager::IsDrivenHere() const
{
    return Services().IsShipDrivenHere();
}

// Orders.

void tTacticalStoresManager::RemoveItemFromStores(int32_t category, int32_t item, int32_t amount)
{
    const int32_t ship = ShipID();
    // Refused before the choice of machine, so a negative amount is neither applied here nor sent.
    // RemoveLocal relies on this: a negative removal would otherwise raise the store.
    if (amount < 0)
        return;
    if (IsDrivenHere())
        RemoveLocal(category, item, amount);
    else
        SendToOwner(Services(), ship, tNetMsg_kRemoveItemFromStores{category, item, amount},
                    tNetMsgId::kRemoveItemFromStores);
}

void tTacticalStoresManager::AddItemToStores(int32_t category, int32_t item, int32_t amount)
{
    const int32_t ship = ShipID();
    if (amount < 0)
        return;
    if (IsDrivenHere())
        AddLocal(category, item, amount);
    else
        SendToOwner(Services(), ship, tNetMsg_kAddItemToStores{category, item, amount}, tNetMsgId::kAddItemToStores);
}

void tTacticalStoresManager::SetItemInStores(int32_t category, int32_t item, int32_t amount)
{
    const int32_t ship = ShipID();
    if (amount < 0)
        return;
    if (IsDrivenHere())
        SetLocal(category, item, amount);
    else
        SendToOwner(Services(), ship, tNetMsg_kSetItemInStores{category, item, amount}, tNetMsgId::kSetItemInStores);
}

// Needs no range check: an unknown category still gets an answer, with kind -1, so the script
// hears back under its tag.
void tTacticalStoresManager::GetItemAmountFromStores(int32_t category, int32_t item, int32_t tag)
{
    const int32_t ship = ShipID();
    if (IsDrivenHere())
        AnswerLocal(category, item, tag, kCurrent);
    else
        SendToOwner(Services(), ship, tNetMsg_kGetItemAmountFromStores{category, item, tag}, tNetMsgId::kGetItemAmount);
}

// Sends the same message body as the amount query; the message id alone tells the owner's machine
// to read the capacity.
void tTacticalStoresManager::GetItemCapacityFromStores(int32_t category, int32_t item, int32_t tag)
{
    const int32_t ship = ShipID();
    if (IsDrivenHere())
        AnswerLocal(category, item, tag, kCapacity);
    else
        SendToOwner(Services(), ship, tNetMsg_kGetItemAmountFromStores{category, item, tag},
                    tNetMsgId::kGetItemCapacity);
}

// The item is ignored, so a trigger on the hold watches item 0 whatever the caller passes. The
// category is checked later, by AtMarkLocal on the machine that drives the ship.
void tTacticalStoresManager::GetItemAmountFromStoresAtMark(int32_t category, int32_t, float threshold, bool direction)
{
    const int32_t ship = ShipID();
    const int32_t byte = ThresholdByte(threshold);
    if (byte < 0)
        return;
    if (IsDrivenHere()) {
        AtMarkLocal(category, byte, direction);
        return;
    }
    // The trigger's item is always 0, so the item word carries the direction.
    tNetMsg_kGetItemAmountFromStoresAtMark message;
    message.fWord1 = category;
    message.fWord2 = direction ? 1 : 0;
    message.fByte = static_cast<uint8_t>(byte);
    SendToOwner(Services(), ship, message, tNetMsgId::kItemAtMark);
}

// The item travels in the message but plays no part in the match: the category's trigger goes
// whichever item is named.
void tTacticalStoresManager::ClearPreviousStoresTrigger(int32_t category, int32_t item)
{
    const int32_t ship = ShipID();
    if (IsDrivenHere())
        ClearLocal(category);
    else
        SendToOwner(Services(), ship, tNetMsg_kClearPreviousStoresTrigger{category, item},
                    tNetMsgId::kClearStoresTrigger);
}

// Messages.

bool tTacticalStoresManager::HandleMessage(const tNetMsg_Header& header, std::span<const uint8_t> data)
{
    const uint8_t id = header.mId();
    if (id < tNetMsgId::kRemoveItemFromStores || id > tNetMsgId::kClearStoresTrigger || !IsDrivenHere())
        return false;
    // Called for its effect of filling the cached id; the result is not needed here.
    ShipID();
    switch (id) {
    case tNetMsgId::kRemoveItemFromStores: {
        tNetMsg_kRemoveItemFromStores message;
        // The sign is checked again because the Local methods count on it. For the hold, a removal
        // of -3 with 7 held would work out as -min(-3, 7) = 3 and add three.
        if (Decode(message, data) && message.fWord3 >= 0)
            RemoveLocal(message.fWord1, message.fWord2, message.fWord3);
        break;
    }
    case tNetMsgId::kAddItemToStores: {
        tNetMsg_kAddItemToStores message;
        if (Decode(message, data) && message.fWord3 >= 0)
            AddLocal(message.fWord1, message.fWord2, message.fWord3);
        break;
    }
    case tNetMsgId::kSetItemInStores: {
        tNetMsg_kSetItemInStores message;
        if (Decode(message, data) && message.fWord3 >= 0)
            SetLocal(message.fWord1, message.fWord2, message.fWord3);
        break;
    }
    case tNetMsgId::kGetItemAmount:
    // In both queries the third word is the script's tag, not an amount, so a negative value is
    // accepted.
    case tNetMsgId::kGetItemCapacity: {
        tNetMsg_kGetItemAmountFromStores message;
        if (Decode(message, data))
            AnswerLocal(message.fWord1, message.fWord2, message.fWord3,
                        id == tNetMsgId::kGetItemAmount ? kCurrent : kCapacity);
        break;
    }
    case tNetMsgId::kItemAtMark: {
        tNetMsg_kGetItemAmountFromStoresAtMark message;
        // The threshold byte is already reduced to 0 to 255 by the sender; a nonzero second word
        // means at or above.
        if (Decode(message, data))
            AtMarkLocal(message.fWord1, message.fByte, message.fWord2 != 0);
        break;
    }
    case tNetMsgId::kClearStoresTrigger: {
        tNetMsg_kClearPreviousStoresTrigger message;
        if (Decode(message, data))
            ClearLocal(message.fWord1);
        break;
    }
    default:
        break;
    }
    return false;
}

// Local effects.

void tTacticalStoresManager::ChangeRepairCount(int64_t delta)
{
    if (tEngineeringOfficerSystem* officer = fSet.GetEngineeringOfficer())
        officer->SetEmergencyRepairs(ToInt32(std::max<int64_t>(int64_t{officer->GetEmergencyRepairs()} + delta, 0)));
}

// Reads the store first, because most categories are written as a new total: 3 bombs less 1 are
// written as 2, and less 10 as 0. The amount must not be negative.
void tTacticalStoresManager::RemoveLocal(int32_t category, int32_t item, int32_t amount)
{
    const tStoreItem record = ReadStores(category, item, kCurrent);
    // Item 2 leads to the repair count whatever the category, so removing item 2 of the hold also
    // lowers repairs and leaves the hold alone.
    if (category == kRepairCountCategory || item == kRepairCountCategory) {
        ChangeRepairCount(-int64_t{amount});
        return;
    }
    // The hold is written as a change: it loses what it holds of the amount.
    if (category == kHoldCategory) {
        // Limiting the change to what is held keeps the count from going below zero: with 7 held,
        // removing 40 writes -7. An item outside the hold's range reads 0, so the change is 0.
        WriteStores(category, item, -std::min(amount, record.fAmount), kCurrent);
        return;
    }
    WriteStores(category, item, std::max(record.fAmount - amount, 0), kCurrent);
}

// Only the repair count and the hold grow by the amount. The other stores take it as their new
// value: with 2 bombs, adding 3 leaves 3.
void tTacticalStoresManager::AddLocal(int32_t category, int32_t item, int32_t amount)
{
    ReadStores(category, item, kCurrent);
    if (category == kRepairCountCategory || item == kRepairCountCategory) {
        ChangeRepairCount(amount);
        return;
    }
    WriteStores(category, item, amount, kCurrent);
}

// Item 2 gets no special treatment here, unlike in RemoveLocal and AddLocal. The hold still takes
// the amount as a change, so setting 1 with 9 held leaves 10.
void tTacticalStoresManager::SetLocal(int32_t category, int32_t item, int32_t amount)
{
    WriteStores(category, item, amount, kCurrent);
}

void tTacticalStoresManager::AnswerLocal(int32_t category, int32_t item, int32_t tag, int32_t mode)
{
    Answer(mode == kCurrent ? tNetMsgId::kItemAmountAnswer : tNetMsgId::kItemCapacityAnswer,
           ReadStores(category, item, mode), tag);
}

// The kind and item come from the record, not from the request. A script therefore sees -1 for an
// unknown category, and a drone query may come back with the other drone kind than the one it
// asked for.
void tTacticalStoresManager::Answer(uint8_t id, const tStoreItem& record, int32_t tag)
{
    tNetMsg_kQUERRYREQUEST_ITEM_AMOUNT answer;
    answer.fWord1 = record.fKind;
    answer.fWord2 = record.fItem;
    answer.fWord3 = record.fAmount;
    answer.fShip = ShipID();
    answer.fWord5 = tag;
    SendToHost(Services(), answer, id);
}

// A second trigger for the same category overwrites the first but keeps its place in the list,
// which decides who reports first in UpdateTriggers. With categories 0 to 6 the list cannot grow
// past seven entries.
void tTacticalStoresManager::AtMarkLocal(int32_t category, int32_t threshold, bool direction)
{
    if (!IsCategory(category))
        return;
    const auto direction8 = static_cast<uint8_t>(direction ? 1 : 0);
    bool found = false;
    for (tStoresTrigger& trigger : fTriggers) {
        if (trigger.fCategory == category) {
            trigger.fThreshold = threshold;
            trigger.fDirection = direction8;
            found = true;
        }
    }
    if (!found)
        fTriggers.push_back(tStoresTrigger{category, 0, threshold, direction8});
}

void tTacticalStoresManager::ClearLocal(int32_t category)
{
    std::erase_if(fTriggers, [category](const tStoresTrigger& trigger) { return trigger.fCategory == category; });
}

// Equality fires in both directions. A store whose system is absent reads 0, so a trigger with
// direction 0 on it fires as soon as its turn comes, thresholds being 0 or more.
void tTacticalStoresManager::UpdateTriggers()
{
    for (auto trigger = fTriggers.begin(); trigger != fTriggers.end(); ++trigger) {
        const int32_t amount = ReadStores(trigger->fCategory, trigger->fItem, kCurrent).fAmount;
        const bool fires = trigger->fDirection == 0 ? amount <= trigger->fThreshold : amount >= trigger->fThreshold;
        if (!fires)
            continue;
        // Copied out because erase invalidates the iterator; for the same reason the method
        // returns instead of walking on.
        const tStoresTrigger fired = *trigger;
        fTriggers.erase(trigger);
        // Reports the threshold, not the amount that was read: with 7 bombs and a mark of 5 at or
        // above, the host is told 5. The tag is 0, as no query is being answered.
        Answer(tNetMsgId::kItemAmountAnswer, tStoreItem{fired.fCategory, fired.fItem, fired.fThreshold}, 0);
        return;
    }
}

// The stores.

void tTacticalStoresManager::ReadDrones(tStoreItem& record, int32_t mode)
{
    record.fKind = 0;
    record.fItem = 0;
    tWeaponMaker* maker = GetWeaponMaker();
    if (maker == nullptr)
        return;
    int64_t sum = 0;
    for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index) {
        const tIndividualShipSystem* entry = fSet.GetSystem(index);
        tWeaponMaker::tDroneStores rack;
        if (entry == nullptr || !entry->IsDroneRackKind() || !maker->GetDroneStores(*entry, rack))
            continue;
        // Empty racks are passed over when naming the drones. With racks of 0, 4 and 6 the second
        // one names them and the total is 10; if all are empty, the last one does.
        if (sum == 0) {
            record.fKind = rack.fAmmoFlag ? 1 : 0;
            record.fItem = DroneItemOfType(rack.fAmmoType);
        }
        sum += mode == kCurrent ? rack.fDrones : rack.fCapacity;
    }
    record.fAmount = ToInt32(sum);
}

void tTacticalStoresManager::WriteDrones(int32_t amount, int32_t mode)
{
    tWeaponMaker* maker = GetWeaponMaker();
    if (maker == nullptr)
        return;
    // Collected before anything is written, since the share depends on how many racks there are.
    // The test for a rack is the one ReadDrones uses, so the same racks are read and written.
    std::vector<tIndividualShipSystem*> racks;
    for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index) {
        tIndividualShipSystem* entry = fSet.GetSystem(index);
        tWeaponMaker::tDroneStores stores;
        if (entry != nullptr && entry->IsDroneRackKind() && maker->GetDroneStores(*entry, stores))
            racks.push_back(entry);
    }
    if (racks.empty())
        return;
    // Whole division: the remainder is dropped.
    const int32_t share = amount / static_cast<int32_t>(racks.size());
    // Each rack's previous load is replaced, so drones are evened out: 10 over three racks gives
    // 3, 3 and 3.
    for (tIndividualShipSystem* rack : racks) {
        if (mode == kCurrent)
            maker->SetDroneLoadout(*rack, share);
        else
            maker->SetDroneCapacity(*rack, share);
    }
}

tStoreItem tTacticalStoresManager::ReadStores(int32_t category, int32_t item, int32_t mode)
{
    tStoreItem record;
    if (!IsCategory(category))
        return record;
    const bool current = mode == kCurrent;
    record.fKind = category;
    record.fItem = 0;
    switch (category) {
    case 0:
    case 1:
        ReadDrones(record, mode);
        break;
    // The repair count has no separate maximum, so both modes read the same number.
    case 2:
        if (const tEngineeringOfficerSystem* officer = fSet.GetEngineeringOfficer())
            record.fAmount = officer->GetEmergencyRepairs();
        break;
    case 3:
        if (const tBridgeGroupSystem* bridge = fSet.GetBridgeGroup())
            record.fAmount = current ? bridge->GetBoardingParties(true) : bridge->GetBoardingPartiesMax();
        break;
    case 4:
        if (tWeaponsOfficerSystem* officer = fSet.GetWeaponsOfficer())
            record.fAmount = current ? officer->GetTransporterBombs() : officer->GetTransporterBombsMax();
        break;
    // The current amount asks whether the mine is aboard, the capacity whether the ship's race may
    // carry one. Without a weapons officer both are 0, whatever the race.
    case 5:
        if (const tWeaponsOfficerSystem* officer = fSet.GetWeaponsOfficer())
            record.fAmount =
                current ? (officer->HasNuclearMine() ? 1 : 0) : (Services().GetShipRace() == kNuclearRace ? 1 : 0);
        break;
    case kHoldCategory:
        // The item is echoed even when out of range, so a query for item 29 answers 6, 29, 0.
        record.fItem = item;
        if (const tTransporterSystem* transporters = fSet.GetTransporters();
            transporters != nullptr && IsHoldItem(item))
            record.fAmount = current ? transporters->GetItemCount(item) : kHoldCapacity;
        break;
    default:
        break;
    }
    return record;
}

// Writes an absolute value everywhere but in the hold, where the amount is a signed change.
// Callers must work out the new total themselves, as RemoveLocal does.
void tTacticalStoresManager::WriteStores(int32_t category, int32_t item, int32_t amount, int32_t mode)
{
    // Only the hold is written as a change; the other stores hold no negative amount.
    if (category != kHoldCategory && amount < 0)
        return;
    const bool current = mode == kCurrent;
    switch (category) {
    case 0:
    case 1:
        WriteDrones(amount, mode);
        break;
    case 2:
        if (tEngineeringOfficerSystem* officer = fSet.GetEngineeringOfficer())
            officer->SetEmergencyRepairs(amount);
        break;
    case 3:
        if (tBridgeGroupSystem* bridge = fSet.GetBridgeGroup()) {
            if (current)
                bridge->SetBoardingParties(ToParties(amount), true);
            else
                bridge->SetBoardingPartiesMax(ToParties(amount));
        }
        break;
    case 4:
        if (tWeaponsOfficerSystem* officer = fSet.GetWeaponsOfficer()) {
            if (current)
                officer->SetTransporterBombs(amount);
            else
                officer->SetTransporterBombsMax(amount);
        }
        break;
    // The room left is the 32-bit maximum less the count: at 2147483640 an addition of 20 is cut
    // to 7. The lowest 32-bit value is skipped because it has no positive counterpart to remove,
    // and 0 calls nothing.
    case kHoldCategory: {
        tTransporterSystem* transporters = fSet.GetTransporters();
        if (!current || transporters == nullptr || !IsHoldItem(item))
            break;
        // Kept to what the count's 32 bits hold.
        if (amount >= 1)
            transporters->AddItem(item, std::min(amount, std::numeric_limits<int32_t>::max() -
                                                             std::max(transporters->GetItemCount(item), 0)));
        else if (amount < 0 && amount != std::numeric_limits<int32_t>::min())
            transporters->RemoveItem(item, -amount);
        break;
    }
    // Category 5 has no case of its own and ends here with the unknown ones, which is what keeps
    // the mine read only.
    default:
        break;
    }
}
