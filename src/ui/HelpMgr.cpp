/*
 * Splits the work of a tip between input and time: mHandleEvent records the pointer and starts or
 * cancels a hover, and mTick later turns a hover that has lasted long enough into a tip and takes
 * it down again. The two meet in three optional tick times. mHideTip sets fRecentlyHidden, which
 * shortens the next wait, so callers that want the full wait back must reset it after hiding, not
 * before.
 */
#include "ui/HelpMgr.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Stage/Stage.h"
#include "platform/Clock.h"
#include "ui/HelpWindow.h"
#include "ui/QuickTips.h"
#include "ui/WidgetServices.h"

#include <cstring>

namespace {

constexpr int32_t kMaxNameLength = 259;

bool IsRaceInitial(char16_t c)
{
    // strchr also finds the terminating zero, and it narrows its argument to a char, so U+0156
    // would pass for 'V' (0x56); the first two tests keep both out.
    return c != 0 && c < 128 && std::strchr(tHelpMgr_VQX::kRaceInitials, c) != nullptr;
}

tString Tail(const tString& name, int32_t start)
{
    return name.mSubString(start, name.mLength() - start);
}

bool Elapsed(uint32_t now, uint32_t since, uint32_t millis)
{
    // Holds across the wrap: since 4294967246 and now 50 give a difference of 100.
    return now - since >= millis;
}

}  // namespace

uint32_t tHelpMgr_VQX::mNow() const
{
    return fTicks ? fTicks() : nPlatform::TickMillis();
}

// "VV_Engine" and "V#Engine" both give "Engine". "VS_Engine" stays whole because its two letters
// differ, and so does a bare "VV_", which has nothing after the prefix.
std::optional<tString> tHelpMgr_VQX::HelpKey(const tString& name)
{
    if (name.mLength() == 0)
        return std::nullopt;
    const int32_t n = name.mLength();
    if (n > 3 && name[2] == u'_')
        return name[0] == name[1] && IsRaceInitial(name[0]) ? Tail(name, 3) : name;
    if (n >= 3 && name[1] == u'#')
        return IsRaceInitial(name[0]) ? Tail(name, 2) : name;
    return name;
}

tObjBase* tHelpMgr_VQX::mObjectUnderMouse() const
{
    // Each round asks the last hit for its own child at the point, so the deepest one is returned.
    // The stage itself is never the result.
    tObjBase* found = nullptr;
    for (tObjBase* at = GetCurrentUIStage(); at != nullptr;) {
        at = at->mChildAt(fMouseX, fMouseY);
        if (at != nullptr)
            found = at;
    }
    return found;
}

bool tHelpMgr_VQX::mInit()
{
    if (!HelpWinMgr()->mInit())
        return false;
    QuickTipMgr()->mInit();
    fTable.mClear();
    fTable.mLoadFile(kTablePath, false);
    fDebug = WidgetUIDebug() != 0 ? 1 : 0;
    return true;
}

void tHelpMgr_VQX::mShutdown()
{
    fTable.mClear();
    fShownObject = nullptr;
    QuickTipMgr()->mShutdown();
    HelpWinMgr()->mShutdown();
}

void tHelpMgr_VQX::mReset()
{
    fShownObject = nullptr;
    fRecentlyHidden.reset();
    fHoverStart.reset();
    fShownTime.reset();
    fOverrideKey = tString();
    fTipText = tString();
    fMouseX = fMouseY = 0;
}

bool tHelpMgr_VQX::mIsHelpWindowOpen()
{
    return HelpWinMgr()->mIsOpen();
}
void tHelpMgr_VQX::mCloseHelpWindow()
{
    HelpWinMgr()->mClose();
}

bool tHelpMgr_VQX::mShowHelpText(const tString& text, int32_t x, int32_t y)
{
    // While the help window is open mHandleEvent returns before it reaches its own mHideTip calls,
    // so a tip left up here could stay until its time runs out.
    mHideTip();
    return HelpWinMgr()->mShowText(text, x, y);
}

void tHelpMgr_VQX::mHideTip()
{
    if (fShownObject == nullptr)
        return;
    fShownObject = nullptr;
    fOverrideKey = tString();
    fRecentlyHidden = mNow();
    fShownTime.reset();
    QuickTipMgr()->mHide();
}

void tHelpMgr_VQX::mHideAll()
{
    mHideTip();
    mCloseHelpWindow();
}

