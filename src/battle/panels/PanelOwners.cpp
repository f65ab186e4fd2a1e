/*
 * Keeps the names of the owner scenes handed over so far, and uses them to decide whether a
 * panel's control may be shown before it is looked up.
 */
#include "battle/panels/PanelOwners.h"

#include "ui/UISceneHelpers.h"
#include "ui/UIStage.h"

#include <cstdint>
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
    // A std::string cannot be built from null, so such a name is skipped.
    if (const char* name = scene.mGetChars())
        nPanelOwners::Taken().insert(name);
}

bool IsPanelOwnerTaken(const char* scene)
{
    // The name must not be null, as the lookup builds a std::string from it.
    return nPanelOwners::Taken().count(scene) != 0;
}

tObjBase* FindPanelControl(const char* name, const char* owner, bool show)
{
    tUIStage* stage = GetGameUIStage();
    if (stage == nullptr)
        return nullptr;
    if (show && IsPanelOwnerTaken(owner))
        if (tObjBase* scene = stage->mFindControl(owner, "")) {
            // The control's place is its own entry in the area's template.
            const int32_t base = UIGetSceneIndex("A6_TEMPLATE");
            UIShowSceneAtOwner(name, "", scene, base > 0 ? static_cast<uint32_t>(base) : 0u, nullptr);
        }
    // Looked up after the show, so that a control it has just added can be found.
    return stage->mFindControl(name, "");
}

void ResetPanelOwnersForTesting()
{
    nPanelOwners::Taken().clear();
}
