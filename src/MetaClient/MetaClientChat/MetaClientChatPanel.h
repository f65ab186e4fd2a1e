#pragma once
// The campaign screen's chat: whether the chat exists at all ("ServerSetup/Clients/
// ChatClient", 0 when missing: off), its controller and start-up, the chat bar with its
// text field and the chat window in a small or a big layout (kept across hide and show),
// what the player types handed to the controller, and once a frame the lines and away
// requests waiting in the chat mailbox moved into the chat window and the controller.
//
// Who sent it: the start-up (0) runs only from this process; its answers come from the
// chat server (the base refuses a client link's packet).
#include "MetaClient/MetaClientPanel.h"
#include "MetaClient/PanelMgrSlots.h"

#include <cstdint>
#include <memory>

class tMetaClientChatCtlrC;

class tMetaClientChatPanel : public tMetaClientPanel {
public:
    static constexpr int32_t kFixedOrder = 1;
    // Place 1 holds the mission panel's rows.
    static constexpr int32_t kControlRowsOrder = 6;
    enum : uint32_t {
        kChatList = 0x10C00,
        kMaxChat = 0x10C01,
        kMinChat = 0x10C02,
        kReturnKey = 0x102,
    };
    enum : uint16_t { kInitialize = 0 };
    enum : uint32_t { kSmall = 0, kBig = 1 };
    static constexpr const char* kBarScene = "MetaChatBar";
    static constexpr const char* kBigScene = "BigAssChat";
    static constexpr const char* kTextField = "MetaChat";
    static constexpr const char* kSmallList = "metachatscrollbox";
    static constexpr const char* kBigList = "metachatscrollbox2";
    static constexpr const char* kMaxButton = "MaxChat";
    static constexpr const char* kMinButton = "MinChat";

    tMetaClientChatPanel();
    ~tMetaClientChatPanel() override;

    // Starts the chat's start-up when the chat is on; never ready by itself.
    bool IsReady() override;
    void RegisterCreators() override;
    void HandleUIEvent(tGameEvent event) override;
    void Poll() override { Update(); }
    void Show() override;
    void Hide() override;

    // The mailbox's lines into the chat window, its away requests to the controller.
    void Update();
    // The 24-bit colour (red in the low byte) as the chat window's 15-bit colour.
    static uint32_t ToWindowColour(uint32_t colour);
    void AddWindowLine(const std::string& text, uint32_t colour);

    tMetaClientChatCtlrC* GetController();
    int32_t IsChatEnabled() const { return fChatSwitch; }
    uint32_t GetLayout();

    static const nPanelMgrSlots::tControlRows& GetControlTable();
    static std::size_t GetControlTableSize() { return GetControlTable().size(); }

protected:
    std::vector<uint16_t> SelfSentCodes() const override { return {kInitialize}; }

private:
    void Minimise();
    void Maximise();

    std::unique_ptr<tMetaClientChatCtlrC> fController;
    uint32_t fLayout = kSmall;
    // The chat bar's text field was found at the last show.
    bool fTextField = false;
    int32_t fChatSwitch = 0;
};
