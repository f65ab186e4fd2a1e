/*
 * Turns raw key and mouse events into battle commands by overwriting fields of the event itself.
 * Both filters first check that the battle runs, then let the current sub-state take the event,
 * and only then translate it. The mouse mode decides what a click becomes, and most placement
 * clicks drop the mode back to 0.
 */
#include "battle/screen/TacticalInputFilter.h"

#include "battle/screen/BattleKeyBindings.h"

namespace {

// The mode a value stands for: one outside 0 to 4 acts as 0.
int32_t EffectiveMode(int32_t mode)
{
    return mode >= 0 && mode <= 4 ? mode : 0;
}

}  // namespace

void tTacticalInputFilter::mFilterKey(tGameEvent& event)
{
    if (event.fType != tGameEvent::kKeyDown || !fState.IsBattleRunning() || !fState.HasCurrentSubState())
        return;
    if (fState.SubStateHandlesKey(event))
        return;
    // The map is dereferenced just below, so loading must come first.
    if (GetBattleKeyMap() == nullptr)
        LoadKeyBindings();
    // The key map leaves a binding's parameter in the key word; the command handlers
    // read it from the first data word.
    if (GetBattleKeyMap()->mTranslate(event))
        event.fData[0] = static_cast<uint32_t>(event.fKey);
}

void tTacticalInputFilter::mBackToModeZero()
{
    fMouseMode = 0;
    fState.ShowStandardCursor();
}

bool tTacticalInputFilter::mCheckTransportCursor(const tGameEvent& event)
{
    const double now = fState.NowMicroseconds();
    // Between checks the cursor stays as it is and true lets clicks through. A check at 1,000,000
    // sets the next limit to 1,050,000, and a call at exactly that time still skips.
    if (!(now > fNextCursorCheck))
        return true;
    fNextCursorCheck = now + kCursorCheckMicroseconds;
    if (!fState.HasPlayerShip())
        return false;
    const std::optional<tVector3> point = fState.ScreenToBattlePlane(event.fX, event.fY);
    if (!point) {
        fState.ShowNamedCursor("transOK");
        return true;
    }
    // A distance of exactly 50 still reaches. The result only picks the cursor; the click is
    // converted either way.
    const bool reaches = fState.SurfaceDistanceToPoint(*point) <= kTransportReach && fState.IsTransporterReady();
    fState.ShowNamedCursor(reaches ? "transOK" : "transNA");
    return true;
}

void tTacticalInputFilter::mFilterMouse(tGameEvent& event)
{
    if (!fState.IsBattleRunning() || !fState.HasCurrentSubState())
        return;
    if (fState.SubStateHandlesMouse(event))
        return;
    const int32_t mode = EffectiveMode(fMouseMode);
    // Outside the view a left press only cancels the mode; the event keeps its type.
    if (!fState.GetViewRect().mContains(event.fX, event.fY)) {
        if (event.fType == kLeftDown && mode != 0)
            mBackToModeZero();
        return;
    }
    switch (mode) {
    case 0:
        if (event.fType == kLeftDown) {
            // Control is tested first, so it wins when Shift is held too.
            if ((event.fModifiers & tGameEvent::kControl) != 0)
                event.fType = kControlClick;
            else if ((event.fModifiers & tGameEvent::kShift) != 0)
                event.fType = kMoveToPoint;
            else
                event.fType = kSteerToPoint;
        } else if (event.fType == kRightDown) {
            event.fType = kClickOnShip;
        }
        return;
    case 1:
        if (!mCheckTransportCursor(event))
            return;
        if (event.fType == kLeftDown) {
            event.fType = kTransportToPoint;
            if ((event.fModifiers & tGameEvent::kShift) == 0) {
                mBackToModeZero();
            } else {
                // A further placement while more than one item is left.
                const std::optional<int32_t> items = fState.WeaponsOfficerItemCount();
                // With Shift held, a count of 2 keeps mode 1 and a count of 1 ends it; without a
                // count the mode stays.
                if (items && *items <= 1)
                    mBackToModeZero();
            }
        } else if (event.fType == kRightDown) {
            mBackToModeZero();
        }
        return;
    default:
        if (event.fType == kLeftDown) {
            // EffectiveMode leaves only 2, 3 and 4 for this branch, so the last choice means 4.
            event.fType = mode == 2 ? kModeTwoClick : mode == 3 ? kModeThreeClick : kModeFourClick;
            mBackToModeZero();
        }
        return;
    }
}
