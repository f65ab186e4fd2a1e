/*
 * Carries out a mission script's orders on the systems of one ship: damage, healing, setting or
 * scaling health, questions about health, and triggers on a health fraction. A public order works
 * on the ship directly when this machine drives it, and otherwise travels as a message to the
 * owner, whose HandleMessage checks it again and enters the same local functions. There a code is
 * resolved to one system, to a group's members or to a random spread over many. Answers go to the
 * host's queue. Triggers wait in fTriggers until UpdateTriggers finds one met, answers and drops
 * it, so it has to be called repeatedly.
 */
#include "shipsys/script/ShipSystemManager.h"

#include "lockstep/RandomSequence.h"
#include "network/msg/NetMsgHeader.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgScript.h"
#include "platform/CrtRand.h"
#include "shipsys/power/EngineGroupSystem.h"
#include "shipsys/script/ScriptOrderRouting.h"
#include "shipsys/seams/ShipDraws.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/ShieldSystem.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace nScriptOrders;

// Left out of the codes that kEverySystemCode stands for, so a spread gives this entry no share.
constexpr int32_t kExcessDamageCode = 12;
// A draw that keeps missing gives up after this many tries and takes the first code it
// may (a generator that cycles short of a code would otherwise never end the order).
constexpr int32_t kMostTries = 1 << 16;

bool IsTableCode(int32_t code)
{
    return tShipSystems::IsSystemIndex(code);
}

// Wider than IsTableCode: the range starts at kEverySystemCode and so lets the codes for whole
// groups through as well.
bool IsCode(int32_t code)
{
    return code >= tShipSystemManager::kEverySystemCode && code < tShipSystems::kSystemTableSize;
}

bool IsShieldCode(int32_t code)
{
    return code >= tShipSystemManager::kFirstShieldCode && code <= tShipSystemManager::kLastShieldCode;
}

// A health worked out in float, clamped to the system's range before it is truncated.
int32_t HealthOf(float value, int32_t maximum)
{
    // A NaN would pass through the clamp, and converting it to an integer is undefined.
    if (std::isnan(value))
        return 0;
    // Clamped in double because float cannot hold every int32_t: 2147483647 would round up to
    // 2147483648 and overflow the cast. The inner max keeps the upper bound from falling below the
    // lower one, which std::clamp does not allow.
    return static_cast<int32_t>(std::clamp<double>(value, 0.0, static_cast<double>(std::max(maximum, 0))));
}

// Where a picker's draws come from: the battle's shared sequence for a decision whose
// outcome reaches the other machines (the spreads, through the set's state broadcasts),
// this machine's own generator for one that changes nothing they keep (the order in
// which each system of -5 takes the same order). Neither is the thread's C runtime
// generator, which the UI and sound draw as they go.
enum class tPickerDraws { kShared, kLocal };

// The random order of a group's codes: each draw lands on a code not yet picked; the
// last draw lands on one already picked.
class tCodePicker {
public:
    tCodePicker(std::vector<int32_t> codes, tShipServices& services, tPickerDraws draws)
        : fCodes(std::move(codes)),
          fPicked(fCodes.size(), false),
          fServices(services),
          fDraws(draws)
    {
    }

    // -1 once every code is picked.
    int32_t Draw()
    {
        // Also covers an empty list, for which Land would divide by zero.
        if (fCount == fCodes.size())
            return -1;
        const std::size_t at = Land(false);
        fPicked[at] = true;
        ++fCount;
        return fCodes[at];
    }
    // -1 while no code is picked.
    int32_t DrawPicked() { return fCount == 0 ? -1 : fCodes[Land(true)]; }
    // 0 to 32767, as the C runtime's generator gives.
    int32_t Random()
    {
        tShipDraws& draws = fServices.Draws();
        return fDraws == tPickerDraws::kShared ? draws.GetSharedSequence().mRandomBelow(nPlatform::kCrtRandMax + 1)
                                               : draws.LocalRand();
    }

private:
    // Needs at least one code in the wanted state, which Draw and DrawPicked check first. With
    // three codes and the first picked, a draw of 6 gives 6 % 3 = 0 and misses, while 7 gives 1
    // and lands. A miss uses up a number too, so with kShared the number of tries moves the common
    // sequence, and a change to this loop changes later results.
    std::size_t Land(bool picked)
    {
        for (int32_t tries = 0; tries < kMostTries; ++tries) {
            const auto at = static_cast<std::size_t>(Random()) % fCodes.size();
            if (fPicked[at] == picked)
                return at;
        }
        return static_cast<std::size_t>(std::find(fPicked.begin(), fPicked.end(), picked) - fPicked.begin());
    }

