#pragma once
// The options screen "HotKeys": the battle screen's rebindable keys on ten tabs, each row
// showing the name of the key bound to its battle command, and the crew voice option on
// the eleventh. A click on a row makes it wait for a key; the next key press that is not
// reserved (the digits 1 to 8, '-', '=', the page and cursor keys and F1 to F11) binds it
// in the battle key map at once. "Done" writes the map to the bindings file, "Cancel" and
// Escape read the file again, and both return to the screen that pushed this one. The
// tab shown last is shown again on the next visit.
#include "app/KeyBindings.h"
#include "states/FrontEndScreen.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace nHotKeys {

// One bindable row: the name of its key text, its control and its battle command.
struct tHotKeyRow {
    std::string_view fText;
    std::string_view fControl;
    uint32_t fCommand;
};

inline constexpr int32_t kRows = 75;
inline constexpr uint32_t kFirstRowCode = 0x10004;
std::span<const tHotKeyRow> Rows();

}  // namespace nHotKeys

class tState_HotKeys : public tFrontEndScreen {
public:
    static constexpr const char* kFrameScene = "Options";
    static constexpr const char* kTabRadio = "OptionsTabs";
    static constexpr const char* kCrewToggle = "CrewToggle";
    static constexpr int32_t kTabs = 11;
    static constexpr int32_t kVoiceTab = 11;

    tState_HotKeys();
    static tState_HotKeys& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override { return "HotKeys"; }
    void FilterKeyDown(tGameEvent& event) override;

    // The scene of tab 1 to 11; null for any other.
    static const char* TabScene(int32_t tab);
    int32_t mGetTab() const { return fTab; }
    int32_t mGetPending() const { return fPending; }
    // Test support: tab 1, nothing pending, no reserved-key map.
    void mResetForTesting();

private:
    void mOpenTab(int32_t tab);
    void mRefreshKeyTexts();
    void mAssign(int32_t key);
    void mLeave(bool save);

    int32_t fTab = 1;
    const char* fTabScene = nullptr;
    int32_t fPending = -1;
    std::optional<tKeyBindings> fReserved;
};
