#pragma once
// The player's career, "Medals": rank and name, career prestige, the next rank and its
// cost, the prestige bank, the medals won (rank, tutorial, technical, mission and
// special), the special ranks the player may join and the career totals of enemy
// ships destroyed, captured, crippled and defended against by class. The 640 x 480
// screen stands in the middle of the window; its sub-scenes are moved with it. The bank
// is written back into the player record when the screen is left. Main thread only.
#include "app/GameState.h"
#include "ui/VQXAppConnector.h"

#include <array>
#include <cstdint>

class tVQXPlayer;

namespace tState_Namespace_Medals {

class tState_Medals : public tGameState {
public:
    static constexpr const char* kName = "Medals";
    static constexpr const char* kScene = "Medals";
    static constexpr int32_t kSpecialRanks = 3;
    static constexpr int32_t kNoSuchRank = 0x7FFFFFFF;
    enum : uint32_t {
        kBankUp = 0x10000,
        kBankDown = 0x10001,
        kPrestigeUp = 0x10002,
        kPrestigeDown = 0x10003,
        kJoinFirst = 0x10004,
        kLeave = 260,
    };
    enum : int32_t {
        kRankMedals = 0x10007,
        kTutorialMedals = 0x1000D,
        kTechnicalMedals = 0x10013,
        kMissionMedals = 0x10019,
        kSpecialMedals = 0x1001F,
        kJoinButtons = 0x10004
    };
    static constexpr size_t kControlCount = 6 + 6 + 6 + 4 + 4 + 3 + 1;
    static const std::array<tControlTableEntry, kControlCount> kControls;

    static tState_Medals& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override { return kName; }
    // Enter and Escape leave; with [Debug] DebugKeys Page Up and Down move the bank, game
    // keys 269 and 270 the career prestige.
    void FilterKeyDown(tGameEvent& event) override;

    int32_t GetBank() const { return fBank; }
    int32_t GetOffsetX() const { return fOffsetX; }
    int32_t GetOffsetY() const { return fOffsetY; }

private:
    tState_Medals() = default;
    void ShowSubScene(const char* scene, const char* placeholder);
    void UpdateRank(tVQXPlayer& player, int32_t delta);
    void SetMedals(tVQXPlayer& player);
    void WriteCareerTotals(tVQXPlayer& player);
    void RefreshSpecialRanks(tVQXPlayer& player);
    void RefreshJoinButtons(tVQXPlayer& player);
    void HideSpecialRanks();
    void ShowBank();

    int32_t fBank = 0;
    int32_t fOffsetX = 0;
    int32_t fOffsetY = 0;
    std::array<int32_t, kSpecialRanks> fSpecialRankCost{};
};

}  // namespace tState_Namespace_Medals
