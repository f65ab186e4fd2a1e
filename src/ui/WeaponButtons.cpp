/*
 * Shows a weapon status record as a button. A notification leads to mReadStat, which takes a
 * bounded copy of the record and hands its fields to the setters; these keep the values that
 * drawing later works from. The label given to mSetPicture names the charged picture, and
 * mOnCharged loads it again when the state crosses a threshold. tWeaponButton draws a bar for each
 * barrel, tA3WeaponButton draws a single bar and passes arc and groups on to partner buttons, and
 * tFlashWeaponButton adds flashing to tWeaponButton.
 */
#include "ui/WeaponButtons.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Sprite/UISprite.h"
#include "Vantor/UI/Surface/Surface.h"
#include "ui/BattleButtons.h"
#include "ui/PushButtons.h"
#include "ui/ShipPanelActions.h"
#include "ui/SiblingSearch.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by the barrel count, so entry 0 is the picture for no barrels.
constexpr std::array<const char*, tWeaponButtonBase::kMaxCount + 1> kCountTemplates = {
    "NO_WEAPON", "SINGLE_WEAPON", "DUAL_WEAPON", "TRIPLE_WEAPON", "QUAD_WEAPON"};
constexpr int32_t kMaxWeaponType = 40;
// A smaller full charge counts as none, which keeps mChargeBars and mBarWidth from dividing by
// zero.
constexpr float kSmallestFullCharge = 0.0001f;

// Turns NaN and the infinities into 0. A stored NaN would never equal itself, so the setters would
// see a change at every call, and converting one to a pixel width is undefined.
float Finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

// The picture of the template's frame: a value button's normal sprite of that index, or
// the named image itself for frame 0; 0 when there is none.
uint32_t TemplateFrame(const char* name, int32_t frame)
{
    const uint32_t id = FindTemplateItem(tString(name));
    if (id == 0 || frame < 0)
        return 0;
    if (const auto* asset = dynamic_cast<const tValueBtnAsset*>(gCastMgr.mGetCast(id))) {
        const std::vector<uint32_t>& normal = asset->fSprites.fNormal;
        return static_cast<size_t>(frame) < normal.size() ? normal[static_cast<size_t>(frame)] : 0;
    }
    return frame == 0 ? id : 0;
}

const uint8_t* SpriteBytes(uint32_t id)
{
    // Picture id 0 means no picture and gives null, so callers test the pointer before drawing.
    return id != 0 ? static_cast<const uint8_t*>(gCastMgr.mFindItemData(id)) : nullptr;
}

// The sprite's rectangle with its hot spot at the point.
tRect16 PlacedRect(const uint8_t* sprite, tPoint16 at)
{
    // A 20 by 10 sprite with its hot spot at (5, 3), placed at (100, 50), covers 95 to 115 across
    // and 47 to 57 down.
    const tUISpriteHeader h = tUISpriteHeader::Read(sprite);
    return MakeRect16(at.fX - h.fHotX, at.fY - h.fHotY, at.fX - h.fHotX + h.fWidth, at.fY - h.fHotY + h.fHeight);
}

// An empty rectangle adds nothing; otherwise its corner would stretch the result towards a place
// where nothing is drawn.
tRect16 UnionRect(tRect16 a, const tRect16& b)
{
    if (Rect16Empty(a))
        return b;
    if (!Rect16Empty(b))
        UnionRect16(a, b);
    return a;
}

}  // namespace

tWeaponStat SafeWeaponStat(const tWeaponStat& record)
{
    tWeaponStat safe = record;
    for (float& charge : safe.fBarrelCharge)
        charge = Finite(charge);
    safe.fFullCharge = Finite(safe.fFullCharge);
    safe.fChargeFraction = Finite(safe.fChargeFraction);
    // tWeaponButton::mReadStat indexes the charges up to this count, so it has to be bounded
    // before that loop.
    safe.fBarrelCount = std::clamp(safe.fBarrelCount, 0, tWeaponButtonBase::kMaxCount);
    // Type -1 is what mSetState takes as no weapon, and it blanks the button.
    if (safe.fWeaponType < 0 || safe.fWeaponType > kMaxWeaponType)
        safe.fWeaponType = -1;
    return safe;
}

// tWeaponButtonBase.

const char* tWeaponButtonBase::CountTemplate(int32_t index)
{
    return index >= 0 && index <= kMaxCount ? kCountTemplates[static_cast<size_t>(index)] : nullptr;
}

