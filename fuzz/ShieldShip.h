#pragma once
// A ship's shield generator with its six shields, as the shield streams address them,
// for the fuzz target of those streams and for its seeds: the group is id 3, the
// shields 4 to 9, on a set over fake services (size class 3).
#include "common/DataStore/FieldStream.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace nFuzz {

class tShieldShip {
public:
    // Bits 0 and 1 of the first input byte pick the flags (8, 0x40, 0x80), bit 2 the
    // text form.
    static uint32_t FlagsOf(uint8_t head)
    {
        constexpr uint32_t kFlags[] = {tIndividualShipSystem::kStreamComplete, tIndividualShipSystem::kStreamChanges,
                                       tIndividualShipSystem::kStreamState, tIndividualShipSystem::kStreamComplete};
        return kFlags[head & 3] | ((head & 4) != 0 ? tIndividualShipSystem::kStreamText : 0u);
    }

    tShieldShip()
    {
        SetSystemIDCounter(2);
        std::vector<tSystemDescriptor> shields;
        for (int32_t kind = kKindForeShield; kind <= kKindLeftForeShield; ++kind)
            shields.push_back(WholeSystem(kind, (kind - kKindForeShield + 2) * tIndividualShipSystem::kHealthPerBox));
        fGroup = std::make_unique<tShieldGroup>(&fSet, nullptr, shields.data(), static_cast<int32_t>(shields.size()));
    }

    tShieldGroup& Group() { return *fGroup; }

    // The generator and its shields.
    std::vector<tIndividualShipSystem*> Systems() const
    {
        std::vector<tIndividualShipSystem*> systems{fGroup.get()};
        for (int32_t place = 0; place < tShieldGroup::kPlaces; ++place)
            systems.push_back(fGroup->GetShield(place));
        return systems;
    }

    // Raised and given power for a while, then written with the flags.
    std::vector<uint8_t> Written(uint32_t flags)
    {
        fGroup->RaiseShields();
        for (int32_t update = 0; update < 4; ++update)
            fGroup->UpdateShields(3.5f, 0.125f);
        fGroup->UnreinforceShield(kKindAftShield);
        fGroup->UpdateShields(3.5f, 0.125f);
        std::vector<uint8_t> bytes(8192);
        tFieldStream out(bytes.data(), static_cast<uint32_t>(bytes.size()));
        const uint32_t mode =
            tFieldStream::kWrite | ((flags & tIndividualShipSystem::kStreamText) != 0 ? tFieldStream::kText : 0u);
        fGroup->Stream(out, flags | tIndividualShipSystem::kStreamHeader, mode);
        bytes.resize(out.GetWriteLength());
        return bytes;
    }

private:
    nShipSysTest::tFakeShipServices fServices;
    nShipSysTest::tServicesOwner fSet{fServices};
    std::unique_ptr<tShieldGroup> fGroup;
};

}  // namespace nFuzz
