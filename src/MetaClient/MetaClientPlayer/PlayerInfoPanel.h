#pragma once
// The campaign's side panel of the player: the bank (current prestige), rank and name,
// the first three ships with their class, name and condition gauge, and the campaign
// date. It is also the client's keeper of the campaign time: its start-up registers
// with the clock for every turn break and each turn break stores the time announced;
// the panel manager's campaign-time seam answers from it.
//
// Who sent it: the creators are server-facing (the base refuses a client link's packet);
// the start-up (0) runs only from this process, the turn break (1) comes from the clock.
//
// Locks: the panel lock guards the scene and gauge lists; the campaign time has a lock of
// its own, so reading it never waits for the panel.
#include "Meta/Servers/Values/CurrentTime.h"
#include "MetaClient/MetaClientPanel.h"
#include "MetaClient/PanelMgrSlots.h"
#include "common/Thread/LockedPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class tClientCharacter;
class tGauge;

class tPlayerInfoPanel : public tMetaClientPanel {
public:
    static constexpr int32_t kFixedOrder = 0;
    static constexpr int32_t kControlRowsOrder = 0;
    static constexpr int32_t kShownShips = 3;
    enum : int32_t {
        kBank = 0x10400,
        kCaptainName = 0x10401,
        kClassName1 = 0x10402,
        kShipName1 = 0x10405,
        kTurnNumber = 0x1040C,
    };
    // The procedure codes.
    enum : uint16_t { kInitialize = 0, kTurnBreak = 1 };

    tPlayerInfoPanel();
    ~tPlayerInfoPanel() override;

    // Starts the start-up, which publishes the panel; the creator does not.
    bool IsReady() override;
    void RegisterCreators() override;
    // The six displays, once a frame.
    void Poll() override;
    void Show() override;
    void Hide() override;

    // Bank, captain name, ship classes, ship names, ship condition, date (main thread).
    void Update();

    // Any thread; only the time's own lock.
    tCurrentTime GetCurrentTime();
    void SetCurrentTime(const tCurrentTime& time);

    static const nPanelMgrSlots::tControlRows& GetControlTable();
    static std::size_t GetControlTableSize() { return GetControlTable().size(); }
    // The campaign time of the panel that lives now, into value; false (value left) when
    // none does. Any thread.
    static bool ReadLiveCampaignTime(tCurrentTime& value);

    const std::vector<std::string>& GetSceneNames() const { return fSceneNames; }
    const std::vector<tGauge*>& GetGauges() const { return fGauges; }

protected:
    std::vector<uint16_t> SelfSentCodes() const override { return {kInitialize}; }

private:
    void ShowBank(const tClientCharacter& character);
    void ShowCaptainName(const tClientCharacter& character);
    void ShowShipTexts(const tClientCharacter& character);
    void ShowShipCondition(const tClientCharacter& character);
    void ShowDate();

    std::vector<std::string> fSceneNames;
    // Whether scene i was shown, in the order of the names.
    std::vector<bool> fScenes;
    // Scene i's gauge; null where it holds none.
    std::vector<tGauge*> fGauges;
    tLockedPtr<tCurrentTime> fCurrentTime;
};