// tA3WeaponButton keeps its single charge at index 0, while the bars of tWeaponButton use 1 up to
// the count. An index out of range reads as 0.
float tWeaponButtonBase::mGetBarrelCharge(int32_t index) const
{
    return index >= 0 && index <= kMaxCount ? fBarrelCharge[static_cast<size_t>(index)] : 0.0f;
}

// The value also steers mChargeBars: 1 shows no bars, and 2 counts only whole charged barrels.
void tWeaponButtonBase::mSetDisplayValue(int32_t value)
{
    fValue = value;
    mGetSprites().mApply(*this);
}

void tWeaponButtonBase::mSetSystem(tUIShipSystem* system)
{
    fSystem = system;
    // Without a system this is false, and tWeaponButton then draws neither border nor highlight.
    fWeapon = system != nullptr && system->mGetReadings().fWeapon;
}

void tWeaponButtonBase::mTakeLabel(const tString& text)
{
    char label[kLabelChars + 1] = {};
    text.mCopyChars(label, static_cast<int32_t>(sizeof label));
    fLabel = label;
}

void tWeaponButtonBase::mSetCount(int32_t count)
{
    if (count == fCountIndex || count < 0 || count > kMaxCount)
        return;
    fCountIndex = count;
    // Before a charged picture is loaded only the index is kept; mSetPicture looks up the count
    // picture from it later.
    if (fChargedPicture != 0)
        fCountPicture = TemplateFrame(CountTemplate(count), 0);
}

void tWeaponButtonBase::mSetBarrelCharge(int32_t index, float charge)
{
    // Made finite before the comparison, so a repeated NaN counts as an unchanged 0.
    charge = Finite(charge);
    if (index < 0 || index > kMaxCount || fBarrelCharge[static_cast<size_t>(index)] == charge)
        return;
    fBarrelCharge[static_cast<size_t>(index)] = charge;
    mInvalidate();
}

void tWeaponButtonBase::mSetChargeFraction(float fraction)
{
    fraction = Finite(fraction);
    if (fraction != fChargeFraction) {
        fChargeFraction = fraction;
        mInvalidate();
    }
    // Runs even for an unchanged fraction, because mBlankByFraction depends on fBlank as well and
    // has to alternate from call to call.
    if (fMode == 1)
        mBlankByFraction();
}

// Makes a nearly charged button blink. Above 0.8 a shown button is hidden and a hidden one is
// shown again, so repeated calls with 0.9 alternate. At exactly 1.0 it stays hidden, and at 0.8 or
// below it is shown.
void tWeaponButtonBase::mBlankByFraction()
{
    if ((fChargeFraction > 0.8f && fBlank == 0) || fChargeFraction == 1.0f) {
        fBlank = 1;
        mHide();
        tVariableBtn::mSetState(kBlankState);
    } else {
        mSetBlank(0);
        tVariableBtn::mSetState(0);
    }
}

void tWeaponButtonBase::mSetFullCharge(float full)
{
    full = Finite(full);
    if (full == fFullCharge)
        return;
    fFullCharge = full;
    mInvalidate();
}

void tWeaponButtonBase::mSetHighlight(uint8_t highlight)
{
    const bool changed = highlight != fHighlight;
    fHighlight = highlight;
    if (changed && fHighlightPicture != 0)
        mInvalidate();
}

// Blanks the button for a state above 7 or for no weapon type, and otherwise reloads the picture
// when the state falls past a threshold of the weapon's type. An unchanged state is skipped,
// except in mode 1 and on the first update, which must run even if the state equals the initial
// one.
void tWeaponButtonBase::mSetState(int32_t state)
{
    if (state == fState && fMode != 1 && fFirstUpdate == 0)
        return;
    fFirstUpdate = 0;
    const int32_t before = fState;
    fState = state;
    if (state > 7 || fWeaponType == -1) {
        mSetBlank(1);
    } else {
        mSetBlank(0);
        bool ready = false;
        // A beam passes two thresholds: 7 to 5 reloads by the first test, 5 to 4 by the second,
        // and 6 to 5 does nothing. The plasma test also reacts to leaving 7, and other types only
        // to coming from above 7.
        if (IsBeamType(fWeaponType))
            ready = (before > 6 && state < 7) || (before > 4 && state < 5);
        else if (IsPlasmaType(fWeaponType))
            ready = before > 7 || (before == 7 && state < 7);
        else
            ready = before > 7;
        if (ready)
            mOnCharged();
    }
    mInvalidate();
}

