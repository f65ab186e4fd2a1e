#pragma once
// Test support: recording fake panels and relays for the panel manager's places, a
// recording stand-in for the later parts' services and a log-on controller that notes
// its deletion. Every fake writes its calls to one log.
#include "MetaClient/MetaClientPanel.h"
#include "MetaClient/PanelMgrServices.h"
#include "MetaClient/PanelMgrSlots.h"

#include <algorithm>
#include <string>
#include <vector>

namespace nMetaClientTest {

// The calls of every fake, in order ("Show map", "~map", ...).
inline std::vector<std::string>& FakeLog()
{
    static std::vector<std::string> log;
    return log;
}

inline size_t CountIn(const std::vector<std::string>& log, const std::string& line)
{
    return static_cast<size_t>(std::count(log.begin(), log.end(), line));
}

class tRecordingPanel : public tMetaClientPanel {
public:
    explicit tRecordingPanel(std::string name) : fName(std::move(name)) { FakeLog().push_back("make " + fName); }
    ~tRecordingPanel() override { FakeLog().push_back("~" + fName); }
    void RegisterCreators() override {}
    void Show() override
    {
        tMetaClientPanel::Show();
        FakeLog().push_back("Show " + fName);
    }
    void Hide() override
    {
        tMetaClientPanel::Hide();
        FakeLog().push_back("Hide " + fName);
    }
    void Poll() override { FakeLog().push_back("Poll " + fName); }
    void HandleUIEvent(tGameEvent event) override
    {
        FakeLog().push_back("Event " + fName + " " + std::to_string(event.fType));
    }

    std::string fName;
};

class tRecordingRelay : public tRelay {
public:
    explicit tRecordingRelay(std::string name) : fName(std::move(name)) { FakeLog().push_back("make " + fName); }
    ~tRecordingRelay() override { FakeLog().push_back("~" + fName); }
    void RegisterCreators() override {}

    std::string fName;
};

// Mission seam with a switch for "missions offered".
class tFakeServices : public nMetaClient::tPanelMgrServices {
public:
    void UpdateMissionController() override { ++fUpdates; }
    void ReleaseMissionRelay() override { FakeLog().push_back("release mission relay"); }
    void ForwardMissionResults() override { ++fForwarded; }
    bool HasNoMissions(tMetaClientPanel*) override { return !fMissionsOffered; }
    void CloseGlobalMessageDialog() override { ++fDialogCloses; }
    void AddChatLine(const std::string& text, uint32_t value) override
    {
        fChat.push_back(text + " " + std::to_string(value));
    }

    bool fMissionsOffered = false;
    int fUpdates = 0;
    int fDialogCloses = 0;
    int fForwarded = 0;
    std::vector<std::string> fChat;
};

class tLoggingLogOnController : public tLogOnControllerBase {
public:
    ~tLoggingLogOnController() override { FakeLog().push_back("~log-on controller"); }
};

inline const char* const kTabNames[] = {"map", "missions", "news", "supply", "shipyard", "medals"};

// Fakes in every place: both relays, both fixed panels, both side-bar panels (the player
// list online only) and the six tabs.
inline void RegisterFakePanels()
{
    nPanelMgrSlots::RegisterRelay(0, [] { return new tRecordingRelay("player relay"); });
    nPanelMgrSlots::RegisterRelay(1, [] { return new tRecordingRelay("messenger relay"); });
    nPanelMgrSlots::RegisterFixedPanel(0, [] { return new tRecordingPanel("player info"); });
    nPanelMgrSlots::RegisterFixedPanel(1, [] { return new tRecordingPanel("chat"); });
    nPanelMgrSlots::RegisterSideBarPanel(
        0, [] { return new tRecordingPanel("player list"); }, true);
    nPanelMgrSlots::RegisterSideBarPanel(
        1, [] { return new tRecordingPanel("help list"); }, false);
    for (int32_t tab = 0; tab < 6; ++tab)
        nPanelMgrSlots::RegisterTabPanel(tab, [tab] { return new tRecordingPanel(kTabNames[tab]); });
}

}  // namespace nMetaClientTest
