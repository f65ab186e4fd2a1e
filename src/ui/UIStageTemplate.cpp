// tUIStage's placement of scenes at the placeholders of a template scene.
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "Vantor/UI/Core/VisObject.h"
#include "ui/UIStage.h"

namespace {

// A cell's position and the cast member it refers to; mGetTemplateRect takes the size from that
// member.
struct tPlacement {
    int32_t fX = 0;
    int32_t fY = 0;
    uint32_t fMember = 0;
};

// The first cell of the template whose member has the name.
bool FindPlacement(uint32_t templateScene, const tString& name, tPlacement& out)
{
    // The cast to a group also rejects a template id with no cast member, so callers need not
    // check it first.
    const auto* group = dynamic_cast<const tVisGroupAsset*>(gCastMgr.mGetCast(templateScene));
    if (group == nullptr)
        return false;
    for (const tGroupCell& cell : group->fCells) {
        // The cell's member number has to be resolved against the template that holds it before
        // its name can be read; cells that resolve to 0 are skipped.
        const uint32_t member = gCastMgr.mResolveId(templateScene, cell.fMember);
        if (member != 0 && GetAssetName(member).mCompare(name) == 0) {
            out = {static_cast<int32_t>(cell.fX), static_cast<int32_t>(cell.fY), member};
            return true;
        }
    }
    return false;
}

tString PlaceholderText(const tString& name, const tString& placeholder)
{
    // For the scene "Bridge" this gives "t%Bridge" without a placeholder and "t%Side" with the
    // placeholder "Side".
    tString text("t%");
    text += placeholder.mLength() != 0 ? placeholder : name;
    return text;
}

}  // namespace

tVisObject* tUIStage::mShowInTemplate(const tString& name, const tString& placeholder, tObjBase* parent,
                                      uint32_t templateScene, const tPoint16& shift)
{
    const int32_t index = mResolveSceneName(name);
    if (index <= 0)
        return nullptr;
    const auto id = static_cast<uint32_t>(index);
    const tAsset* asset = gCastMgr.mGetCast(id);
    if (asset == nullptr || !asset->mIsGroupKind())
        return nullptr;
    uint32_t layout = templateScene;
    if (templateScene != 0) {
        // A template that is not in the cast gives no placement: the scene is still made, but
        // stays where mCreateObject put it.
        if (gCastMgr.mGetCast(templateScene) == nullptr)
            layout = 0;
        // A template given by the caller also serves as the parent when it is on the stage. The
        // resolution's template below only supplies positions, so there the scene goes to the
        // stage unless a parent was passed.
        if (parent == nullptr)
            parent = mFindObject(templateScene);
    } else {
        layout = mGetTemplateScene();
    }
    if (parent == nullptr)
        parent = this;
    auto* scene = dynamic_cast<tVisObject*>(mCreateObject(id, parent, 0, 0, -1));
    if (scene == nullptr)
        return nullptr;
    tPlacement place;
    const bool found = layout != 0 && FindPlacement(layout, PlaceholderText(name, placeholder), place);
    // Moves to the absolute position before adding the shift, so running it twice does not add the
    // shift twice.
    const auto moveThere = [&] {
        scene->mMoveTo(place.fX, place.fY);
        if (shift.fX != 0 || shift.fY != 0)
            scene->mOffset(shift.fX, shift.fY);
    };
    // Placed before the parent is fitted, so that the parent's bounds take in the scene at its
    // final place. The scene's own fit may move it, hence the second move below.
    if (found)
        moveThere();
    // The stage itself is not fitted to its children.
    if (parent != this)
        parent->mFitBoundsToChildren(false);
    scene->mFitBoundsToChildren(false);
    scene->mMarkShown();
    if (found)
        moveThere();
    return scene;
}

tVisObject* tUIStage::mShowSceneInTemplate(const tString& name, const tString& placeholder, tObjBase* parent,
                                           uint32_t templateScene)
{
    return mShowInTemplate(name, placeholder, parent, templateScene, tPoint16{});
}

tVisObject* tUIStage::mShowSceneInTemplateCentered(const tString& name, const tString& placeholder, tObjBase* parent,
                                                   uint32_t templateScene, int32_t designWidth, int32_t designHeight)
{
    int32_t width = 0, height = 0;
    mGetScreenSize(width, height);
    // On a 1024 by 768 screen an 800 by 600 design gives the shift (112, 84); at equal sizes it is
    // (0, 0) and the placement is the plain one.
    const tPoint16 shift{static_cast<int16_t>((width - designWidth) / 2),
                         static_cast<int16_t>((height - designHeight) / 2)};
    return mShowInTemplate(name, placeholder, parent, templateScene, shift);
}

bool tUIStage::mPlaceScene(const tString& name, const tString& placeholder, uint32_t templateScene)
{
    auto* scene = dynamic_cast<tVisObject*>(mSceneObject(name));
    if (scene == nullptr)
        return false;
    tPlacement place;
    // Without the placeholder the scene keeps its present position.
    if (!FindPlacement(templateScene, PlaceholderText(name, placeholder), place))
        return false;
    scene->mMoveTo(place.fX, place.fY);
    if (tObjBase* parent = scene->mGetParent(); parent != nullptr && parent != this)
        parent->mFitBoundsToChildren(false);
    return true;
}

void tUIStage::mPlaceSceneAtTemplate(const tString& name, const tString& placeholder)
{
    // Checked first because mGetTemplateScene throws when there is no template; a scene that is
    // not shown must not lead to that.
    if (mSceneObject(name) != nullptr)
        mPlaceScene(name, placeholder, mGetTemplateScene());
}

bool tUIStage::mMoveSceneToTemplate(const tString& name, uint32_t templateScene)
{
    // Here 0 is refused and does not stand for the resolution's template. The empty placeholder
    // selects the one named after the scene.
    return templateScene != 0 && mPlaceScene(name, "", templateScene);
}

bool tUIStage::mGetTemplateRect(const tString& placeholder, tRect16& rect, uint32_t templateScene)
{
    tPlacement place;
    if (!FindPlacement(templateScene != 0 ? templateScene : mGetTemplateScene(), placeholder, place))
        return false;
    // A member without bounds keeps a size of 0, so the result is an empty rectangle at the cell's
    // position.
    int32_t width = 0, height = 0;
    if (const auto* bound = dynamic_cast<const tBoundAsset*>(gCastMgr.mGetCast(place.fMember))) {
        width = bound->fWidth;
        height = bound->fHeight;
    }
    // A cell at (40, 30) whose member measures 100 by 50 gives the edges 40, 30, 140 and 80.
    SetRect16(rect, place.fX, place.fY, place.fX + width, place.fY + height);
    return true;
}