    // Must stay declared before fPicked: members are initialised in this order, and the size of
    // fPicked is read from fCodes after the codes were moved into it.
    std::vector<int32_t> fCodes;
    std::vector<bool> fPicked;
    std::size_t fCount = 0;
    tShipServices& fServices;
    tPickerDraws fDraws;
};

// 1 + a random number modulo what is left, 0 when nothing is left.
int32_t DrawShare(tCodePicker& picker, int32_t& left)
{
    // With 10 left and a draw of 23 the share is 1 + 23 % 10 = 4, and 6 remain. A share never
    // exceeds what is left, so left cannot turn negative. Once it is 0 no number is drawn, which
    // matters to the shared sequence.
    const int32_t share = left > 0 ? 1 + picker.Random() % left : 0;
    left -= share;
    return share;
}

// The plain systems the named ones stand for: a group, whose health is its members' sum,
// stands for its members (in their list's order, groups within it likewise); each system
// once, though a member may be named both alone and through its group (code -5 names every
// entry, the groups and their members).
void AddPlainSystems(tIndividualShipSystem& system, std::vector<tIndividualShipSystem*>& plain)
{
    if (!system.IsGroup()) {
        // The first mention keeps its place and later ones are dropped. Without this a system
        // named alone and through its group would be scaled twice: health 8 by 0.5 would end at 2,
        // not 4.
        if (std::find(plain.begin(), plain.end(), &system) == plain.end())
            plain.push_back(&system);
        return;
    }
    if (tIndividualShipSystemList* members = system.GetSubSystems())
        for (tIndividualShipSystem* member = members->First(); member != nullptr;
             member = tIndividualShipSystemList::Next(member))
            AddPlainSystems(*member, plain);
}

std::vector<tIndividualShipSystem*> PlainSystems(const std::vector<tIndividualShipSystem*>& named)
{
    // Each pointer is dereferenced, so callers remove null entries first.
    std::vector<tIndividualShipSystem*> plain;
    for (tIndividualShipSystem* system : named)
        AddPlainSystems(*system, plain);
    return plain;
}

}  // namespace

tShipSystemManager::tShipSystemManager(tShipSystems& set) : fSet(set) {}

tShipSystemManager::~tShipSystemManager() = default;

tShipServices& tShipSystemManager::Services() const
{
    return fSet.GetServices();
}

int32_t tShipSystemManager::ShipID()
{
    // -1 means not known yet, so the id is asked for again on each call until there is one, and
    // then kept.
    if (fShipID == -1)
        fShipID = Services().GetShipID();
    return fShipID;
}

bool tShipSystemManager::IsDrivenHere() const
{
    return Services().IsShipDrivenHere();
}

// Orders.

void tShipSystemManager::DamageSystem(int32_t code, int32_t halfBoxes)
{
    // Fetched before the checks, so that even a refused order stores the id.
    const int32_t ship = ShipID();
    // Refused here, before the choice between local work and a message, so neither path sees an
    // unknown code or a negative amount. Zero passes and has no effect as damage.
    if (!IsCode(code) || halfBoxes < 0)
        return;
    if (IsDrivenHere())
        DamageLocal(code, halfBoxes);
    else
        SendToOwner(Services(), ship, tNetMsg_kDamageORHealSystem{code, halfBoxes}, tNetMsgId::kDamageSystem);
}

void tShipSystemManager::HealSystem(int32_t code, int32_t halfBoxes)
{
    const int32_t ship = ShipID();
    if (!IsCode(code) || halfBoxes < 0)
        return;
    if (IsDrivenHere())
        HealLocal(code, halfBoxes);
    else
        SendToOwner(Services(), ship, tNetMsg_kDamageORHealSystem{code, halfBoxes}, tNetMsgId::kHealSystem);
}

void tShipSystemManager::SetSystemPercentage(int32_t code, float fraction, bool force)
{
    const int32_t ship = ShipID();
    // Not a number and infinity are refused, since the value is multiplied into a health later.
    if (!IsCode(code) || !std::isfinite(fraction))
        return;
    if (IsDrivenHere())
        SetPercentageLocal(code, fraction, force);
    else
        SendToOwner(Services(), ship,
                    tNetMsg_kSetPercentage{code, WordOfFloat(fraction), static_cast<uint8_t>(force ? 1 : 0)},
                    tNetMsgId::kSetSystemPercentage);
}

