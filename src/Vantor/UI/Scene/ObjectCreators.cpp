/*
 * Makes UI objects from a class name or from a kind number. The registry maps names to creator
 * functions; it comes into being with the first registration and goes with ClearCreators, and
 * lookups cope with its absence. The functions that work by asset id ask the current main stage's
 * hooks first, so a stage can supply an object of its own. Groups made by kind go through
 * NewGroupOfKind, which checks the type and sets the id.
 */
#include "Vantor/UI/Scene/ObjectCreators.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Control/PushBtn.h"
#include "Vantor/UI/Control/Shape.h"
#include "Vantor/UI/Control/TextButton.h"
#include "Vantor/UI/Control/ValueBtn.h"
#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Edit/TextEdit.h"
#include "Vantor/UI/Group/RadioGroup.h"
#include "Vantor/UI/Group/SeqScene.h"
#include "Vantor/UI/Group/VisSprite.h"
#include "Vantor/UI/Html/Browser.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Scroll/NavigatorBox.h"
#include "Vantor/UI/Scroll/ScrollBox.h"
#include "Vantor/UI/Scroll/Slider.h"
#include "Vantor/UI/Scroll/TableBox.h"
#include "Vantor/UI/StaticText/StaticText.h"

#include <map>
#include <memory>

namespace {

// A local static exists from its first use, so creators can be registered during static
// initialization in whatever order the files come. A null pointer stands for an empty registry.
std::unique_ptr<std::map<tString, tCreatorFunc>>& Creators()
{
    static std::unique_ptr<std::map<tString, tCreatorFunc>> creators;
    return creators;
}

}  // namespace

bool RegisterCreator(const tString& name, tCreatorFunc creator)
{
    auto& creators = Creators();
    if (creators == nullptr)
        creators = std::make_unique<std::map<tString, tCreatorFunc>>();
    // An existing entry stays as it is and the result is false; ReplaceCreator is the way to
    // overwrite one.
    return creators->emplace(name, creator).second;
}

void ReplaceCreator(const tString& name, tCreatorFunc creator)
{
    auto& creators = Creators();
    if (creators == nullptr)
        creators = std::make_unique<std::map<tString, tCreatorFunc>>();
    (*creators)[name] = creator;
}

tCreatorFunc FindCreator(const tString& name)
{
    const auto& creators = Creators();
    if (creators == nullptr)
        return nullptr;
    const auto found = creators->find(name);
    // Null covers both an unknown name and a name stored with a null creator.
    return found == creators->end() ? nullptr : found->second;
}

tObjBase* CallCreator(const tString& name)
{
    const tCreatorFunc creator = FindCreator(name);
    return creator != nullptr ? creator() : nullptr;
}

void ClearCreators()
{
    // Only the map goes; a later registration builds a new one.
    Creators().reset();
}

tObjBase* CreateObjectForKind(uint16_t kind, uint32_t assetId)
{
    if (assetId == 0)
        return nullptr;
    if (tMainStage* scene = GetMainStage())
        if (tObjBase* object = scene->mCreateHook(assetId))
            return object;
    // The kind's default class, among those built so far.
    switch (kind) {
    case 1:
        return new tVisSprite;
    case 3:
        return new tVisGroup;
    case 8:
        return new tPushBtn;
    case 9:
        return new tTextEdit;
    case 10:
        return new tValueBtn;
    case 11:
        return new tSlider;
    case 12:
        return new tBrowser;
    case 13:
        return new tRectShape;
    case 15:
        return new tScrollBox;
    case 16:
        return new tNavigatorBox;
    case 17:
        return new tRadioGroup;
    case 18:
        return new tPushRect;
    case 21:
        return new tStaticText;
    case 22:
        return new tSeqScene;
    case 23:
        return new tTextButton;
    case 24:
        return new tTableBox;
    case 25:
        return new tGenericRect;
    case 26:
        return new tGenericBitmap;
    // With an unlisted kind mCreateObject has nothing left to try and returns null too.
    default:
        return nullptr;
    }
}

tObjBase* CreateGroupForAsset(uint32_t assetId)
{
    if (assetId == 0)
        return nullptr;
    // A group from the hook is returned as it is, without a type check and without the id being
    // set.
    if (tMainStage* scene = GetMainStage())
        if (tObjBase* group = scene->mGroupHook(assetId))
            return group;
    const tAsset* asset = gCastMgr.mGetCast(assetId);
    return asset != nullptr ? NewGroupOfKind(asset->fKind, assetId) : nullptr;
}

tVisGroup* NewGroupOfKind(uint16_t kind, uint32_t assetId)
{
    tObjBase* object = CreateObjectForKind(kind, assetId);
    auto* group = dynamic_cast<tVisGroup*>(object);
    if (group == nullptr) {
        delete object;
        return nullptr;
    }
    // Only the id is set; the asset's contents are not loaded here.
    group->mSetAssetId(static_cast<int32_t>(assetId));
    return group;
}

// Null gives false. mCreateObject uses the answer to decide whether an object joins its parent
// before loading.
bool IsVisGroup(const tObjBase* object)
{
    return dynamic_cast<const tVisGroup*>(object) != nullptr;
}