// Loads the picture that fits the current state from the label. An empty label or a state too high
// for the type blanks and disables the button instead.
void tWeaponButtonBase::mOnCharged()
{
    const bool ready = IsBeamType(fWeaponType) ? fState < 7 : fState < 8;
    if (!ready || fLabel.empty()) {
        fBlank = 1;
        mSetDisabled(1);
        return;
    }
    std::string name = fLabel.substr(0, kPictureChars);
    // In the middle range, states 5 and 6 for a beam and 7 for plasma, the picture name is the
    // label without its last two characters: "ABCD01" becomes "ABCD". A beam going from 7 to 5
    // loads the short name, and then the full one at 4.
    if (((IsBeamType(fWeaponType) && fState > 4) || (IsPlasmaType(fWeaponType) && fState > 6)) && name.size() >= 2)
        name.resize(name.size() - 2);
    const tRect16 before = fBounds;
    // Blanking and bounds are saved because taking the template may replace them. Afterwards
    // fBlank is put back, and the bounds grow to cover the old and the new picture so that both
    // get redrawn.
    const uint8_t blank = fBlank;
    if (!mTakeTemplate(tString(name.c_str())))
        return;
    fBlank = blank;
    const std::vector<uint32_t>& normal = mGetSprites().mGetLists().fNormal;
    // The first normal sprite is the charged picture; mDrawStatus uses the second for uncharged
    // bars.
    fChargedPicture = normal.empty() ? 0 : normal.front();
    if (const uint8_t* sprite = SpriteBytes(fChargedPicture)) {
        const tUISpriteHeader h = tUISpriteHeader::Read(sprite);
        fChargedWidth = static_cast<float>(h.fWidth);
        fChargedHeight = static_cast<float>(h.fHeight);
    }
    fBounds = UnionRect(fBounds, before);
    mInvalidate();
}

void tWeaponButtonBase::mSetPicture(const tString* name)
{
    // A null name empties the label, which makes mOnCharged blank and disable the button.
    mTakeLabel(name != nullptr ? *name : tString());
    mOnCharged();
    if (name == nullptr)
        return;
    // A negative count index, as before any count is known, falls back to the picture for no
    // barrels.
    fCountPicture = TemplateFrame(CountTemplate(std::max(fCountIndex, 0)), 0);
    if (const uint8_t* sprite = SpriteBytes(fCountPicture))
        fBounds = UnionRect(fBounds, PlacedRect(sprite, fPosition));
    mInvalidate();
}

// tWeaponButton.

tWeaponButton::tWeaponButton()
{
    // Frame 0 of the border template marks a selected weapon, frame 1 a highlighted one.
    fBorderPicture = TemplateFrame(kBorderTemplate, 0);
    fHighlightPicture = TemplateFrame(kBorderTemplate, 1);
    fFullCharge = 1.0f;
}

void tWeaponButtonBase::mBlankWhenCharged()
{
    if (fMode != 1)
        return;
    if (fChargeFraction > 0.8f || fChargeFraction == 1.0f) {
        fBlank = 1;
        mHide();
    } else {
        mSetBlank(0);
    }
}

void tWeaponButton::mSetPicture(const tString* name)
{
    tWeaponButtonBase::mSetPicture(name);
    mBlankWhenCharged();
}

// A blanked button stores the flag without telling its group or asking for a redraw.
void tWeaponButton::mSetFlag(uint8_t selected)
{
    if (selected != fSelected && fBlank == 0) {
        if (auto* group = dynamic_cast<tControl*>(mGetParent()))
            group->mUpdateState();
        mInvalidate();
    }
    fSelected = selected;
}

void tWeaponButton::mSetArc(int32_t arc)
{
    if (arc == fArc)
        return;
    fArc = arc;
    // The arc code is itself the frame number. Codes outside 3 to 45, such as 0, leave no arc
    // picture.
    fArcPicture = arc >= 3 && arc <= 45 ? TemplateFrame(kArcTemplate, arc) : 0;
    mInvalidate();
}

void tWeaponButton::mOnNotify(int32_t code)
{
    switch (code) {
    case tNotifier::kAttached:
        mSetDisabled(0);
        // Reads the record at once, so the button does not wait for the next change to show it.
        mReadStat();
        break;
    case tNotifier::kDetached:
        mSetDisabled(1);
        break;
    case tNotifier::kChanged:
        mReadStat();
        break;
    default:
        break;
    }
}

