#pragma once
// Base of every campaign client panel: a relay whose switch side runs the servers'
// messages on the pool's threads and whose UI side the panel manager opens, closes,
// ticks and hands UI events to on the main thread. The panel's lock (the relay's,
// recursive) serialises the two sides; Open and Close take it around Show and Hide.
//
// Who sent it: a panel's creators are server-facing, so nothing from a client link
// starts or reaches a panel procedure; the panel refuses such a packet before the
// relay sees it. Codes that the panel sends only itself (SelfSentCodes) run only from
// this process. Every refusal is a Warning and is counted; nothing runs.
#include "Meta/Servers/Relay.h"
#include "app/GameEvent.h"

#include <atomic>
#include <cstdint>
#include <vector>

class tCurrentTime;
class tPanelMgr;

class tMetaClientPanel : public tRelay {
public:
    static constexpr int32_t kSceneWidth = 800;
    static constexpr int32_t kSceneHeight = 600;

    tMetaClientPanel();
    ~tMetaClientPanel() override;

    // Takes and leaves the panel lock: ready at once.
    bool IsReady() override;
    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const nSwitch::tOrigin& origin) override;

    // A UI event the panel manager passes on; ignored by default.
    virtual void HandleUIEvent(tGameEvent event);
    // Once a frame while the panel is among those shown.
    virtual void Poll();
    virtual int32_t GetSceneHeight() const { return kSceneHeight; }
    virtual int32_t GetSceneWidth() const { return kSceneWidth; }
    // Run by Open and Close under the panel lock; the base only takes the lock.
    virtual void Show();
    virtual void Hide();
    // Stores the flag, then has the panel manager grey or free the panel's navigator
    // button (without the panel lock).
    virtual void SetEnabled(bool enabled);

    void Open();
    void Close();
    bool IsOpen() const { return fShown.load(); }
    bool IsEnabled() const { return fEnabled.load(); }

    // The campaign time the player information panel keeps, into value (returned).
    tCurrentTime& GetCampaignTime(tCurrentTime& value);

    // Packets refused by the sender check.
    uint64_t RefusedCount() const { return fRefused.load(); }

protected:
    // The creator codes that only this process sends (its own start-up, for example).
    virtual std::vector<uint16_t> SelfSentCodes() const { return {}; }

    tPanelMgr* fPanelMgr;

private:
    std::atomic<bool> fShown{false};
    std::atomic<bool> fEnabled{true};
    std::atomic<uint64_t> fRefused{0};
};
