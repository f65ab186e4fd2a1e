#pragma once
// The help manager: watches the pointer, finds the control under it, derives its help
// key from the control's cast name (race-specific copies "LL_name" and "L#name" share
// the plain name's key), looks the key up in the quick-tip table
// ("assets/strings/quicktips.txt") and has the tip manager show the text; it also fronts
// the help window. The UI stage starts and stops it with itself, ticks it every frame and
// hands it every input event first.
//
// Tip texts: "~text" shows the text itself; an entry beginning '?' shows "QuickTip for
// <key>" only with [Debug] UIDebug set; '*' shows nothing. A tip shows 800 ms after the
// pointer comes to rest (100 ms just after another tip was hidden) and goes after 6 s.
// Times are millisecond ticks compared by unsigned 32-bit differences, so the tick's wrap
// neither freezes nor fires a tip.
// One process-wide object reached through HelpMgr(). Main thread only.
#include "Vantor/Base/StrMgr/StrMgrCore.h"
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Core/UIEvent.h"

#include <cstdint>
#include <functional>
#include <optional>

class tObjBase;

class tHelpMgr_Base {
public:
    virtual ~tHelpMgr_Base() = default;
    virtual bool mInit() = 0;
    virtual void mShutdown() = 0;
    virtual void mTick() = 0;
    virtual bool mIsHelpWindowOpen() = 0;
    virtual void mCloseHelpWindow() = 0;
    virtual bool mIsTipShown() = 0;
    virtual void mHideTip() = 0;
    virtual void mHideAll() = 0;
    virtual void mSetEnabled(uint8_t enabled) = 0;
    virtual bool mIsEnabled() = 0;
    virtual bool mHandleEvent(tUIEvent& event) = 0;
    virtual bool mShowHelpText(const tString& text, int32_t x, int32_t y) = 0;
    virtual void mSetOverrideKey(const tString& key) = 0;
};

class tHelpMgr_VQX : public tHelpMgr_Base {
public:
    static constexpr uint32_t kHoverMillis = 800;
    static constexpr uint32_t kQuickMillis = 100;
    static constexpr uint32_t kShownMillis = 6000;
    static constexpr const char* kTablePath = "assets/strings/quicktips.txt";
    static constexpr const char* kRaceInitials = "VSRDPYBQT";

    tHelpMgr_VQX() = default;
    ~tHelpMgr_VQX() override = default;

    bool mInit() override;
    void mShutdown() override;
    void mTick() override;
    bool mIsHelpWindowOpen() override;
    void mCloseHelpWindow() override;
    bool mIsTipShown() override { return fShownObject != nullptr; }
    void mHideTip() override;
    void mHideAll() override;
    void mSetEnabled(uint8_t enabled) override;
    bool mIsEnabled() override { return fEnabled != 0; }
    bool mHandleEvent(tUIEvent& event) override;
    bool mShowHelpText(const tString& text, int32_t x, int32_t y) override;
    void mSetOverrideKey(const tString& key) override;

    // The tick source (nPlatform::TickMillis when none is set).
    void mSetTickSource(std::function<uint32_t()> source) { fTicks = std::move(source); }
    const tString& mGetTipText() const { return fTipText; }
    // The [Debug] UIDebug flag as the last mInit read it.
    bool mIsDebug() const { return fDebug != 0; }
    tObjBase* mGetShownObject() const { return fShownObject; }
    // Forgets the pointer, the times and the override key (a new stage begins).
    void mReset();

    // The help key of a cast name; none for an empty name.
    static std::optional<tString> HelpKey(const tString& name);
    // The object the child hit tests lead to from the current stage; null when none.
    tObjBase* mObjectUnderMouse() const;

private:
    uint32_t mNow() const;
    // The text shown for a key: empty when none.
    tString mTipTextFor(const tString& key);

    uint8_t fEnabled = 1;
    int32_t fMouseX = 0;
    int32_t fMouseY = 0;
    // Empty when not in the quick re-show mode, no hover is pending, no tip is shown.
    std::optional<uint32_t> fRecentlyHidden;
    std::optional<uint32_t> fHoverStart;
    std::optional<uint32_t> fShownTime;
    tObjBase* fShownObject = nullptr;
    tStrMgrCore fTable;
    tString fTipText;
    uint8_t fDebug = 0;
    tString fOverrideKey;
    std::function<uint32_t()> fTicks;
};

tHelpMgr_Base* HelpMgr();
// The help manager, its help window and its tips shut down and as at start (enabled,
// the platform tick).
void ResetHelpManagers();
