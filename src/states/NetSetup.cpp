/*
 * Drives a front-end screen where the player picks a network transport, keeps an address or phone
 * book and starts or joins a game. Enter binds the values and asks the net control which
 * transports exist, and Update then polls a modem or serial link and drains the event queue. The
 * chosen transport, kept in fTransport, decides what the later entry, connect and link commands
 * act on. A book must be saved before the transport changes or the screen is left, because the
 * save picks the book by fTransport and Exit saves nothing. The link and list work itself is
 * handed to nConnectionParts and tState_GameConnections.
 */
#include "states/NetSetup.h"

#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "network/NetControl.h"
#include "states/AddressBook.h"
#include "states/FrontEndServices.h"
#include "states/GameConnections.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "ui/UIFont.h"
#include "ui/VQXAppConnector.h"

namespace tState_Namespace_NetSetup {

namespace {

using tSetup = tState_NetSetup;
using tState_Namespace_GameConnections::tState_GameConnections;

// The five transport buttons are absent here because each also carries a help code; Enter binds
// them from kSetupTransports instead.
const tCommandEntry kSetupCommands[] = {
    {tSetup::kGoBack, "GoBack"},
    {tSetup::kNextOne, "NextOne"},
    {tSetup::kNewEntry, "NewEntry"},
    {tSetup::kCancelEntry, "CancelEntry"},
    {tSetup::kDeleteEntry, "DeleteEntry"},
    {tSetup::kConfirmEntry, "ConfirmEntry"},
    {tSetup::kHostGame, "HostGame"},
    {tSetup::kChooseModem, "ChooseModem"},
    {tSetup::kCreateGame, "CreateGame"},
    {tSetup::kJoinGame, "JoinGame"},
    {tSetup::kCancelGame, "CancelGame"},
    {tSetup::kChooseComPort, "ChooseComPort"},
    {tSetup::kChoosePortSpeed, "ChoosePortSpeed"},
    {kCmdExitGame, "ExitGame"},
    {tSetup::kConfirmQuit, "ConfirmQuit"},
    {tSetup::kCancelQuit, "CancelQuit"},
};

// fPress is the event sent when the button is pressed and fHelp the one that asks for its help
// line. fAvailability is an index into fAvailable, not a flag value.
struct tSetupTransport {
    const char* fButton;
    uint32_t fPress;
    uint32_t fHelp;
    const char* fHelpKey;
    const char* fPlayers;
    int32_t fAvailability;
};

// fPress must equal the kIp to kModem codes and fHelp must stay within kFirstHelp to kLastHelp, or
// Update will not recognise them. Each help code is its press code plus 5, as in 0x10005 and
// 0x1000A for Serial. The availability indexes follow their own order, so the row position cannot
// replace them: Serial is the second row but has index 1, and Modem is the last with index 0.
const tSetupTransport kSetupTransports[] = {
    {"IP", 0x10004, 0x10009, "IP", "6", tSetup::kTcpIp},
    {"Serial", 0x10005, 0x1000A, "Serial", "2", tSetup::kSerialLink},
    {"IPX", 0x10006, 0x1000B, "IPX", "6", tSetup::kIpxLink},
    {"Internet", 0x10007, 0x1000C, "Internet", "6", tSetup::kInternetLink},
    {"Modem", 0x10008, 0x1000D, "Modem", "2", tSetup::kModemLink},
};

// The ids repeat the constants of the class, for example 0x10012 is kAddressList. Both must change
// together, since the code enables, focuses and reads controls by id while the scenes know them by
// name. The same table serves the main scene and the parts shown later.
const tControlTableEntry kSetupControls[] = {
    {0x10008, "NETWORK_MODEM"},    {0x10005, "NETWORK_SERIALPORT"},  {0x10006, "NETWORK_IPXLOCAL"},
    {0x10007, "NETWORK_INTERNET"}, {0x10004, "NETWORK_DIRECTTCPIP"}, {0x1000E, "cNewEntry"},
    {0x10012, "cIPAddrListBox"},   {0x10013, "cNameEntery"},         {0x10014, "cServerParam"},
    {0x1000E, "cNewEntry"},        {0x10016, "cModemDropList"},      {0x10017, "cPhoneBook"},
    {0x10018, "cChooseModem"},     {0x1001C, "cComportBox"},         {0x1001D, "cPortSpeedBox"},
    {0x1001E, "cChooseComPort"},   {0x1001F, "cChoosePortSpeed"},    {0x10020, "cHiddenFocus"},
    {kControlTableEnd, nullptr},
};

// Position links a name to its storage: kSetupValueNames[i] belongs to fValues[i]. A new name
// therefore needs a larger fValues as well, and TransportHelp must stay at index 1, where mValue
// falls back to.
constexpr std::array<const char*, 7> kSetupValueNames = {"PlayerName1", "TransportHelp", "NameEntered", "ServerParam",
                                                         "ModemChose",  "ComPort",       "PortSpeed"};
// These names have no slot in fValues; Exit unbinds them together with the seven above.
constexpr std::array<const char*, 3> kSetupLineNames = {"PortDataBits", "PortParity", "PortStopBits"};
constexpr const char* kSetupHelp = "TransportHelp";
constexpr const char* kSetupPlayer = "PlayerName1";
const char kSetupMarker[] = "netsetup";

// The one instance, defined after the tables its constructor takes so that they are initialised
// first.
tState_NetSetup gNetSetup;

}  // namespace

tState_NetSetup::tState_NetSetup() : tFrontEndScreen(kSetupCommands, kSetupMarker) {}

tState_NetSetup& tState_NetSetup::Instance()
{
    return gNetSetup;
}

const char* tState_NetSetup::GetName() const
{
    return kSetupMarker;
}

// Compares text rather than pointers, so any equal string finds its value. An unknown name yields
// the TransportHelp value, so a misspelt name in a write would change the help line instead of
// failing.
tValueI<tString>& tState_NetSetup::mValue(const char* name)
{
    for (std::size_t i = 0; i < kSetupValueNames.size(); ++i)
        if (std::string_view(kSetupValueNames[i]) == name)
            return fValues[i];
    return fValues[1];
}

// Unlike mValue, an unknown name gives an empty string here, not the help text.
std::string tState_NetSetup::mText(const char* name) const
{
    for (std::size_t i = 0; i < kSetupValueNames.size(); ++i)
        if (std::string_view(kSetupValueNames[i]) == name)
            return nConnectionParts::Text(fValues[i]);
    return {};
}

// Pairs the two edit controls with the values behind them, so that copy, paste and the focus
// toggle work on the same two fields.
nConnectionParts::tEntryFields tState_NetSetup::mEntryFields()
{
    return {kNameField, kAddressField, mValue("NameEntered"), mValue("ServerParam")};
}

// The screen object outlives each visit, so every piece of state from the last one is reset here
// rather than in the constructor.
bool tState_NetSetup::Enter()
{
    SelectUIFont(0);
    fConfirmingExit = false;
    mBindCommands();
    for (const tSetupTransport& transport : kSetupTransports)
        ScreenUI().mBindCommandToControl(static_cast<int32_t>(transport.fPress), transport.fButton,
                                         static_cast<int32_t>(transport.fHelp));
    // The values are bound by address, so fValues must stay in place until Exit unbinds them.
    // Clearing them first keeps text from an earlier visit off the screen.
    for (std::size_t i = 0; i < kSetupValueNames.size(); ++i) {
        fValues[i].Set(tString(""));
        ScreenControls().mBindValue(&fValues[i], kSetupValueNames[i]);
    }
    ScreenUI().mShowSceneAt(kScene, true, kSetupControls, kSceneWidth, kSceneHeight);
    nConnectionParts::SetText(mValue(kSetupHelp), nConnectionParts::UIText("trnasEntry", 0, nullptr, {}));
    // Kept because this text doubles as a marker: a selected address equal to it means the LAN
    // row, which is not deleted and connects with an empty address.
    fLanEntry = nConnectionParts::UIText("LAN", 0, nullptr, {});
    // Minus one means "not read yet" and makes mCheckTransports fetch the setting again on each
    // visit.
    fSimProtocol = -1;
    mCheckTransports();
    // Update copies the player's name in once and then sets this flag.
    fNameLoaded = false;
    fIpBookReadable = fModemBookReadable = true;
    // Minus one matches no transport code, so until a choice is made the connect and link commands
    // find no transport to act on.
    fTransport = -1;
    fLink = {};
    ScreenControls().mFocusControl(kHiddenFocus);
    return true;
}

// Starts from "nothing available" and then opens what the net control lists, keeping the enabled
// buttons and fAvailable in step. A list of "Null" and "IP", for example, leaves IP and Internet
// alive, since "Null" matches no branch.
void tState_NetSetup::mCheckTransports()
{
    if (fSimProtocol == -1)
        fSimProtocol = GetINIMgr()->mGetSigned("Network", "SimProtocol", 0);
    tNetControl& net = FrontEndNetControl();
    net.mConnect();
    nConnectionParts::EnableControls({kIpx, kModem, kSerial, kIp, kInternet}, false);
    fAvailable.fill(false);
    for (const std::string& name : net.GetConnectionNames()) {
        if (name == "IPX") {
            nConnectionParts::EnableControls({kIpx}, true);
            fAvailable[kIpxLink] = true;
        } else if (name == "Modem") {
            nConnectionParts::EnableControls({kModem}, true);
            fAvailable[kModemLink] = true;
        } else if (name == "Serial") {
            nConnectionParts::EnableControls({kSerial}, true);
            fAvailable[kSerialLink] = true;
        } else if (name == "IP") {
            // One listed IP connection opens two buttons, because the internet choice can run over
            // it too.
            nConnectionParts::EnableControls({kIp, kInternet}, true);
            fAvailable[kTcpIp] = fAvailable[kInternetLink] = true;
        } else if ((name == "MPlayer" && fSimProtocol == 0) || (name == "DPSim" && fSimProtocol != 0)) {
            // Which name counts depends on SimProtocol: "MPlayer" only with 0, "DPSim" only with
            // another value. With 0, a list holding just "DPSim" leaves the internet button
            // disabled.
            nConnectionParts::EnableControls({kInternet}, true);
            fAvailable[kInternetLink] = true;
        }
    }
}

// Writes back the book of the current transport, if it has one. A book that failed to load is
// skipped, since saving the list would replace the stored entries with whatever the list holds
// instead.
void tState_NetSetup::mSaveCurrentBook()
{
    if (fTransport == static_cast<int32_t>(kIp) && fIpBookReadable)
        tState_GameConnections::SaveAddressBook(kAddressList, "IPAddress");
    else if (fTransport == static_cast<int32_t>(kModem) && fModemBookReadable)
        tState_GameConnections::SaveAddressBook(kPhoneList, "ModemAddress");
}

// Port speeds come from a fixed table, while the other lists show the net control's device names.
// A null device list leaves the control empty. mChooseTransport selects the connection before it
// calls this.
void tState_NetSetup::mFillDropList(int32_t list)
{
    ScreenControls().mClearList(list);
    if (list == kPortSpeedList) {
        for (const char* speed : tState_GameConnections::kPortSpeeds)
            ScreenControls().mAddListRow(list, speed);
        return;
    }
    if (const std::vector<std::string>* devices = FrontEndNetControl().GetDeviceNames())
        for (const std::string& device : *devices)
            ScreenControls().mAddListRow(list, device);
}

// Undoes the disabling done when a drop list was opened, once a row is picked or a new modem entry
// begins.
void tState_NetSetup::mCloseDropLists()
{
    nConnectionParts::EnableControls({kNewEntry, kChooseComPort, kChoosePortSpeed}, true);
}

// Closes the old connection, shows the part of the new transport and returns whether the
// connection could be selected. IPX and Internet may push another state and Internet may end the
// program, so the caller must check the current state afterwards.
bool tState_NetSetup::mChooseTransport(uint32_t command)
{
    tNetControl& net = FrontEndNetControl();
    net.mCloseConnection();
    const std::string player = mText(kSetupPlayer);
    switch (command) {
    case kIp: {
        nConnectionParts::ShowPart(kIpScene, kSetupControls);
        nConnectionParts::HidePart(kIpEntryScene);
        fIpBookReadable = tState_GameConnections::LoadAddressBook(kAddressList, "IPAddress", &fLanEntry);
        ScreenControls().mPostListSelections(kAddressList);
        const bool selected = net.mSelectConnection(tNetControl::kConnectionIP);
        // Written here because Update leaves the help line alone while a book is unreadable, so
        // this error stays visible.
        if (!fIpBookReadable)
            nConnectionParts::SetText(mValue(kSetupHelp),
                                      nConnectionParts::UIText(tState_GameConnections::kBookErrorKey, 0, nullptr, {}));
        return selected;
    }
    case kSerial: {
        nConnectionParts::ShowPart(kSerialScene, kSetupControls);
        ScreenUI().mShowSceneControl(kSerialScene, "cSerialCancel", false);
        // Puts the link record back to its starting state, so that PollSerial does not act on what
        // an earlier link left behind.
        fLink.fSessionFound = false;
        fLink.fSerialIdle = true;
        const bool selected = net.mSelectConnection(tNetControl::kConnectionSerial);
        mFillDropList(kComPortList);
        mFillDropList(kPortSpeedList);
        return selected;
    }
    case kIpx: {
        FrontEndPlayer().mSetName(player);
        // Selecting the connection clears the LAN flag; this screen does not set it.
        const bool selected = net.mSelectConnection(tNetControl::kConnectionIPX);
        // The browser opens only on a selected connection; on failure the player stays here and
        // reads the help line.
        if (selected)
            PushIfCurrent("GameBrowser");
        return selected;
    }
    case kInternet: {
        // The matchmaking launcher is never installed here: its page, when one is set,
        // and the program ends; without a page the screen stays.
        if (fSimProtocol == 0) {
            net.mSelectConnection(tNetControl::kConnectionLobby);
            if (!nConnectionParts::OpenPageOfSetting("MatchmakingPage"))
                return false;
            net.mCloseSession();
            QuitGameFromScreen();
        }
        FrontEndPlayer().mSetName(player);
        const bool selected = net.mSelectConnection(tNetControl::kConnectionSim);
        if (selected) {
            // IPX needs no such step, but this connection is given an empty address before the
            // browser opens.
            net.mConnectDirectIP("");
            PushIfCurrent("GameBrowser");
        }
        return selected;
    }
    case kModem: {
        nConnectionParts::ShowPart(kModemScene, kSetupControls);
        nConnectionParts::HidePart(kModemEntryScene);
        ScreenUI().mShowSceneControl(kModemScene, "cCancelGame", false);
        fLink.fConnected = false;
        fLink.fDialed = true;
        nConnectionParts::EnableControls({kChooseModem}, true);
        const bool selected = net.mSelectConnection(tNetControl::kConnectionModem);
        mFillDropList(kModemList);
        // The null pointer stands where the IP book passes its LAN text, as a phone book has no
        // such row.
        fModemBookReadable = tState_GameConnections::LoadAddressBook(kPhoneList, "ModemAddress", nullptr);
        ScreenControls().mPostListSelections(kPhoneList);
        return selected;
    }
    default:
        return false;
    }
}

// Serves both NextOne and HostGame, and does nothing unless IP is the chosen transport. Returns
// true when another state was pushed, which tells Update to stop.
bool tState_NetSetup::mConnectTcpIp(uint32_t command)
{
    if (fTransport != static_cast<int32_t>(kIp))
        return false;
    const std::string name = mText("NameEntered");
    const std::string address = mText("ServerParam");
    // Text still standing in both fields is an entry the player typed but did not confirm, so it
    // is added before the book is saved. mEndEntry empties the fields after a confirm or cancel,
    // which keeps a finished entry from being added again here.
    if (!name.empty() && !address.empty() && nConnectionParts::AddTypedRow(kAddressList, name, address))
        ScreenControls().mSelectListRow(kAddressList, 0);
    mSaveCurrentBook();
    FrontEndPlayer().mSetName(mText(kSetupPlayer));
    const std::string selected = tState_GameConnections::GetSelectedAddress(kAddressList);
    FrontEndNetControl().mConnectDirectIP(command == kHostGame || selected == fLanEntry ? std::string() : selected);
    return PushIfCurrent(command == kHostGame ? "CustomizeMultiplayer" : "IPandIPX");
}

void tState_NetSetup::mEndEntry()
{
    nConnectionParts::SetText(mValue("NameEntered"), "");
    nConnectionParts::SetText(mValue("ServerParam"), "");
    nConnectionParts::EnableControls({kNewEntry}, true);
}

// Built anew for each call, so the texts are those typed or picked at that moment. The serial and
// modem operations get the scene names and buttons of this screen through it.
tState_GameConnections::tLinkParts tState_NetSetup::mLinkParts()
{
    return {{kPhoneList, kModemScene, "cCreateGame", "cJoinGame", "cCancelGame"},
            kSerialScene,
            "cSerialCancel",
            fModemBookReadable,
            mText(kSetupPlayer),
            mText("ModemChose"),
            mText("ComPort"),
            mText("PortSpeed"),
            mValue(kSetupHelp)};
}

// A link poll that returns true ends the frame before an event is read. Otherwise the whole queue
// is drained, except where a command leaves the screen: the loop then returns at once, as the
// remaining code would work on a screen that is no longer current.
void tState_NetSetup::Update()
{
    if (fTransport == static_cast<int32_t>(kModem) &&
        tState_GameConnections::PollModem(*this, fLink, mLinkParts().fModem, mText("ModemChose"), mValue(kSetupHelp)))
        return;
    if (fTransport == static_cast<int32_t>(kSerial) &&
        tState_GameConnections::PollSerial(*this, fLink, mValue(kSetupHelp)))
        return;
    tGameEvent event;
    while (NextEvent(event)) {
        const uint32_t code = event.fType;
        // While the exit question is open, everything but its two answers is taken from the queue
        // and dropped, so the screen beneath cannot react.
        if (fConfirmingExit) {
            if (code == kCancelQuit) {
                ScreenUI().mUnloadScene(kExitConfirmScene);
                fConfirmingExit = false;
            } else if (code == kConfirmQuit) {
                fConfirmingExit = false;
                ScreenUI().mUnloadScene(kExitConfirmScene);
                // Saved before the quit, since Exit does not write the book.
                mSaveCurrentBook();
                FrontEndNetControl().mCloseSession();
                QuitGameFromScreen();
            }
            continue;
        }
        switch (code) {
        case kCmdExitGame:
            mShowExitConfirmation();
            break;
        case kListPick:
            mCloseDropLists();
            break;
        case kGoBack:
            mSaveCurrentBook();
            FrontEndNetControl().mCloseConnection();
            if (PushIfCurrent("SelectGame"))
                return;
            break;
        case kIp:
        case kSerial:
        case kIpx:
        case kInternet:
        case kModem: {
            // Must come before fTransport is overwritten below, or the rows of the old transport's
            // book would not be saved.
            mSaveCurrentBook();
            for (const char* scene : {kIpScene, kModemScene, kSerialScene})
                nConnectionParts::HidePart(scene);
            // Remembered because a choice can push the browser or end the program. A different
            // current state afterwards means the help line must not be touched.
            tGameState* before = tGameStateMgr::GetCurrentState();
            const bool chosen = mChooseTransport(code);
            fTransport = static_cast<int32_t>(code);
            if (tGameStateMgr::GetCurrentState() != before)
                return;
            // The text is picked by success and by the button's distance from kIp: Internet gives
            // 0x10007 - 0x10004 = 3.
            const std::string help =
                nConnectionParts::UIText("TransEnabled", chosen ? 1 : 0, "Transport", std::to_string(code - kIp));
            // With an unreadable book, the help line keeps the error instead of the transport's
            // text.
            if (fIpBookReadable && fModemBookReadable)
                nConnectionParts::SetText(mValue(kSetupHelp), help);
            break;
        }
        case kNewEntry:
            nConnectionParts::EnableControls({kNewEntry}, false);
            ScreenControls().mFocusControl(kNameField);
            if (fTransport == static_cast<int32_t>(kIp)) {
                nConnectionParts::ShowPart(kIpEntryScene, kSetupControls);
            } else if (fTransport == static_cast<int32_t>(kModem)) {
                nConnectionParts::EnableControls({kChooseModem}, false);
                mCloseDropLists();
                nConnectionParts::ShowPart(kModemEntryScene, kSetupControls);
            }
            break;
        case kCancelEntry:
            if (fTransport == static_cast<int32_t>(kIp)) {
                nConnectionParts::HidePart(kIpEntryScene);
            } else if (fTransport == static_cast<int32_t>(kModem)) {
                nConnectionParts::EnableControls({kChooseModem}, true);
                nConnectionParts::HidePart(kModemEntryScene);
            }
            mEndEntry();
            break;
        case kDeleteEntry: {
            const int32_t list = fTransport == static_cast<int32_t>(kModem) ? kPhoneList : kAddressList;
            // The LAN row is not an entry of the player's, so it cannot be deleted.
            if (list == kAddressList && tState_GameConnections::GetSelectedAddress(list) == fLanEntry)
                break;
            nConnectionParts::RemoveSelectedRow(list);
            break;
        }
        case kConfirmEntry: {
            // Taken as copies, since mEndEntry clears both fields at the end of this case.
            const std::string name = mText("NameEntered");
            const std::string address = mText("ServerParam");
            if (fTransport == static_cast<int32_t>(kIp)) {
                nConnectionParts::AddTypedRow(kAddressList, name, address);
                nConnectionParts::HidePart(kIpEntryScene);
            } else if (fTransport == static_cast<int32_t>(kModem)) {
                nConnectionParts::EnableControls({kChooseModem}, true);
                nConnectionParts::AddTypedRow(kPhoneList, name, address);
                nConnectionParts::HidePart(kModemEntryScene);
            }
            mEndEntry();
            break;
        }
        case kNextOne:
        case kHostGame:
            if (mConnectTcpIp(code))
                return;
            break;
        case kCreateGame:
        case kJoinGame:
        case kCancelGame: {
            const bool serial = fTransport == static_cast<int32_t>(kSerial);
            // Without a link transport there is nothing to create, join or cancel: cancelling only
            // writes a status line, and the other two only store the player's name.
            if (!serial && fTransport != static_cast<int32_t>(kModem)) {
                if (code == kCancelGame)
                    nConnectionParts::SetText(mValue(kSetupHelp), nConnectionParts::UIText("JoinStatus", 2));
                else
                    FrontEndPlayer().mSetName(mText(kSetupPlayer));
                break;
            }
            if (code == kCreateGame)
                tState_GameConnections::CreateLink(*this, serial, mLinkParts());
            else if (code == kJoinGame)
                tState_GameConnections::JoinLink(serial, fLink, mLinkParts());
            else
                tState_GameConnections::CancelLink(serial, fLink, mLinkParts());
            // The link operations can lead to another state, and then the rest of the queue is not
            // for this screen.
            if (tGameStateMgr::GetCurrentState() != this)
                return;
            break;
        }
        case kChooseModem:
        case kChooseComPort:
        case kChoosePortSpeed:
            // Blocks the other choosers while one list is open; the kListPick event enables them
            // again through mCloseDropLists.
            nConnectionParts::EnableControls({kChooseComPort, kChoosePortSpeed}, false);
            if (code == kChooseModem)
                nConnectionParts::EnableControls({kNewEntry}, false);
            break;
        case kPaste:
            nConnectionParts::Paste(mEntryFields());
            break;
        case kCopy:
            nConnectionParts::Copy(mEntryFields());
            break;
        case kFocusToggle:
            nConnectionParts::ToggleFocus(mEntryFields());
            break;
        default:
            // Help codes are looked up in the transport table: 0x1000A finds the Serial row, whose
            // availability index 1 decides the text together with the player count "2". Codes
            // outside the range go to the base class.
            if (code >= kFirstHelp && code <= kLastHelp) {
                for (const tSetupTransport& transport : kSetupTransports)
                    if (transport.fHelp == code)
                        nConnectionParts::SetText(
                            mValue(kSetupHelp),
                            nConnectionParts::HelpText(transport.fHelpKey,
                                                       fAvailable[static_cast<std::size_t>(transport.fAvailability)],
                                                       transport.fPlayers));
            } else {
                OnEvent(event);
            }
            break;
        }
    }
    // Done once per visit, so that later frames do not overwrite a name the player is typing.
    if (!fNameLoaded) {
        nConnectionParts::SetText(mValue(kSetupPlayer), FrontEndPlayer().mGetName());
        fNameLoaded = true;
    }
}

void tState_NetSetup::FilterKeyDown(tGameEvent& event)
{
    nConnectionParts::FilterKeys(event, {kCopy, kPaste, kFocusToggle, kHiddenFocus});
}

// Takes back the bindings made by Enter and hides all five parts, shown or not, before the main
// scene is unloaded.
bool tState_NetSetup::Exit()
{
    mReleaseCommands();
    for (const tSetupTransport& transport : kSetupTransports)
        ScreenUI().mReleaseControlByName(transport.fButton);
    for (const char* name : kSetupValueNames)
        ScreenControls().mUnbindValue(name);
    for (const char* name : kSetupLineNames)
        ScreenControls().mUnbindValue(name);
    for (const char* scene : {kIpScene, kModemScene, kSerialScene, kIpEntryScene, kModemEntryScene})
        nConnectionParts::HidePart(scene);
    ScreenUI().mUnloadScene(kScene);
    return true;
}

}  // namespace tState_Namespace_NetSetup
