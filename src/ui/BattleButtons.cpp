/*
 * Finds value-button templates by name, gives their pictures to the arc and weapon-panel buttons,
 * and drives the cloak and fire buttons. A lookup goes through FindTemplateItem and
 * FindValueBtnTemplate to TakeTemplatePictures, which hands over the sprites but leaves mApply to
 * its caller. The cloak and fire buttons catch up with outside state on each tick.
 */
#include "ui/BattleButtons.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "ui/UIStage.h"
#include "ui/WidgetServices.h"

#include <array>

namespace {

// Indexed by panel, 0 to 4. An entry left out would be null, and mSetup would then take no
// picture.
constexpr std::array<const char*, tA3WpPnlBtn::kPanelCount> kPanelTemplates = {
    "A3_WEAP_DEFEND", "A3_WEAPGROUP1", "A3_WEAPGROUP2", "A3_WEAPGROUP3", "A3_WEAPGROUP4"};

}  // namespace

uint32_t FindTemplateItem(const tString& name)
{
    if (tUIStage* stage = GetGameUIStage()) {
        const int32_t index = stage->mResolveSceneName(name);
        return index > 0 ? static_cast<uint32_t>(index) : 0;
    }
    return gCastMgr.mFindByName(name);
}

const tValueBtnAsset* FindValueBtnTemplate(const tString& name, uint32_t& id)
{
    // A name that belongs to another kind of asset gives null but leaves id set, so callers test
    // the pointer.
    id = FindTemplateItem(name);
    return id != 0 ? dynamic_cast<const tValueBtnAsset*>(gCastMgr.mGetCast(id)) : nullptr;
}

void TakeTemplatePictures(tVarImageBtn& button, const tValueBtnAsset& asset)
{
    button.mSetDisabled(0);
    button.mSetMaxValue(static_cast<int16_t>(asset.fLargestValue));
    button.mGetSprites().mSetLists(asset.fSprites);
    button.mGetSprites().mHold(button);
}

bool tVarImageBtn::mTakeTemplate(const tString& name)
{
    uint32_t id = 0;
    const tValueBtnAsset* asset = FindValueBtnTemplate(name, id);
    if (asset == nullptr)
        return false;
    mSetAssetId(static_cast<int32_t>(id));
    fBlank = 0;
    TakeTemplatePictures(*this, *asset);
    mGetSprites().mApply(*this);
    return true;
}

// Cloak.

void tCloakButton::mLoadFromAsset(int32_t assetId)
{
    const auto* asset = dynamic_cast<const tValueBtnAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr)
        return;
    tValueBtn::mLoadFromAsset(assetId);
    if (asset->fLabel.fText.mLength() == 0)
        return;
    DropLoadedLabel(*this);
    fLabels.mCreateFromTable(LabelColour(asset->fLabel), LabelFontWord(asset->fLabel), asset->fLabel.fText,
                             static_cast<int32_t>(asset->fSprites.fNormal.size()));
}

void tCloakButton::mDraw(const tRect16* clip)
{
    tValueBtn::mDraw(clip);
    if (fStage != nullptr)
        fLabels.mDrawLabel(fSurface, DrawArea(*this, clip), fBounds, fValue);
}

void tCloakButton::mTick()
{
    tValueBtn::mTick();
    // The flashing byte is shared: setting it through one cloak button makes the others follow
    // here on their next tick.
    if (fFlashing != CloakFlashing())
        mSetFlashing(CloakFlashing());
    ShowFlashPicture(*this, *this, fValue);
}

void tCloakButton::mSetFlashing(uint8_t flashing)
{
    CloakFlashing() = flashing;
    tFlasher::mSetFlashing(flashing);
}

void tCloakButton::mPress(tPoint16)
{
    // A press stops the flashing and asks for the opposite cloak state: value 0 asks for on, 1 for
    // off, and other values ask for nothing.
    CloakFlashing() = 0;
    mSetFlashing(0);
    // The state follows the cloak's status value: the press only asks.
    if (fValue == 0 || fValue == 1)
        WidgetSetPlayerCloak(fValue == 0);
}

// Arc.

void tArcButton::mSetUp(int32_t state, const tString& templateName)
{
    uint32_t id = 0;
    const tValueBtnAsset* asset = FindValueBtnTemplate(templateName, id);
    if (asset == nullptr)
        return;
    TakeTemplatePictures(*this, *asset);
    // The state is set before mApply so that the picture shown is the new state's. Without a
    // template the state stays as it was.
    SetCommand(state);
    mGetSprites().mApply(*this);
    mSetBlank(0);
}

// Weapon panel.

const char* tA3WpPnlBtn::TemplateName(int32_t index)
{
    return index >= 0 && index < kPanelCount ? kPanelTemplates[static_cast<size_t>(index)] : nullptr;
}

void tA3WpPnlBtn::mSetup(int32_t index, tWeaponPanelOwner* owner)
{
    // Index and owner are kept even when no template is found. The owner is a plain pointer, so it
    // must stay valid as long as the button can be pressed.
    fIndex = index;
    fOwner = owner;
    const char* name = TemplateName(index);
    uint32_t id = 0;
    const tValueBtnAsset* asset = name != nullptr ? FindValueBtnTemplate(tString(name), id) : nullptr;
    if (asset == nullptr)
        return;
    mSetAssetId(static_cast<int32_t>(id));
    TakeTemplatePictures(*this, *asset);
    mGetSprites().mApply(*this);
    mSetBlank(0);
}

void tA3WpPnlBtn::mPress(tPoint16)
{
    if (fOwner != nullptr && fBlank == 0)
        fOwner->mPanelAction(fIndex);
}

// Fire.

void tVQXFireButton::mTick()
{
    tVQXPushBtn::mTick();
    // Any nonzero answer counts as 1, so a change from one nonzero value to another causes no
    // redraw.
    const int32_t wanted = mIsFireEnabled() != 0 ? 1 : 0;
    if (fValue != wanted) {
        fValue = wanted;
        mGetSprites().mApply(*this);
        mInvalidate();
    }
}
