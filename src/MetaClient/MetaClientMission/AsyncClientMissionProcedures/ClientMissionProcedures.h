#pragma once
// The mission relay's procedures, one per message of the mission road: the matcher's
// push to the host (2) and to the others (3), its offer (4), its clearing of the offer
// (5) and its go-play request (6), and the score and map servers' campaign events (7).
// Every one is server-facing.
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "switch/AsyncProcedure.h"

#include <cstdint>

class tMissionRelayC;
class tMissionCtrlC;
class tMetaClientMissionPanel;

namespace nAsyncClientMissionProcedures {

enum : uint16_t {
    kHostNewMissionMsg = 2,
    kPlayNewMissionMsg = 3,
    kReceiveMissionLists = 4,
    kClearMissionLists = 5,
    kReadyToPlayResponseMsg = 6,
    kDisplayCampaignEvent = 7,
};

constexpr const char* kSpacebarText = "Hit spacebar to continue...";
constexpr const char* kSpacebarTextGerman = "Drücken Sie die Leertaste, um fortzufahren...";
constexpr uint32_t kSpacebarColor = 255;

// Ids 2 and 3: the ready wait, the controller takes the mission (as host for 2), and the
// push is answered.
class tNewMissionMsg : public nSwitch::tAsyncProcedure {
public:
    tNewMissionMsg(tMissionRelayC* relay, tMissionCtrlC* ctrl, bool host);

private:
    tMissionRelayC* fRelay;
    tMissionCtrlC* fCtrl;
    bool fHost;
};

// Id 4: the offer, for the mission panel.
class tReceiveMissionLists : public nSwitch::tAsyncProcedure {
public:
    explicit tReceiveMissionLists(tMissionRelayC* relay);

private:
    tMissionRelayC* fRelay;
    tMetaClientMissionPanel* fPanel;
};

// Id 5: the mission panel clears its list.
class tClearMissionLists : public nSwitch::tAsyncProcedure {
public:
    tClearMissionLists();
};

// Id 6: the go-play request to the controller.
class tReadyToPlayResponseMsg : public nSwitch::tAsyncProcedure {
public:
    tReadyToPlayResponseMsg(tMissionRelayC* relay, tMissionCtrlC* ctrl);

private:
    tMissionRelayC* fRelay;
    tMissionCtrlC* fCtrl;
};

// Id 7: a retirement (2), death (4) or fallen empire (8); other kinds are ignored. The
// UI work runs on the main thread.
class tDisplayCampaignEvent : public nSwitch::tAsyncProcedure {
public:
    tDisplayCampaignEvent(tMissionRelayC* relay, tMissionCtrlC* ctrl);

private:
    tMissionRelayC* fRelay;
    tMissionCtrlC* fCtrl;
    nStoredProcedureArguments::tDisplayCampaignEvent fEvent;
};

// Shows the end scene of (empire, kind) in the 800 x 600 area and answers its name;
// empty, with nothing shown, for an empire outside 0-8 or another kind. Main thread.
std::string ShowEndScene(uint32_t empire, uint32_t kind);
// The retirement display: the end scene cleared at the next click and the spacebar line.
void ShowRetirement(uint32_t empire, uint32_t kind);

// Stops a death display's pending steps (the relay goes with the campaign).
void StopDeathDisplay();

void RegisterCreators(tMissionRelayC& relay);

}  // namespace nAsyncClientMissionProcedures
