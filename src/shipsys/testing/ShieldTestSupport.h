#pragma once
// Test support of the shields: a full set over fake services holding a shield group
// made from descriptors, with the steps that bring the shields up.
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace nShipSysTest {

// The kind of a shield place 0 to 5.
inline int32_t ShieldKindOf(int32_t place)
{
    return kKindForeShield + place;
}

class tShieldSet {
public:
    explicit tShieldSet(int32_t sizeClass = 3) { fServices.fSizeClass = sizeClass; }

    // A group with a shield of the given health at each place listed.
    tShieldGroup& Make(std::initializer_list<int32_t> places, int32_t health)
    {
        std::vector<tSystemDescriptor> descriptors;
        for (int32_t place : places)
            descriptors.push_back(WholeSystem(ShieldKindOf(place), health));
        return MakeFrom(descriptors);
    }
    tShieldGroup& MakeFrom(const std::vector<tSystemDescriptor>& descriptors)
    {
        fSet.CreateSystems(kKindShieldGenerator, tShipSystemsExt::kShieldGroupIndex, descriptors.data(),
                           static_cast<int32_t>(descriptors.size()));
        return Group();
    }
    tShieldGroup& Group() { return *fSet.GetShieldGroup(); }

    // Raises every shield and updates with the power until they stand (at most 100 steps
    // of the step given); answers the updates it took.
    int32_t RaiseWith(float power, float step = 0.125f)
    {
        Group().RaiseShields();
        for (int32_t update = 1; update <= 100; ++update) {
            Group().UpdateShields(power, step);
            if (Group().CountShieldsUp() > 0)
                return update;
        }
        return 0;
    }

    tFakeShipServices fServices;
    tShipSystemsExt fSet{nullptr, fServices};
};

}  // namespace nShipSysTest
