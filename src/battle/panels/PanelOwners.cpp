#include "battle/panels/PanelOwners.h"

#include <set>
#include <string>

namespace nPanelOwners {
namespace {

std::set<std::string>& Taken()
{
    static std::set<std::string> taken;
    return taken;
}

}  // namespace
}  // namespace nPanelOwners

void TakePanelOwner(const tString& scene)
{
    if (const char* name = scene.mGetChars())
        nPanelOwners::Taken().insert(name);
}

bool IsPanelOwnerTaken(const char* scene)
{
    return nPanelOwners::Taken().count(scene) != 0;
}

void ResetPanelOwnersForTesting()
{
    nPanelOwners::Taken().clear();
}
