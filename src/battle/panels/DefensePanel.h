#pragma once
// The defence panel of control area 3 (panel 6, scene "A3_DEFENSE"): the beams' point
// defence toggle, the number of tractor beams that work defensively (radio "A3_DefTract",
// the count plus 1) and the stock of wild weasels (tally "A3_DefWildWeasels"). Its
// commands act on the ship driven here. It refreshes every 253333 µs, and at once when
// the player's ship changes.
#include "battle/panels/Area3Panel.h"

#include <cstdint>

class tDefensePanel : public tArea3Panel {
public:
    static constexpr int32_t kPointDefenceToggle = 0x1004D;
    static constexpr uint32_t kDefTract0 = 0x1005A;
    static constexpr uint32_t kDefTract6 = 0x10060;
    static constexpr double kRefreshMicros = 253333.0;
    static constexpr int32_t kPointDefenceVoice = 25;

    tDefensePanel();
    // Hides the wild weasels' tally.
    ~tDefensePanel() override;
    void HandleEvent(const tGameEvent& event) override;
    void Update() override;
    void Refresh() override;

private:
    void ShowWeasels(int32_t count);

    int32_t fWeaselsShown = 0;
    double fNextRefresh = 0.0;
};