void tWeaponButton::mReadStat()
{
    const auto* value = dynamic_cast<const tValueWeaponStat*>(mGetNotifier());
    if (value == nullptr) {
        // A bound value of another kind is handled the way a plain variable button does.
        tVariableBtn::mOnNotify(tNotifier::kChanged);
        return;
    }
    const tWeaponStat stat = SafeWeaponStat(value->Get());
    int32_t state = stat.fState;
    // The state for mode 1 is chosen before the setters run. mSetChargeFraction calls
    // mBlankByFraction, which may switch the blanking the other way, and mSetState then applies
    // the choice made here, so it must stay after it.
    if (fMode == 1) {
        if ((stat.fChargeFraction > 0.8f && fBlank == 0) || stat.fChargeFraction == 1.0f) {
            fBlank = 1;
            state = kBlankState;
        } else {
            fBlank = 0;
            state = 0;
        }
    }
    // The type comes before the state because mSetState picks its thresholds by type.
    mSetWeaponType(stat.fWeaponType);
    mSetFlag(stat.fSelected);
    mSetHighlight(stat.fHighlight);
    mSetDisplayValue(stat.fDisplayMode);
    mSetCount(stat.fBarrelCount);
    // The end is included: a count of 2 copies entries 0, 1 and 2, of which the bars use 1 and 2.
    for (int32_t i = 0; i <= stat.fBarrelCount; ++i)
        mSetBarrelCharge(i, stat.fBarrelCharge[static_cast<size_t>(i)]);
    mSetChargeFraction(stat.fChargeFraction);
    mSetFullCharge(stat.fFullCharge);
    mSetArc(stat.fFiringArc);
    mSetState(state);
    mInvalidate();
}

std::vector<tChargeBar> tWeaponButton::mChargeBars() const
{
    std::vector<tChargeBar> bars;
    const int32_t count = fCountIndex;
    // The negated comparison rejects a NaN fraction as well as zero and negative ones.
    if (fChargedPicture == 0 || fValue == 1 || !(fChargeFraction > 0.0f) || count <= 0 || count > kMaxCount)
        return bars;
    const float scaled = static_cast<float>(count) * std::min(fChargeFraction, 1.0f);
    // With 4 barrels and a fraction of 0.7 the scaled count is 2.8. That rounds to 3 charged bars,
    // but value 2 cuts it to 2.
    const int32_t whole = fValue == 2 ? static_cast<int32_t>(scaled) : static_cast<int32_t>(std::floor(scaled + 0.5f));
    const int32_t height = Rect16Height(fBounds);
    // Rounded to the nearest pixel: a height of 30 with 4 barrels gives bands of 8.
    const int32_t band = (height + count / 2) / count;
    const float ratio = fFullCharge < kSmallestFullCharge ? 0.0f : 1.0f / fFullCharge;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t top = fBounds.fTop + (i - 1) * band;
        tChargeBar bar{MakeRect16(fBounds.fLeft, top, fBounds.fRight, top + band)};
        if (i <= whole) {
            // A charge of 2 against a full charge of 4 gives 0.5, which is 20 pixels of a picture
            // 40 wide. Clamping keeps an overcharged barrel at the full width.
            const float part = std::clamp(Finite(fBarrelCharge[static_cast<size_t>(i)] * ratio), 0.0f, 1.0f);
            bar.fCharged = true;
            bar.fWidth = static_cast<int32_t>(part * fChargedWidth);
        } else if (i == whole + 1 && fValue == 2) {
            // For value 2 the barrel still charging gets no bar at all: in the example of 2.8,
            // bars 1 and 2 are charged, 3 is left out and 4 is drawn empty.
            continue;
        }
        bars.push_back(bar);
    }
    return bars;
}

