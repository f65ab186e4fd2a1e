#pragma once
// The entry into the campaign screens for the game states that lead there: the holder
// makes sure the panel manager exists, and the push enters it as the game state
// "PanelMgr". Main thread.
class tPanelMgr;

struct tPanelMgrHolder {
    tPanelMgr* fPanelMgr = nullptr;
};

// The process's holder, made on first use, holding the panel manager.
tPanelMgrHolder& GetPanelMgrHolder();
// Pushes "PanelMgr"; false when the state manager refused.
bool PushPanelMgrState();
