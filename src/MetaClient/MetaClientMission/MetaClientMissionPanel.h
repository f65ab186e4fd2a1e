#pragma once
// The campaign's "Missions" page (navigator tab 1): the missions the matcher offers, at
// most seven, each with Play and Forfeit, and the player's choice sent back. A forced
// offer (the player is drafted) must be played or forfeited. The offers reach the panel
// through the mission relay's procedures; its construction makes that relay.
//
// The relay's procedures call SetMissionList, SetReplyAddress and ClearMissionLists on
// the switch's threads; the rest runs on the main thread. The panel's lock guards the
// list and the flags.
#include "MetaClient/MetaClientPanel.h"
#include "missions/TestSim.h"
#include "switch/Address.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nStoredProcedureArguments {
class tChooseMissionRequest;
}

class tMetaClientMissionPanel : public tMetaClientPanel {
public:
    static constexpr int32_t kTab = 1;
    static constexpr size_t kEntries = 7;
    // A mission text longer than the list's line is cut.
    static constexpr size_t kMaxTextBytes = 256;
    static constexpr const char* kScene = "Missions";
    enum : uint32_t { kFirstPlay = 0x1001c, kFirstText = 0x10023, kFirstForfeit = 0x1002a, kLastControl = 0x10030 };
    // The matcher's choose-mission procedure, and the forfeit.
    static constexpr uint32_t kChooseMissionId = 3;
    static constexpr uint32_t kForfeitEventId = 4;
    static constexpr const char* kForfeitTitle = "Forfeit Mission";
    static constexpr const char* kForfeitText =
        "In forfeiting, you have lost your most powerful ship and suffered a loss of prestige.";
    static constexpr const char* kForfeitTextGerman =
        "Indem Sie aufgeben, verlieren Sie Ihr mächtigstes Schiff und Sie haben auch an Prestige verloren.";

    struct tEntry {
        std::string fText;
        bool fMustPlay = false;
    };

    // A step of the scripted front-end test client: forfeits the first must-play entry;
    // playing one is no step of it (reported, nothing posted).
    class tMissionAction : public tPostUIAction {
    public:
        tMissionAction(tMetaClientMissionPanel* panel, bool play) : fPanel(panel), fPlay(play) {}
        void Run(const nTestSim::tSimEvent& event) override;

    private:
        tMetaClientMissionPanel* fPanel;
        bool fPlay;
    };
    static std::unique_ptr<tMissionAction> NewMissionAction(tMetaClientMissionPanel* panel, bool play);

    tMetaClientMissionPanel();
    ~tMetaClientMissionPanel() override;

    void RegisterCreators() override;
    void HandleUIEvent(tGameEvent event) override;
    void Poll() override;
    void Show() override;
    void Hide() override;

    // Fills the entries from the selections (all must-play when forced); a forced,
    // non-empty offer posts the draft notice. More than seven keep seven, with a line.
    void SetMissionList(const std::vector<std::pair<std::string, bool>>& selections, bool forced);
    void SetReplyAddress(const nSwitch::tAddress& address, uint32_t messageID);
    void ClearMissionLists();
    // Index -1: none chosen.
    void ChooseMission(int32_t index, bool play);
    // The mission the player's character was matched to is forfeit: the event for the
    // character goes to the matcher (the hex is the matcher's to find: (-1, -1)).
    void SendForfeit();

    bool IsMissionListEmpty();
    bool HasMustPlayEntry();
    bool IsListForced();
    bool IsPlaySelected();
    void ClearPlaySelected();
    std::array<tEntry, kEntries> GetEntries();

    static std::string ControlName(uint32_t id);
    // The panel of the panel manager's tab 1; null when the tab holds none.
    static tMetaClientMissionPanel* Find();

private:
    void ClearList();
    void ResetButtons();
    void Forfeit(int32_t index);

    std::array<tEntry, kEntries> fEntries;
    bool fListForced = false;
    nSwitch::tAddress fReplyAddress;
    uint32_t fReplyMessageID = 0;
    bool fPlaySelected = false;
};