void tWeaponButton::mDrawStatus(const tRect16* clip)
{
    if (fStage == nullptr || fSurface == nullptr)
        return;
    const tRect16 area = DrawArea(*this, clip);
    if (const uint8_t* count = SpriteBytes(fCountPicture))
        fSurface->mDrawSprite(count, fPosition.fX, fPosition.fY, &area, 0, 1);
    const std::vector<uint32_t>& normal = mGetSprites().mGetLists().fNormal;
    const uint8_t* empty = normal.size() > 1 ? SpriteBytes(normal[1]) : nullptr;
    for (const tChargeBar& bar : mChargeBars()) {
        tRect16 cut = bar.fBand;
        const uint8_t* picture = empty;
        if (bar.fCharged) {
            // The bar is a cut of the picture, not a scaled copy. The picture is drawn at the
            // button's position each time and the cut moves, so each band shows its own slice.
            cut.fRight = static_cast<int16_t>(std::min<int32_t>(cut.fRight, cut.fLeft + bar.fWidth));
            picture = SpriteBytes(fChargedPicture);
        }
        cut = IntersectRect16(cut, area);
        if (picture != nullptr && !Rect16Empty(cut))
            fSurface->mDrawSprite(picture, fPosition.fX, fPosition.fY, &cut, 0, 1);
    }
    // Arc, border and highlight belong to mode 0; the last two also need a system with a weapon.
    if (fMode != 0)
        return;
    if (const uint8_t* arc = SpriteBytes(fArcPicture))
        fSurface->mDrawSprite(arc, fPosition.fX, fPosition.fY, &area, 0, 1);
    if (!fWeapon)
        return;
    if (fSelected != 0)
        if (const uint8_t* border = SpriteBytes(fBorderPicture))
            fSurface->mDrawSprite(border, fPosition.fX, fPosition.fY, &area, 0, 1);
    if (fHighlight != 0)
        if (const uint8_t* light = SpriteBytes(fHighlightPicture))
            fSurface->mDrawSprite(light, fPosition.fX, fPosition.fY, &area, 0, 1);
}

void tWeaponButton::mDraw(const tRect16* clip)
{
    if (fBlank != 0) {
        mHide();
        tObjBase::mDraw(clip);
        return;
    }
    tValueBtn::mDraw(clip);
    mDrawStatus(clip);
}

// tA3WeaponButton.

void tA3WeaponButton::mLoadFromAsset(int32_t assetId)
{
    tSystemButton::mLoadFromAsset(assetId);
    char name[16] = {};
    if (assetId > 0)
        GetAssetName(static_cast<uint32_t>(assetId)).mCopyChars(name, static_cast<int32_t>(sizeof name));
    const std::string own = name;
    // The id is what follows the first five characters of the asset name, up to kIdChars
    // characters. A shorter name gives an empty id.
    fId = own.size() > 5 ? own.substr(5, kIdChars) : std::string();
}

void tA3WeaponButton::mSetSystem(tUIShipSystem* system)
{
    tWeaponButtonBase::mSetSystem(system);
    if (!fPartnersFound)
        mFindPartners();
}

// Looks up the buttons that share this one's id: with id "07" they are "Arc07", "Defense07" and
// "Group1Wp07" onwards. Panel 0 is the defense one, so the panel index equals the group number.
void tA3WeaponButton::mFindPartners()
{
    // Set whatever the search finds, so it runs once and a missing partner stays null.
    fPartnersFound = true;
    const auto find = [this](const std::string& prefix) {
        return FindSiblingByName(*this, tString((prefix + fId).c_str()));
    };
    fArcButton = dynamic_cast<tArcButton*>(find("Arc"));
    fPanels[0] = dynamic_cast<tA3WpPnlBtn*>(find("Defense"));
    for (int32_t group = 1; group < static_cast<int32_t>(fPanels.size()); ++group)
        fPanels[static_cast<size_t>(group)] = dynamic_cast<tA3WpPnlBtn*>(find("Group" + std::to_string(group) + "Wp"));
    for (size_t index = 0; index < fPanels.size(); ++index)
        if (fPanels[index] != nullptr)
            fPanels[index]->mSetup(static_cast<int32_t>(index), this);
    // An arc that arrived before the search was only stored by mSetArc, so it is handed over here.
    if (fArcButton != nullptr && fArc != -1)
        fArcButton->mSetUp(fArc, tString(tWeaponButton::kArcTemplate));
}

tA3WpPnlBtn* tA3WeaponButton::mGetPanel(int32_t index) const
{
    return index >= 0 && index < static_cast<int32_t>(fPanels.size()) ? fPanels[static_cast<size_t>(index)] : nullptr;
}

int32_t tA3WeaponButton::mGetGroupValue(int32_t index) const
{
    return index >= 0 && index < kGroupValues ? fGroupValues[static_cast<size_t>(index)] : 0;
}

void tA3WeaponButton::mSetArc(int32_t arc)
{
    if (arc == fArc)
        return;
    fArc = arc;
    if (fArcButton == nullptr)
        return;
    if (arc == -1)
        fArcButton->mSetBlank(1);
    else
        fArcButton->mSetUp(arc, tString(tWeaponButton::kArcTemplate));
}

