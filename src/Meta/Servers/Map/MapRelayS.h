#pragma once
// The map server's relay: owns the controller (made with the relay, deleted with it),
// the current turn the turn break stores and the news texts. Its name is published by
// the controller's FinishInit when the start-up ends; until then requests by name are
// held by the switch, while those to the relay's own address run at once.
//
// Who sent it: only 2 (size), 3 (map data), 6 (move) and 18 (tension of two empires)
// take a client's request, each counted against the link's cap; every other id and
// every answer-taking state is for servers and the map server itself. A client's 2, 3
// and 18 are answered only on its own switch; its 6 moves only its own character.
//
// Locks: the relay's for the turn, the controller pointer and the creators; the
// controller's own lock for everything it holds.
#include "Meta/Servers/Map/MapNewsStories.h"
#include "Meta/Servers/Relay.h"

#include <cstdint>
#include <memory>
#include <string>

class tMapCtlrS;
class tServerWatchdog;

class tMapRelayS : public tRelay {
    QV_CLASS_KEY(tMapRelayS, ".?AVtMapRelayS@@")

public:
    // The watchdog hears of a failed start-up; none for a relay made without one.
    explicit tMapRelayS(tServerWatchdog* watchdog = nullptr);
    ~tMapRelayS() override;

    bool IsReady() override;
    void RegisterCreators() override;

    void SetCurrentTurn(uint32_t turn);
    uint32_t GetCurrentTurn();
    const tMapNewsStories* GetNewsStories();
    tMapCtlrS* GetMapCtlr() { return fpMapCtlrS.get(); }
    // A start-up that cannot go on: the reason on the error log and to the watchdog,
    // so the manager refuses to start the stack; the relay stays unpublished.
    void ReportStartFailure(const std::string& reason);

    tMapRelayS(const tMapRelayS&) = delete;
    tMapRelayS& operator=(const tMapRelayS&) = delete;

private:
    tServerWatchdog* fWatchdog;
    uint32_t fCurrentTurn = 0;
    std::unique_ptr<tMapCtlrS> fpMapCtlrS;
    tMapNewsStories fNewsStories;
};
