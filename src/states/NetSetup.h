#pragma once
// The network set-up screen "netsetup", opened from the set-up menu: the connection
// choices of the game connections screen but the online campaign, with no transport
// chosen at first and only the listed transports alive (modem and serial included); a
// TCP/IP choice leads from the address book to the session list "IPandIPX". The address
// books, their error and the entry editing are those of the game connections screen.
#include "states/ConnectionParts.h"
#include "states/FrontEndScreen.h"
#include "states/GameConnections.h"
#include "values/StringValue.h"

#include <array>
#include <cstdint>
#include <string>

namespace tState_Namespace_NetSetup {

class tState_NetSetup : public tFrontEndScreen {
public:
    static constexpr const char* kScene = "network";
    static constexpr const char* kIpScene = "IPSetup";
    static constexpr const char* kModemScene = "ModemSetup";
    static constexpr const char* kSerialScene = "SerialSetup";
    static constexpr const char* kIpEntryScene = "ipEntryField";
    static constexpr const char* kModemEntryScene = "modemEntry";

    enum : uint32_t {
        kGoBack = 0x10000,
        kNextOne = 0x10001,
        kPaste = 0x10002,
        kCopy = 0x10003,
        kIp = 0x10004,
        kSerial = 0x10005,
        kIpx = 0x10006,
        kInternet = 0x10007,
        kModem = 0x10008,
        kFirstHelp = 0x10009,
        kLastHelp = 0x1000D,
        kNewEntry = 0x1000E,
        kCancelEntry = 0x1000F,
        kDeleteEntry = 0x10010,
        kConfirmEntry = 0x10011,
        kHostGame = 0x10015,
        kChooseModem = 0x10018,
        kCreateGame = 0x10019,
        kJoinGame = 0x1001A,
        kCancelGame = 0x1001B,
        kChooseComPort = 0x1001E,
        kChoosePortSpeed = 0x1001F,
        kConfirmQuit = 0x10021,
        kCancelQuit = 0x10022,
        kFocusToggle = 0x10023,
        kListPick = 514,
    };
    static constexpr int32_t kAddressList = 0x10012;
    static constexpr int32_t kNameField = 0x10013;
    static constexpr int32_t kAddressField = 0x10014;
    static constexpr int32_t kModemList = 0x10016;
    static constexpr int32_t kPhoneList = 0x10017;
    static constexpr int32_t kComPortList = 0x1001C;
    static constexpr int32_t kPortSpeedList = 0x1001D;
    static constexpr int32_t kHiddenFocus = 0x10020;
    enum tAvailability : int32_t { kModemLink = 0, kSerialLink = 1, kIpxLink = 2, kTcpIp = 3, kInternetLink = 4 };

    tState_NetSetup();
    static tState_NetSetup& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override;
    void FilterKeyDown(tGameEvent& event) override;

    int32_t mCurrentTransport() const { return fTransport; }
    const tState_Namespace_GameConnections::tState_GameConnections::tLink& mLink() const { return fLink; }
    std::string mText(const char* name) const;
    bool mAvailable(int32_t flag) const { return fAvailable[static_cast<std::size_t>(flag)]; }

private:
    void mCheckTransports();
    bool mChooseTransport(uint32_t command);
    void mSaveCurrentBook();
    bool mConnectTcpIp(uint32_t command);
    void mFillDropList(int32_t list);
    void mCloseDropLists();
    void mEndEntry();
    tValueI<tString>& mValue(const char* name);
    tState_Namespace_GameConnections::tState_GameConnections::tLinkParts mLinkParts();
    nConnectionParts::tEntryFields mEntryFields();

    bool fNameLoaded = false;
    std::array<bool, 5> fAvailable{};
    int32_t fSimProtocol = -1;
    int32_t fTransport = -1;
    tState_Namespace_GameConnections::tState_GameConnections::tLink fLink;
    bool fIpBookReadable = true;
    bool fModemBookReadable = true;
    std::string fLanEntry;
    std::array<tValueI<tString>, 7> fValues;
};

}  // namespace tState_Namespace_NetSetup