void tHelpMgr_VQX::mSetEnabled(uint8_t enabled)
{
    fEnabled = enabled;
    if (enabled != 0)
        return;
    // mHideTip sets fRecentlyHidden, so the reset has to follow it. The hover is dropped because
    // mTick does not look at fEnabled.
    mHideTip();
    fRecentlyHidden.reset();
    fHoverStart.reset();
}

void tHelpMgr_VQX::mSetOverrideKey(const tString& key)
{
    if (key.mCompare(fOverrideKey) != 0 && fShownObject != nullptr)
        mHideTip();
    // Stored last, because mHideTip empties the override key.
    fOverrideKey = key;
}

tString tHelpMgr_VQX::mTipTextFor(const tString& key)
{
    if (key.mLength() == 0)
        return tString();
    if (key[0] == u'~')
        return Tail(key, 1);
    tString text = fTable.mGetIndex(key) > 0 ? fTable.mGetString(key) : tString();
    if (text.mLength() > 0 && text[0] == u'?') {
        if (fDebug == 0)
            return tString();
        text = tString("QuickTip for ");
        text += key;
    } else if (text.mLength() > 0 && text[0] == u'*') {
        return tString();
    }
    return text;
}

void tHelpMgr_VQX::mTick()
{
    const uint32_t now = mNow();
    if (fHoverStart && Elapsed(now, *fHoverStart, fRecentlyHidden ? kQuickMillis : kHoverMillis)) {
        // Both times are cleared whether or not a tip appears, so a control without text is looked
        // up once per hover and not on every tick.
        fHoverStart.reset();
        fRecentlyHidden.reset();
        tObjBase* object = mObjectUnderMouse();
        std::optional<tString> key;
        if (object != nullptr && object->mGetAssetId() > 0) {
            const tString& name = GetAssetName(static_cast<uint32_t>(object->mGetAssetId()));
            key = HelpKey(name.mLength() > kMaxNameLength ? name.mSubString(0, kMaxNameLength) : name);
        }
        // The override key serves only when the object gives no key; a named control without a
        // table entry does not fall back to it.
        fTipText = mTipTextFor(key ? *key : fOverrideKey);
        if (QuickTipMgr()->mShow(fTipText, fMouseX, fMouseY)) {
            fShownObject = object;
            fShownTime = now;
        }
    }
    // A tip shown at tick 1800 is still up at 7800 and goes at the first tick from 7801 on.
    if (!fHoverStart && fShownTime && now - *fShownTime > kShownMillis)
        mHideTip();
}

bool tHelpMgr_VQX::mHandleEvent(tUIEvent& event)
{
    const int32_t type = event.mType();
    if (!event.mIsMouse())
        return false;
    // A move that goes nowhere must not restart the hover wait.
    if (type == nUIEvent::kMouseMove && event.mWord(1) == fMouseX && event.mWord(2) == fMouseY)
        return false;
    fMouseX = event.mWord(1);
    fMouseY = event.mWord(2);
    if (mIsHelpWindowOpen())
        return false;
    if (type == nUIEvent::kRightDown) {
        if (mObjectUnderMouse() == nullptr)
            return false;
        mHideTip();
        fRecentlyHidden.reset();
        fHoverStart.reset();
        return true;
    }
    if (type != nUIEvent::kMouseMove) {
        mHideTip();
        fRecentlyHidden.reset();
        return false;
    }
    tObjBase* object = mObjectUnderMouse();
    if (fShownObject != nullptr && fShownObject == object)
        return false;
    mHideTip();
    if (fEnabled == 0)
        return false;
    const uint32_t now = mNow();
    if (object != nullptr) {
        fHoverStart = now;
        if (fRecentlyHidden)
            fRecentlyHidden = now;
    } else if (fRecentlyHidden) {
        // Off all controls the short wait lapses: after a tip hidden at 5000, a move at 5101 ends
        // it.
        if (now - *fRecentlyHidden > kQuickMillis)
            fRecentlyHidden.reset();
    } else {
        fHoverStart.reset();
    }
    return false;
}

tHelpMgr_Base* HelpMgr()
{
    static tHelpMgr_VQX manager;
    return &manager;
}

void ResetHelpManagers()
{
    auto* manager = static_cast<tHelpMgr_VQX*>(HelpMgr());
    manager->mShutdown();
    manager->mReset();
    manager->mSetEnabled(1);
    manager->mSetTickSource(nullptr);
}
