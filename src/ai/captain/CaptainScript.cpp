// The captain's calls for mission scripts.
#include "ai/captain/AICaptain.h"
#include "ai/officers/CloakOfficer.h"

namespace nAI {

void tAICaptain::SetOfficerEnabled(int32_t index, bool enabled)
{
    // An index out of range or an empty slot leaves the crew as it is.
    if (index < 0 || static_cast<std::size_t>(index) >= kOfficerSlots)
        return;
    if (tAIOfficer* officer = fOfficers[static_cast<std::size_t>(index)].get())
        officer->SetEnabled(enabled ? 1 : 0);
}

void tAICaptain::SetCloak(bool on)
{
    // An empty slot or another kind of officer casts to null and is passed over.
    if (auto* cloak = dynamic_cast<tAICloakOfficer*>(fOfficers[kSlotCloak].get()))
        cloak->SetCloak(on);
}

}  // namespace nAI
