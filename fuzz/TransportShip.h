#pragma once
// A ship's transporters or tractor (unique id 3) over fake services, as their streams
// address them, for the fuzz target of those streams and for its seeds. The first input
// byte picks the flags (bits 0 to 2, as tShieldShip::FlagsOf) and, with bit 3, the
// tractor instead of the transporters.
#include "ShieldShip.h"
#include "common/DataStore/FieldStream.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace nFuzz {

class tTransportShip {
public:
    static constexpr int32_t kBoxes = 6;

    explicit tTransportShip(uint8_t head)
    {
        fServices.fEngineTime = 1000000.0;
        SetSystemIDCounter(2);
        const int32_t health = kBoxes * tIndividualShipSystem::kHealthPerBox;
        if ((head & 8) != 0) {
            const tSystemDescriptor descriptor = WholeSystem(kKindTractors, health);
            fTractor = std::make_unique<tTractorSystem>(&fOwner, nullptr, &descriptor, 1);
        } else {
            const tSystemDescriptor descriptor = WholeSystem(kKindTransporters, health);
            fTransporters = std::make_unique<tTransporterSystem>(&fOwner, nullptr, &descriptor, 1);
        }
    }

    static uint32_t FlagsOf(uint8_t head) { return tShieldShip::FlagsOf(head); }

    tIndividualShipSystem& System()
    {
        return fTractor != nullptr ? static_cast<tIndividualShipSystem&>(*fTractor) : *fTransporters;
    }
    tTransporterSystem* Transporters() { return fTransporters.get(); }
    tTractorSystem* Tractor() { return fTractor.get(); }
    nShipSysTest::tFakeShipServices& Services() { return fServices; }

    // Charged and partly used (transporters) or set to a level (tractor), then written
    // with the flags.
    std::vector<uint8_t> Written(uint32_t flags)
    {
        if (fTransporters != nullptr) {
            fTransporters->Update(1.0f);
            fTransporters->UseTransporters(2);
            fTransporters->SetTransporterMission(tTransporterSystem::kHitAndRun);
            fTransporters->SetHitAndRunTarget(true, 52);
            fTransporters->SetNumberOfMen(4);
            fTransporters->SetTransporterItem(133);
        } else {
            fTractor->SetPowerLevel(3);
            fTractor->SetHealth(4 * tIndividualShipSystem::kHealthPerBox);
        }
        std::vector<uint8_t> bytes(8192);
        tFieldStream out(bytes.data(), static_cast<uint32_t>(bytes.size()));
        const uint32_t mode =
            tFieldStream::kWrite | ((flags & tIndividualShipSystem::kStreamText) != 0 ? tFieldStream::kText : 0u);
        System().Stream(out, flags | tIndividualShipSystem::kStreamHeader, mode);
        bytes.resize(out.GetWriteLength());
        return bytes;
    }

private:
    nShipSysTest::tFakeShipServices fServices;
    nShipSysTest::tServicesOwner fOwner{fServices};
    std::unique_ptr<tTransporterSystem> fTransporters;
    std::unique_ptr<tTractorSystem> fTractor;
};

}  // namespace nFuzz
