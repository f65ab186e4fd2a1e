#pragma once
// The game connections screen "GameConnections": the connection choices the transport
// offers (LAN over IPX or TCP/IP, TCP/IP to an address of the address book, modem,
// serial cable, the internet, the online campaign), the TCP/IP address book of
// [IPAddress] with its entry fields, and the hand-over of the chosen connection to the
// network control. The help and status texts all go to "TransportHelp".
//
// A book whose stored section does not read (see nAddressBook) shows the default row
// and the "AddressBookError" text and is not written back during the visit.
#include "states/ConnectionParts.h"
#include "states/FrontEndScreen.h"
#include "values/StringValue.h"

#include <array>
#include <cstdint>
#include <string>

namespace tState_Namespace_GameConnections {

class tState_GameConnections : public tFrontEndScreen {
public:
    static constexpr const char* kScene = "GameConnections";
    static constexpr const char* kSelectScene = "GameConnectionsSelect";
    static constexpr const char* kTcpIpScene = "OtherConnectionsTCPIP";
    static constexpr const char* kModemScene = "OtherConnectionsModem";
    static constexpr const char* kSerialScene = "OtherConnectionsSerialPort";
    static constexpr const char* kIpEntryScene = "ipEntryField";
    static constexpr const char* kModemEntryScene = "modemEntry";
    static constexpr const char* kIpSection = "IPAddress";
    static constexpr const char* kModemSection = "ModemAddress";

    enum : uint32_t {
        kGoBack = 0x10000,
        kNextOne = 0x10001,
        kPaste = 0x10002,
        kCopy = 0x10003,
        kOtherTcpIp = 0x10004,
        kOtherSerial = 0x10005,
        kLanIpx = 0x10006,
        kLanTcpIp = 0x10007,
        kInternet = 0x10008,
        kOtherModem = 0x10009,
        kCampaignLogOn = 0x1000A,
        kFirstHelp = 0x1000B,
        kLastHelp = 0x10010,
        kNewEntry = 0x10011,
        kCancelEntry = 0x10012,
        kDeleteEntry = 0x10013,
        kConfirmEntry = 0x10014,
        kHostGame = 0x10018,
        kStart = 0x10019,
        kChooseModem = 0x1001C,
        kCreate = 0x1001D,
        kJoin = 0x1001E,
        kCancelGame = 0x1001F,
        kModemPrevious = 0x10020,
        kModemNext = 0x10021,
        kChooseComPort = 0x10024,
        kChoosePortSpeed = 0x10025,
        kFirstPortArrow = 0x10026,
        kLastPortArrow = 0x10031,
        kConfirmQuit = 0x10033,
        kCancelQuit = 0x10034,
        kFocusToggle = 0x10035,
        kListPick = 514,
    };
    // Control ids.
    static constexpr int32_t kAddressList = 0x10015;
    static constexpr int32_t kNameField = 0x10016;
    static constexpr int32_t kAddressField = 0x10017;
    static constexpr int32_t kPhoneList = 0x1001B;
    static constexpr int32_t kHiddenFocus = 0x10032;
    // The serial port buttons COM1 to COM6.
    static constexpr int32_t kFirstComPort = 0x10036;
    static constexpr const char* kSerialRadio = "OtherConnectionsSerialRadio";
    static constexpr const char* kSerialCancel = "cSerialCancelGame";

    static constexpr std::array<const char*, 6> kPortSpeeds = {"9600", "14400", "19200", "38400", "57600", "115200"};
    static constexpr std::array<const char*, 3> kModemNames = {"Standard 56k Modem", "Standard 28.8k Modem",
                                                               "Standard 14.4k Modem"};

    tState_GameConnections();
    static tState_GameConnections& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override;
    void FilterKeyDown(tGameEvent& event) override;

    // Shared with the network set-up screen: the book of the section into the list (with
    // the default row when it is empty; false when the stored book did not read, which
    // the caller shows with kBookErrorKey and does not save), the list's rows back in the
    // save order, and the selected row's address.
    static constexpr const char* kBookErrorKey = "AddressBookError";
    static bool LoadAddressBook(int32_t list, const char* section, const std::string* defaultRow);
    static void SaveAddressBook(int32_t list, const char* section);
    static std::string GetSelectedAddress(int32_t list);
    // "TransportHelp" of this screen := the variant of the string-table entry.
    static void ShowStatus(const char* key, int32_t variant);