void tShipSystemManager::ScaleSystemHealth(int32_t code, float factor, bool addHalf)
{
    const int32_t ship = ShipID();
    if (!IsCode(code) || !std::isfinite(factor))
        return;
    if (IsDrivenHere())
        ScaleLocal(code, factor, addHalf);
    else
        SendToOwner(Services(), ship,
                    tNetMsg_kSetPercentage{code, WordOfFloat(factor), static_cast<uint8_t>(addHalf ? 1 : 0)},
                    tNetMsgId::kScaleSystem);
}

void tShipSystemManager::GetHealthOfSystem(int32_t code)
{
    // The code is not checked, unlike in the orders that change health: AnswerHealth replies to an
    // unknown one with 0, so the question still gets its answer.
    const int32_t ship = ShipID();
    if (IsDrivenHere())
        AnswerHealth(code, false);
    else
        SendToOwner(Services(), ship, tNetMsg_kGetHealthOfSystem{code}, tNetMsgId::kGetSystemHealth);
}

void tShipSystemManager::GetMaxHealthOfSystem(int32_t code)
{
    const int32_t ship = ShipID();
    if (IsDrivenHere())
        AnswerHealth(code, true);
    else
        SendToOwner(Services(), ship, tNetMsg_kGetHealthOfSystem{code}, tNetMsgId::kGetSystemMaxHealth);
}

void tShipSystemManager::GetPercentAtMark_Trigger(int32_t code, float threshold, bool direction)
{
    const int32_t ship = ShipID();
    if (!IsCode(code) || !std::isfinite(threshold))
        return;
    if (IsDrivenHere())
        AtMarkLocal(code, threshold, direction);
    else
        SendToOwner(
            Services(), ship,
            tNetMsg_kGetPercentAtMark_Trigger{code, WordOfFloat(threshold), static_cast<uint8_t>(direction ? 1 : 0)},
            tNetMsgId::kSystemAtMark);
}

void tShipSystemManager::ClearPreviousTrigger(int32_t code)
{
    // Needs no check of the code, since one without a trigger matches nothing in ClearLocal.
    const int32_t ship = ShipID();
    if (IsDrivenHere())
        ClearLocal(code);
    else
        SendToOwner(Services(), ship, tNetMsg_kClearPreviousTrigger{code}, tNetMsgId::kClearSystemTrigger);
}

// Messages.

bool tShipSystemManager::HandleMessage(const tNetMsg_Header& header, std::span<const uint8_t> data)
{
    // The range test relies on the ids of these orders lying between kDamageSystem and
    // kClearSystemTrigger. On a machine that does not drive the ship the message is ignored, not
    // passed on.
    const uint8_t id = header.mId();
    if (id < tNetMsgId::kDamageSystem || id > tNetMsgId::kClearSystemTrigger || !IsDrivenHere())
        return false;
    ShipID();
    switch (id) {
    case tNetMsgId::kDamageSystem:
    case tNetMsgId::kHealSystem: {
        // Damage and healing share one body, and only the id tells them apart.
        tNetMsg_kDamageSystem message;
        // Repeats the checks of the public orders, because the values now come from the network.
        // Decode stands first, so the fields are looked at only after the body was read in full.
        if (!Decode(message, data) || !IsCode(message.fSystem) || message.fAmount < 0)
            break;
        if (id == tNetMsgId::kDamageSystem)
            DamageLocal(message.fSystem, message.fAmount);
        else
            HealLocal(message.fSystem, message.fAmount);
        break;
    }
    case tNetMsgId::kSetSystemPercentage:
    case tNetMsgId::kScaleSystem: {
        tNetMsg_kSetPercentage message;
        if (!Decode(message, data) || !IsCode(message.fWord1))
            break;
        const float value = FloatOfWord(message.fWord2);
        // Any 32 bits may arrive in the word, and some are no usable number: 0x7FC00000 is a NaN.
        if (!std::isfinite(value))
            break;
        if (id == tNetMsgId::kSetSystemPercentage)
            SetPercentageLocal(message.fWord1, value, message.fByte != 0);
        else
            ScaleLocal(message.fWord1, value, message.fByte != 0);
        break;
    }
    case tNetMsgId::kGetSystemHealth:
    case tNetMsgId::kGetSystemMaxHealth: {
        tNetMsg_kGetHealthOfSystem message;
        if (Decode(message, data))
            AnswerHealth(message.fSystem, id == tNetMsgId::kGetSystemMaxHealth);
        break;
    }
    case tNetMsgId::kSystemAtMark: {
        tNetMsg_kGetPercentAtMark_Trigger message;
        if (!Decode(message, data))
            break;
        const float threshold = FloatOfWord(message.fWord2);
        if (IsCode(message.fWord1) && std::isfinite(threshold))
            AtMarkLocal(message.fWord1, threshold, message.fByte != 0);
        break;
    }
    case tNetMsgId::kClearSystemTrigger: {
        tNetMsg_kClearPreviousTrigger message;
        // This is the public order, but IsDrivenHere held above, so it ends in ClearLocal and not
        // in another message.
        if (Decode(message, data))
            ClearPreviousTrigger(message.fValue);
        break;
    }
    default:
        break;
    }
    // False for a message carried out as well, so the result does not tell the caller whether the
    // order took effect.
    return false;
}

