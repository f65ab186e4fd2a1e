#pragma once
// A small ship's systems as the change streams address them, for the fuzz target of
// the system list's reader and for its seeds: a hull group of two sections, a plain
// system and a repairable one that draws power, numbered 3 to 7 from the counter as
// a ship's systems are.
#include "common/DataStore/FieldStream.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/RepairableShipSystem.h"
#include "shipsys/set/SystemKind.h"

#include <cstdint>
#include <vector>

namespace nFuzz {

class tSmallShip {
public:
    // The first input byte's low two bits pick the flags, bit 2 the text form.
    static uint32_t FlagsOf(uint8_t head)
    {
        constexpr uint32_t kFlags[] = {tIndividualShipSystem::kStreamComplete, tIndividualShipSystem::kStreamHealth,
                                       tIndividualShipSystem::kStreamChanges, tIndividualShipSystem::kStreamState};
        return kFlags[head & 3] | ((head & 4) != 0 ? tIndividualShipSystem::kStreamText : 0u);
    }

    tSmallShip()
    {
        SetSystemIDCounter(2);
        auto* hull = new tRepairableShipSystem;
        hull->SetKind(kKindHullGroup);
        hull->MakeGroup();
        fList.InsertByPriority(hull);
        for (int32_t kind : {kKindForwardHull, kKindAftHull}) {
            auto* section = new tRepairableShipSystem;
            section->SetKind(kind);
            hull->AddSubSystem(section);
            section->SetHealthAndMaximum(3 * tIndividualShipSystem::kHealthPerBox);
            section->SetRepairImportance(2);
        }
        auto* battery = new tIndividualShipSystem;
        battery->SetKind(kKindBattery);
        battery->SetHealthAndMaximum(tIndividualShipSystem::kHealthPerBox);
        fList.InsertByPriority(battery);
        auto* tractor = new tRepairableShipSystem;
        tractor->SetKind(kKindTractors);
        tractor->SetHealthAndMaximum(2 * tIndividualShipSystem::kHealthPerBox);
        tractor->SetPowerConsumptionRate(1.5f);
        tractor->SetMaxCharge(4.0f);
        tractor->SetRepairCost(48, -1);
        fList.InsertByPriority(tractor);
    }
    ~tSmallShip() { fList.DeleteAllSystems(); }

    tSmallShip(const tSmallShip&) = delete;
    tSmallShip& operator=(const tSmallShip&) = delete;

    tIndividualShipSystemList& List() { return fList; }

    // Every system of the tree, depth first.
    std::vector<tIndividualShipSystem*> Systems() const
    {
        std::vector<tIndividualShipSystem*> systems;
        Collect(fList, systems);
        return systems;
    }

    // The ship's changes as the driving machine writes them (every system marked).
    std::vector<uint8_t> Changes(uint32_t flags)
    {
        for (tIndividualShipSystem* system : Systems())
            system->MarkChanged();
        std::vector<uint8_t> bytes(4096);
        tFieldStream out(bytes.data(), static_cast<uint32_t>(bytes.size()));
        fList.WriteSystemChanges(out, flags, nullptr);
        bytes.resize(out.GetWriteLength());
        return bytes;
    }

private:
    static void Collect(const tIndividualShipSystemList& list, std::vector<tIndividualShipSystem*>& systems)
    {
        for (tIndividualShipSystem* at = list.First(); at != nullptr; at = tIndividualShipSystemList::Next(at)) {
            systems.push_back(at);
            if (at->GetSubSystems() != nullptr)
                Collect(*at->GetSubSystems(), systems);
        }
    }

    tIndividualShipSystemList fList;
};

}  // namespace nFuzz