    // The modem and serial links of a screen: what its polling keeps between Updates,
    // and the modem part's scene with its three game buttons.
    static constexpr int32_t kJoinBudget = 10;
    static constexpr int64_t kDotMicros = 1000000;
    struct tLink {
        bool fDialed = true;
        bool fConnected = false;
        bool fWaiting = false;
        int64_t fDotTime = -1;  // -1: not set (the clock may read 0)
        int32_t fBudget = kJoinBudget;
        bool fSerialIdle = true;
        bool fSessionFound = false;
    };
    struct tLinkControls {
        int32_t fPhoneList;
        const char* fModemScene;
        const char* fCreate;
        const char* fJoin;
        const char* fCancel;
    };
    // Each Update while the modem is the screen's transport: the dial when none is under
    // way, the connection events into the status text (help), and once connected the
    // join, tried again on later Updates within the budget; true when the screen has
    // switched to the lobby.
    static bool PollModem(tFrontEndScreen& screen, tLink& link, const tLinkControls& controls, const std::string& modem,
                          tValueI<tString>& help);
    // Each Update while the serial link is the transport and this machine does not host:
    // the search while one is asked for, then the join; true when the screen switched.
    static bool PollSerial(tFrontEndScreen& screen, tLink& link, tValueI<tString>& help);
    // Joins the session found; the entity manager takes the local player without the host
    // block and fleet position 0 the next free id. True when joined.
    static bool JoinLinkSession();
    // What a screen hands the link's Create, Join and CancelGame: its modem part, its
    // serial part's scene and Cancel button, its values and its status text.
    struct tLinkParts {
        tLinkControls fModem;
        const char* fSerialScene;
        const char* fSerialCancel;
        bool fModemBookReadable;
        std::string fPlayer;
        std::string fModemName;
        std::string fPort;
        std::string fSpeed;
        tValueI<tString>& fHelp;
    };
    // Create: the serial port opened or the modem answering, a two-player session without
    // settings, the battle set-up. Join: the serial link's search, or the modem's dial of
    // the chosen number (an empty one asks for one). CancelGame: the search stopped, or
    // the line released with Create and Join given back.
    static void CreateLink(tFrontEndScreen& screen, bool serial, const tLinkParts& parts);
    static void JoinLink(bool serial, tLink& link, const tLinkParts& parts);
    static void CancelLink(bool serial, tLink& link, const tLinkParts& parts);

    int32_t mCurrentTransport() const { return fTransport; }
    std::string mText(const char* name) const;
    bool mAvailable(int32_t flag) const { return fAvailable[static_cast<std::size_t>(flag)]; }
    int32_t mPortSpeedIndex(int32_t port) const { return fPortSpeed[static_cast<std::size_t>(port)]; }
    const tLink& mLink() const { return fLink; }
    enum tAvailability : int32_t { kModem = 0, kSerial = 1, kIpx = 2, kTcpIp = 3, kInternetLink = 4 };

private:
    void mCheckTransports();
    bool mChooseTransport(uint32_t command);
    void mPreselectTcpIp();
    void mSaveCurrentBook();
    void mShowHelp(uint32_t command);
    // NextOne, HostGame and Start: connect to the chosen row and go on.
    bool mConnectTcpIp(uint32_t command);
    nConnectionParts::tEntryFields mEntryFields();
    void mEndEntry();
    tValueI<tString>& mValue(const char* name);
    void mSetValue(const char* name, const std::string& text);
    void mSetPortValues();
    void mFillSerialPorts();
    tLinkControls mLinkControls() const;
    tLinkParts mLinkParts();

    bool fNameLoaded = false;
    std::array<bool, 5> fAvailable{};
    int32_t fSimProtocol = -1;
    int32_t fTransport = -1;
    bool fIpBookReadable = true;
    bool fModemBookReadable = true;
    std::string fLanEntry;
    std::array<int32_t, 6> fPortSpeed{};
    int32_t fModemIndex = 0;
    tLink fLink;
    // The seven values bound by name, in the order of kValueNames.
    std::array<tValueI<tString>, 7> fValues;
    // "Com1Baud" to "Com6Baud" and "ModemName".
    std::array<tValueI<tString>, 7> fOwnValues;
};

}  // namespace tState_Namespace_GameConnections