// What the codes name.

tIndividualShipSystem* tShipSystemManager::HealthTarget(int32_t code) const
{
    // Asked before the table, so for a code that is both, the shield group decides. Null means
    // that the ship lacks the group or the system.
    if (IsShieldCode(code)) {
        const tShieldGroup* group = fSet.GetShieldGroup();
        return group != nullptr ? group->GetShield(code - kFirstShieldCode) : nullptr;
    }
    return IsTableCode(code) ? fSet.GetSystem(code) : nullptr;
}

std::vector<tIndividualShipSystem*> tShipSystemManager::GroupMembers(int32_t code) const
{
    // Entries may be null and are kept, because DamageLocal turns a missing member into a volley
    // on the ship; SystemsOf removes them for the other orders. The list is empty when the ship
    // lacks the shield or engine group.
    std::vector<tIndividualShipSystem*> members;
    if (code == kShieldsCode) {
        if (const tShieldGroup* group = fSet.GetShieldGroup())
            for (int32_t place = 0; place < kShieldPlaces; ++place)
                members.push_back(group->GetShield(place));
    } else if (code == kEnginesCode) {
        if (const tEngineGroupSystem* group = fSet.GetEngineGroup())
            for (int32_t member = 0; member < kEngineMembers; ++member)
                members.push_back(group->GetEngine(member));
    } else {
        for (const int32_t each : GroupCodes(code))
            members.push_back(HealthTarget(each));
    }
    return members;
}

std::vector<int32_t> tShipSystemManager::GroupCodes(int32_t code) const
{
    // Filled for the weapons and for every system alone. Other codes give an empty list, on which
    // a picker returns -1 at once and a spread does nothing.
    std::vector<int32_t> codes;
    if (code == kWeaponsCode) {
        for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index)
            codes.push_back(index);
    } else if (code == kEverySystemCode) {
        for (int32_t index = 0; index < tShipSystems::kSystemTableSize; ++index)
            if (index != kExcessDamageCode)
                codes.push_back(index);
    }
    return codes;
}

std::vector<tIndividualShipSystem*> tShipSystemManager::SystemsOf(int32_t code)
{
    std::vector<tIndividualShipSystem*> systems;
    if (IsTableCode(code)) {
        systems.push_back(HealthTarget(code));
    } else if (code == kEverySystemCode) {
        tCodePicker picker(GroupCodes(code), Services(), tPickerDraws::kLocal);
        for (int32_t each = picker.Draw(); each != -1; each = picker.Draw())
            systems.push_back(HealthTarget(each));
    } else {
        systems = GroupMembers(code);
    }
    // From here on the pointers can be used without a test, which PlainSystems depends on.
    std::erase(systems, nullptr);
    return systems;
}

// Local effects.

void tShipSystemManager::DealDamage(tIndividualShipSystem* system, int32_t halfBoxes)
{
    // Spreads hand out shares of 0 once the amount is used up; without this test a missing system
    // would then cost the ship an empty volley.
    if (halfBoxes <= 0)
        return;
    if (system != nullptr)
        system->DamageHalfBoxes(halfBoxes);
    else
        fSet.TakeVolley(0, halfBoxes, 0, kVolleyKind, -1);
}

