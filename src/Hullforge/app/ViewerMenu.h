#pragma once
// The viewer's menu as data: the "MAINMENU" bar with its three menus, the submenus of
// "&Options" and every item with its caption (a tab before the key hint), check mark,
// radio mark and grey state. The setters of the viewer act on this object; the drawn
// menu bar reads it. Ids are those of the commands; separators have id 0. Main thread
// only.
#include <cstdint>
#include <string>
#include <vector>

namespace nViewerIds {
constexpr int32_t kLoadModel = 40018;
constexpr int32_t kExit = 40001;
constexpr int32_t kAutoLOD = 100;
constexpr int32_t kLOD1 = 101;
constexpr int32_t kLOD5 = 105;
constexpr int32_t kNoShade = 40010;
constexpr int32_t kFlatShade = 40011;
constexpr int32_t kSmoothShade = 40012;
constexpr int32_t kPoints = 40030;
constexpr int32_t kLines = 40031;
constexpr int32_t kSolid = 40032;
constexpr int32_t kRefresh = 40025;
constexpr int32_t kResetCamera = 40016;
constexpr int32_t kZBuffer = 40023;
constexpr int32_t kDecals = 40033;
constexpr int32_t kSurfaceNormals = 40034;
constexpr int32_t kVertexNormals = 40035;
constexpr int32_t kAbout = 40019;
}  // namespace nViewerIds

struct tMenuEntry {
    int32_t fId = 0;       // 0: a separator or a submenu
    std::string fCaption;  // "&Load Model\t'L'"; empty for a separator
    bool fChecked = false;
    bool fRadio = false;  // the mark is a radio dot rather than a tick
    bool fGreyed = false;
    std::vector<tMenuEntry> fItems;  // a submenu's items

    bool mIsSeparator() const { return fId == 0 && fCaption.empty(); }
    bool mIsSubmenu() const { return !fItems.empty(); }
    // The caption before the tab, and the key hint after it ("" without a tab).
    std::string mLabel() const;
    std::string mKeyHint() const;
};

class tViewerMenu {
public:
    // The "MAINMENU" bar, items 101 to 105 greyed.
    tViewerMenu();

    const std::vector<tMenuEntry>& mBar() const { return fBar; }
    std::vector<tMenuEntry>& mBar() { return fBar; }

    // The item of an id anywhere in the bar, or null.
    tMenuEntry* mFind(int32_t id);
    const tMenuEntry* mFind(int32_t id) const;
    // The three submenus of "&Options", in order: LOD, shade mode, polygon mode.
    tMenuEntry* mSubmenu(int32_t index);

    bool mCheck(int32_t id, bool checked);
    bool mEnable(int32_t id, bool enabled);
    // Radio-checks id among first..last of the same submenu (the others lose their mark).
    bool mRadioCheck(int32_t first, int32_t last, int32_t id);

    bool mIsChecked(int32_t id) const;
    bool mIsGreyed(int32_t id) const;
    // Whether id can be chosen: it exists, is no submenu and is not greyed.
    bool mCanChoose(int32_t id) const;

    // Counts redraw requests of the setters (the drawn bar repaints itself anyway).
    void mRequestRedraw() { ++fRedraws; }
    int32_t mRedraws() const { return fRedraws; }

private:
    std::vector<tMenuEntry> fBar;
    int32_t fRedraws = 0;
};
