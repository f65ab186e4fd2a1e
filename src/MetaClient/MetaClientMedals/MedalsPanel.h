#pragma once
// The campaign's medals tab (navigator tab 5): the background scene "MetaMedals" and the
// medals scene "Medals", whose value button of each medal the character holds is set to
// 1, detached and greyed. Medals are the 13 low bits of the character's medal word
// (bit i: medal i + 1); the higher bits are not shown. The word is read under the
// character's lock when the scenes are shown: a medal awarded while the tab is open shows
// the next time it opens.
//
// Who sent it: the panel has no procedures; its creator is server-facing, so nothing from
// a client link reaches it.
#include "MetaClient/MetaClientPanel.h"

#include <cstdint>
#include <string>

class tMedalsPanel : public tMetaClientPanel {
public:
    static constexpr int32_t kTab = 5;
    static constexpr uint32_t kShownMedals = 13;
    static constexpr const char* kBackgroundScene = "MetaMedals";
    static constexpr const char* kMedalsScene = "Medals";

    tMedalsPanel();
    ~tMedalsPanel() override;

    void Show() override;
    void Hide() override;

    // The control of medal number n (1 to 13): "cRankMedals_" 0 to 4, "cMissionMedals_"
    // 0 to 3, "cSpecialMedals_" 0 to 3; another number takes the special prefix with
    // n - 10.
    static std::string MedalControlName(int32_t number);
    // Medal number n's button shows it held; false when the scene has no such button.
    static bool ShowMedal(int32_t number);
};