void tShipSystemManager::SpreadDamage(int32_t code, int32_t halfBoxes)
{
    // Each pick is followed at once by its share, and both come from the shared sequence, so their
    // order must not change. For 10 half boxes on three systems, draws of 23, 8 and 3 give shares
    // of 4, 3 and 1, and the last 2 go to one of the three again. A code without a system passes
    // its share to the ship, so the whole amount is dealt.
    tCodePicker picker(GroupCodes(code), Services(), tPickerDraws::kShared);
    int32_t left = halfBoxes;
    for (int32_t each = picker.Draw(); each != -1; each = picker.Draw())
        DealDamage(HealthTarget(each), DrawShare(picker, left));
    // Drawn even when nothing is left, so the shared sequence moves on all the same.
    if (const int32_t last = picker.DrawPicked(); last != -1)
        DealDamage(HealthTarget(last), left);
}

void tShipSystemManager::SpreadHealing(int32_t halfBoxes)
{
    tCodePicker picker(GroupCodes(kEverySystemCode), Services(), tPickerDraws::kShared);
    int32_t left = halfBoxes;
    for (int32_t each = picker.Draw(); each != -1; each = picker.Draw()) {
        tIndividualShipSystem* system = HealthTarget(each);
        // Skipped before a share is drawn, so a missing system takes nothing from the amount,
        // whereas in SpreadDamage its share hits the ship.
        if (system == nullptr)
            continue;
        if (const int32_t share = DrawShare(picker, left); share > 0)
            system->RepairHalfBoxes(share);
    }
    const int32_t last = picker.DrawPicked();
    // The rest is dropped if the code drawn has no system.
    if (tIndividualShipSystem* system = last != -1 ? HealthTarget(last) : nullptr; system != nullptr && left > 0)
        system->RepairHalfBoxes(left);
}

void tShipSystemManager::DamageLocal(int32_t code, int32_t halfBoxes)
{
    if (IsTableCode(code)) {
        // A group's health is its members' sum: its members take the amount each.
        tIndividualShipSystem* target = HealthTarget(code);
        // A system the ship lacks cannot absorb anything, so the ship takes the amount as a
        // volley.
        if (target == nullptr) {
            DealDamage(nullptr, halfBoxes);
            return;
        }
        // The amount is not divided: 4 half boxes on a group of three plain systems deal 12 in
        // all.
        for (tIndividualShipSystem* system : PlainSystems({target}))
            DealDamage(system, halfBoxes);
    } else if (code == kShieldsCode || code == kEnginesCode) {
        const std::vector<tIndividualShipSystem*> members = GroupMembers(code);
        // Without the group the ship takes the whole amount as one volley.
        if (members.empty())
            DealDamage(nullptr, halfBoxes);
        // Each member takes the full amount too, and a null one passes it to the ship.
        for (tIndividualShipSystem* member : members)
            DealDamage(member, halfBoxes);
    } else if (code == kWeaponsCode || code == kEverySystemCode) {
        // Here a single amount is shared out over the codes, unlike for the shields and engines
        // above.
        SpreadDamage(code, halfBoxes);
    }
}

void tShipSystemManager::HealLocal(int32_t code, int32_t halfBoxes)
{
    if (code == kEverySystemCode) {
        SpreadHealing(halfBoxes);
        return;
    }
    if (code == kShipCode)
        return;
    // Each system gets the full amount, the weapons too, although damage to kWeaponsCode is
    // divided among them.
    for (tIndividualShipSystem* system : PlainSystems(SystemsOf(code)))
        system->RepairHalfBoxes(halfBoxes);
}

void tShipSystemManager::SetPercentageLocal(int32_t code, float fraction, bool force)
{
    if (code == kShipCode) {
        // For the ship itself the fraction is no health: 1.0 and above goes to SetPowerLevel,
        // anything below, even 0.99, destroys the ship, and force plays no part.
        if (fraction >= 1.0f)
            fSet.SetPowerLevel(fraction);
        else
            Services().DestroyShip();
        return;
    }
    for (tIndividualShipSystem* system : PlainSystems(SystemsOf(code))) {
        const int32_t maximum = system->GetMaxHealth();
        // Adding 0.5 before the cut rounds to the nearest: a quarter of 10 is 2.5, plus 0.5 is 3.
        // Fractions above 1 end at the maximum, negative ones at 0.
        const int32_t health = HealthOf(static_cast<float>(maximum) * fraction + 0.5f, maximum);
        // Without force the order can only lower health: a system at 3 stays there when the result
        // is 4.
        if (force || health < system->GetHealth())
            system->SetHealth(health);
    }
}