void tA3WeaponButton::mSetGroupValue(int32_t index, int32_t value)
{
    if (index < 0 || index >= kGroupValues)
        return;
    // Kept even when there is no panel for the group, so mGetGroupValue still answers.
    fGroupValues[static_cast<size_t>(index)] = value;
    if (tA3WpPnlBtn* panel = mGetPanel(index))
        panel->mSetState(value);
}

void tA3WeaponButton::mPanelAction(int32_t index)
{
    PanelWeaponAction(fSystem, index);
}

void tA3WeaponButton::mSetPicture(const tString* name)
{
    tWeaponButtonBase::mSetPicture(name);
    mBlankWhenCharged();
}

void tA3WeaponButton::mOnNotify(int32_t code)
{
    switch (code) {
    case tNotifier::kAttached:
        mSetDisabled(0);
        mReadStat();
        break;
    case tNotifier::kDetached:
        mSetDisabled(1);
        break;
    case tNotifier::kChanged:
        mReadStat();
        break;
    default:
        break;
    }
}

void tA3WeaponButton::mReadStat()
{
    const auto* value = dynamic_cast<const tValueWeaponStat*>(mGetNotifier());
    if (value == nullptr) {
        tVariableBtn::mOnNotify(tNotifier::kChanged);
        return;
    }
    const tWeaponStat stat = SafeWeaponStat(value->Get());
    mSetState(stat.fState);
    mSetDisplayValue(stat.fDisplayMode);
    // This button has one bar, so the charges of the other barrels are not read.
    mSetBarrelCharge(0, stat.fBarrelCharge[0]);
    mSetChargeFraction(stat.fChargeFraction);
    mSetFullCharge(stat.fFullCharge);
    mSetCount(stat.fBarrelCount);
    mSetArc(stat.fA3ArcCode);
    for (int32_t i = 0; i < kGroupValues; ++i)
        mSetGroupValue(i, stat.fGroups[static_cast<size_t>(i)]);
}

// A charge of 1.5 against 3 gives half the picture's width. Without a charged picture or a usable
// full charge the width is 0 and no bar is drawn.
int32_t tA3WeaponButton::mBarWidth() const
{
    if (fChargedPicture == 0 || fFullCharge < kSmallestFullCharge)
        return 0;
    const float part = std::clamp(Finite(fBarrelCharge[0] / fFullCharge), 0.0f, 1.0f);
    return static_cast<int32_t>(part * fChargedWidth);
}

void tA3WeaponButton::mDraw(const tRect16* clip)
{
    if (fBlank != 0) {
        mHide();
        return;
    }
    tValueBtn::mDraw(clip);
    if (fStage == nullptr || fSurface == nullptr)
        return;
    const tRect16 area = DrawArea(*this, clip);
    if (const uint8_t* count = SpriteBytes(fCountPicture))
        fSurface->mDrawSprite(count, fPosition.fX, fPosition.fY, &area, 0, 1);
    const uint8_t* charged = SpriteBytes(fChargedPicture);
    tRect16 bar = fBounds;
    // Cuts the charged picture on the right, at the bar's width or the button's edge, whichever
    // comes first.
    bar.fRight = static_cast<int16_t>(std::min<int32_t>(bar.fRight, bar.fLeft + mBarWidth()));
    bar = IntersectRect16(bar, area);
    if (charged != nullptr && !Rect16Empty(bar))
        fSurface->mDrawSprite(charged, fPosition.fX, fPosition.fY, &bar, 0, 1);
}

// tFlashWeaponButton.

void tFlashWeaponButton::mTick()
{
    tWeaponButton::mTick();
    ShowFlashPicture(*this, *this, fValue);
}

void tFlashWeaponButton::mPress(tPoint16 point)
{
    // A press ends the flashing before the weapon button handles it.
    mSetFlashing(0);
    tWeaponButton::mPress(point);
}

void tFlashWeaponButton::mDraw(const tRect16* clip)
{
    if (fBlank != 0) {
        // Any other nonzero blank value skips drawing without hiding the button.
        if (fBlank == 1)
            mHide();
        return;
    }
    if (fStage == nullptr)
        return;
    if (fFlashing == 0) {
        tWeaponButton::mDraw(clip);
        return;
    }
    // The button's own picture goes first and the status pictures on top, the same order as in
    // tWeaponButton::mDraw.
    tValueBtn::mDraw(clip);
    mDrawStatus(clip);
}