void tShipSystemManager::ScaleLocal(int32_t code, float factor, bool addHalf)
{
    for (tIndividualShipSystem* system : PlainSystems(SystemsOf(code))) {
        // Works from the present health, not the maximum, so repeating the order compounds it.
        // Health 5 by 0.5 is 2.5, cut to 2, or to 3 with addHalf.
        float scaled = static_cast<float>(system->GetHealth()) * factor;
        if (addHalf)
            scaled += 0.5f;
        system->SetHealth(HealthOf(scaled, system->GetMaxHealth()));
    }
}

void tShipSystemManager::AnswerHealth(int32_t code, bool maximum)
{
    // Reads the table directly and not through HealthTarget, so the shield group is not consulted.
    // A code outside the table or an empty entry is answered with 0.
    const tIndividualShipSystem* system = IsTableCode(code) ? fSet.GetSystem(code) : nullptr;
    tNetMsg_kQUERRYREQUEST_HEALTH answer;
    answer.fWord1 = code;
    answer.fWord2 = system == nullptr ? 0 : (maximum ? system->GetMaxBoxes() : system->GetBoxesBegun());
    answer.fShip = ShipID();
    SendToHost(Services(), answer, maximum ? tNetMsgId::kSystemMaxHealthAnswer : tNetMsgId::kSystemHealthAnswer);
}

void tShipSystemManager::AtMarkLocal(int32_t code, float threshold, bool direction)
{
    const auto direction8 = static_cast<uint8_t>(direction ? 1 : 0);
    bool found = false;
    // Keeps at most one trigger per code: a second order for the same code overwrites threshold
    // and direction in place. UpdateTriggers relies on table codes, so a trigger on a group code
    // is stored but waits until it is cleared.
    for (tSystemTrigger& trigger : fTriggers) {
        if (trigger.fCode == code) {
            trigger.fThreshold = threshold;
            trigger.fDirection = direction8;
            found = true;
        }
    }
    if (!found)
        fTriggers.push_back(tSystemTrigger{code, threshold, direction8});
}

void tShipSystemManager::ClearLocal(int32_t code)
{
    std::erase_if(fTriggers, [code](const tSystemTrigger& trigger) { return trigger.fCode == code; });
}

void tShipSystemManager::UpdateTriggers()
{
    ShipID();
    if (fTriggers.empty())
        return;
    // The table is the set's own array: asked once for the pass, read per trigger as
    // GetSystem reads it.
    tIndividualShipSystem* const* const table = fSet.GetSystemTable();
    for (std::size_t at = 0; at < fTriggers.size();) {
        // A copy, because the erase below moves the later triggers down and the answer still needs
        // this one's code.
        const tSystemTrigger trigger = fTriggers[at];
        const tIndividualShipSystem* system = IsTableCode(trigger.fCode) ? table[trigger.fCode] : nullptr;
        const int32_t maximum = system != nullptr ? system->GetMaxBoxes() : 0;
        // Avoids a division by zero. The trigger is kept, so it can still fire if the system has
        // boxes on a later pass.
        if (maximum == 0) {
            ++at;
            continue;
        }
        const float fraction = static_cast<float>(system->GetBoxesBegun()) / static_cast<float>(maximum);
        // Direction 0 waits for a rise to the threshold, any other for a fall to it, and equality
        // fires both. With 3 of 8 boxes the fraction is 0.375, so a threshold of 0.5 fires for
        // direction 1 and waits for 0.
        const bool fires = trigger.fDirection == 0 ? fraction >= trigger.fThreshold : fraction <= trigger.fThreshold;
        if (!fires) {
            ++at;
            continue;
        }
        // A trigger fires once. The index stays where it is, because the next trigger has moved
        // into this place; advancing would skip it.
        fTriggers.erase(fTriggers.begin() + static_cast<std::ptrdiff_t>(at));
        tNetMsg_kQUERRYREQUEST_HEALTH_PERCENTAGE answer;
        answer.fWord1 = trigger.fCode;
        answer.fWord2 = WordOfFloat(fraction);
        answer.fShip = ShipID();
        SendToHost(Services(), answer, tNetMsgId::kSystemFractionAnswer);
    }
}
