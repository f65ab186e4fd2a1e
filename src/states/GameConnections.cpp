/*
 * Runs the screen on which the player picks a transport, keeps address and phone books, and hosts
 * or joins through them. Enter binds commands and values, shows the scene and starts on TCP/IP.
 * Update then polls a modem or serial link and works through the queued events until the queue is
 * empty or another screen takes over. The chosen transport is kept in fTransport, which decides
 * the list, book and link that later commands act on. Books are read from the INI settings into
 * list controls and written back from them, so a book must be saved before its list is refilled or
 * the transport changes.
 */
#include "states/GameConnections.h"

#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "network/NetControl.h"
#include "states/AddressBook.h"
#include "states/ConnectionParts.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "ui/UIFont.h"
#include "ui/VQXAppConnector.h"

#include <algorithm>

namespace tState_Namespace_GameConnections {

namespace {

using tScreen = tState_GameConnections;

// Ties command codes to the names used in the scenes. "HostGame" and "Host" share one code, so
// both act alike. The Com arrow codes must stay consecutive in Prev, Next pairs, because Update
// works out the port and the direction from the code's offset.
const tCommandEntry kConnectionCommands[] = {
    {tScreen::kGoBack, "GoBack"},
    {tScreen::kNextOne, "NextOne"},
    {tScreen::kNewEntry, "NewEntry"},
    {tScreen::kCancelEntry, "CancelEntry"},
    {tScreen::kDeleteEntry, "DeleteEntry"},
    {tScreen::kConfirmEntry, "ConfirmEntry"},
    {tScreen::kCreate, "Create"},
    {tScreen::kJoin, "Join"},
    {tScreen::kCancelGame, "CancelGame"},
    {tScreen::kHostGame, "HostGame"},
    {tScreen::kHostGame, "Host"},
    {tScreen::kStart, "Start"},
    {tScreen::kCampaignLogOn, "MetaverseLogin"},
    {kCmdExitGame, "ExitGame"},
    {tScreen::kConfirmQuit, "ConfirmQuit"},
    {tScreen::kCancelQuit, "CancelQuit"},
    {tScreen::kChooseModem, "ChooseModem"},
    {tScreen::kChooseComPort, "ChooseComPort"},
    {tScreen::kChoosePortSpeed, "ChoosePortSpeed"},
    {tScreen::kModemPrevious, "OtherModemPrevious"},
    {tScreen::kModemNext, "OtherModemNext"},
    {0x10026, "Com1Prev"},
    {0x10027, "Com1Next"},
    {0x10028, "Com2Prev"},
    {0x10029, "Com2Next"},
    {0x1002A, "Com3Prev"},
    {0x1002B, "Com3Next"},
    {0x1002C, "Com4Prev"},
    {0x1002D, "Com4Next"},
    {0x1002E, "Com5Prev"},
    {0x1002F, "Com5Next"},
    {0x10030, "Com6Prev"},
    {0x10031, "Com6Next"},
};

// One transport button: the commands it sends for a press and for help, the text key and player
// count for the help line, and its index into fAvailable.
struct tConnectionTransport {
    const char* fButton;
    uint32_t fPress;
    uint32_t fHelp;
    const char* fHelpKey;
    const char* fPlayers;
    int32_t fAvailability;
};

// The two TCP/IP rows share one availability index, so their help texts agree. Rows are found by
// their help code or walked in full, so their order is free.
const tConnectionTransport kConnectionTransports[] = {
    {"OtherTCPIP", 0x10004, 0x1000B, "IP", "6", tScreen::kTcpIp},
    {"OtherSerial", 0x10005, 0x1000C, "Serial", "2", tScreen::kSerial},
    {"LANIPX", 0x10006, 0x1000D, "IPX", "6", tScreen::kIpx},
    {"LANTCPIP", 0x10007, 0x1000E, "IP", "6", tScreen::kTcpIp},
    {"MultiplayerLogin", 0x10008, 0x1000F, "Internet", "6", tScreen::kInternetLink},
    {"OtherModem", 0x10009, 0x10010, "Modem", "2", tScreen::kModem},
};

// Maps control ids to scene names for the main scene and its parts, up to the end marker. Id
// 0x10011 stands for the new-entry button of both the TCP/IP and the modem part, so enabling it
// needs no check of the part shown. The SERIAL_COM ids must stay consecutive, since
// mFillSerialPorts adds the port number to the first.
const tControlTableEntry kConnectionControls[] = {
    {0x10009, "GAME_CONNECTIONS_OTHERMODEM"},
    {0x10005, "GAME_CONNECTIONS_OTHERSERIAL"},
    {0x10006, "GAME_CONNECTIONS_LANIPX"},
    {0x10007, "GAME_CONNECTIONS_LANIP"},
    {0x10008, "GAME_CONNECTIONS_MULTIPLAYERLOGIN"},
    {0x10004, "GAME_CONNECTIONS_LANTCPIP"},
    {0x1000A, "GAME_CONNECTIONS_METAVERSELOGIN"},
    {0x10011, "OtherTCPIPNewEntry"},
    {0x10015, "OtherConnectionsTCPIPListBox"},
    {0x10016, "cNameEntery"},
    {0x10017, "cServerParam"},
    {0x10011, "OtherModemNew"},
    {0x10013, "OtherModemDelete"},
    {0x1001E, "OtherModemJoin"},
    {0x1001D, "OtherModemCreate"},
    {0x1001A, "cModemDropList"},
    {0x1001B, "phoneListBox"},
    {0x1001C, "cChooseModem"},
    {0x10022, "cComportBox"},
    {0x10023, "cPortSpeedBox"},
    {0x10024, "cChooseComPort"},
    {0x10025, "cChoosePortSpeed"},
    {0x10032, "cHiddenFocus"},
    {0x10036, "SERIAL_COM_1"},
    {0x10037, "SERIAL_COM_2"},
    {0x10038, "SERIAL_COM_3"},
    {0x10039, "SERIAL_COM_4"},
    {0x1003A, "SERIAL_COM_5"},
    {0x1003B, "SERIAL_COM_6"},
    {kControlTableEnd, nullptr},
};

// Bound at Enter, in the order of the screen's values.
constexpr std::array<const char*, 7> kConnectionValueNames = {
    "PlayerName1", "TransportHelp", "NameEntered", "ServerParam", "ModemChose", "ComPort", "PortSpeed"};
// The order is fixed by mSetPortValues: entries 0 to 5 are the speeds of the six ports, and entry
// 6 is the modem name.
constexpr std::array<const char*, 7> kConnectionOwnValues = {"Com1Baud", "Com2Baud", "Com3Baud", "Com4Baud",
                                                             "Com5Baud", "Com6Baud", "ModemName"};
// Unbound at Exit beside the owned values.
constexpr std::array<const char*, 10> kConnectionUnbound = {
    "PlayerName1", "TransportHelp", "NameEntered",  "ServerParam", "ModemChose",
    "ComPort",     "PortSpeed",     "PortDataBits", "PortParity",  "PortStopBits"};
constexpr const char* kConnectionHelpValue = "TransportHelp";
constexpr const char* kEntryNameValue = "NameEntered";
constexpr const char* kEntryAddressValue = "ServerParam";
const char kConnectionsMarker[] = "GameConnections";

// Returns null for a code that belongs to no transport, and mShowHelp then leaves the help line as
// it is.
const tConnectionTransport* ConnectionTransportOfHelp(uint32_t help)
{
    for (const tConnectionTransport& transport : kConnectionTransports)
        if (transport.fHelp == help)
            return &transport;
    return nullptr;
}

tState_GameConnections gGameConnections;

}  // namespace

tState_GameConnections::tState_GameConnections() : tFrontEndScreen(kConnectionCommands, kConnectionsMarker) {}

tState_GameConnections& tState_GameConnections::Instance()
{
    return gGameConnections;
}

const char* tState_GameConnections::GetName() const
{
    return kScene;
}

// Finds a value by comparing the characters of the name, not the pointers. An unknown name yields
// entry 1, the help line, so a mistyped name puts its text there.
tValueI<tString>& tState_GameConnections::mValue(const char* name)
{
    for (std::size_t i = 0; i < kConnectionValueNames.size(); ++i)
        if (std::string_view(kConnectionValueNames[i]) == name)
            return fValues[i];
    return fValues[1];
}

void tState_GameConnections::mSetValue(const char* name, const std::string& text)
{
    mValue(name).Set(tString(text.c_str()));
}

// Searches the screen's values first and then the port and modem values. Unlike mValue, an unknown
// name gives an empty text.
std::string tState_GameConnections::mText(const char* name) const
{
    for (std::size_t i = 0; i < kConnectionValueNames.size(); ++i)
        if (std::string_view(kConnectionValueNames[i]) == name)
            return nConnectionParts::Text(fValues[i]);
    for (std::size_t i = 0; i < kConnectionOwnValues.size(); ++i)
        if (std::string_view(kConnectionOwnValues[i]) == name)
            return nConnectionParts::Text(fOwnValues[i]);
    return {};
}

// Writes to the help line of the single screen instance, so it shares that line with the help
// texts and the link messages, and the last writer wins.
void tState_GameConnections::ShowStatus(const char* key, int32_t variant)
{
    gGameConnections.mSetValue(kConnectionHelpValue, nConnectionParts::UIText(key, variant));
}

// Clears the list first, so that loading again does not double the rows. A null defaultRow means
// that the book has no standing entry. The caller must keep the result, because it decides whether
// the book may be saved later.
bool tState_GameConnections::LoadAddressBook(int32_t list, const char* section, const std::string* defaultRow)
{
    ScreenControls().mClearList(list);
    const nAddressBook::tBook book = nAddressBook::Load(*GetINIMgr(), section, defaultRow);
    for (const std::string& row : book.fRows)
        ScreenControls().mAddListRow(list, row);
    return book.fReadable;
}

// The list control holds the current book, so the rows are read back from it and stored together
// with the selected row.
void tState_GameConnections::SaveAddressBook(int32_t list, const char* section)
{
    std::vector<std::string> rows;
    const int32_t count = ScreenControls().mGetListCount(list);
    for (int32_t row = 0; row < count; ++row)
        rows.push_back(ScreenControls().mGetListRowText(list, row));
    nAddressBook::Save(*GetINIMgr(), section, rows, ScreenControls().mGetListSelection(list));
}

// Gives an empty text when no row is selected, which mConnectTcpIp passes on in the same way as
// the LAN entry.
std::string tState_GameConnections::GetSelectedAddress(int32_t list)
{
    const int32_t selected = ScreenControls().mGetListSelection(list);
    if (selected < 0)
        return {};
    return nAddressBook::AddressOf(ScreenControls().mGetListRowText(list, selected));
}

// Saves the book of the transport still in fTransport, so it must run before that changes. A book
// that could not be read is skipped, since saving the list would overwrite the stored entries with
// incomplete ones. Serial and LAN transports have no book.
void tState_GameConnections::mSaveCurrentBook()
{
    if (fTransport == static_cast<int32_t>(kOtherTcpIp) && fIpBookReadable)
        SaveAddressBook(kAddressList, kIpSection);
    else if (fTransport == static_cast<int32_t>(kOtherModem) && fModemBookReadable)
        SaveAddressBook(kPhoneList, kModemSection);
}

// Turns the stored indexes into shown texts. The speed indexes must stay within 0 to 5 and the
// modem index within 0 to 2, which the remainders in Update ensure.
void tState_GameConnections::mSetPortValues()
{
    for (std::size_t port = 0; port < fPortSpeed.size(); ++port)
        fOwnValues[port].Set(tString(kPortSpeeds[static_cast<std::size_t>(fPortSpeed[port])]));
    fOwnValues[6].Set(tString(kModemNames[static_cast<std::size_t>(fModemIndex)]));
}

// Sets the screen up afresh for each visit. The order matters: values are cleared before the first
// status is written, and the LAN entry text is fetched before mPreselectTcpIp puts it into the
// address list.
bool tState_GameConnections::Enter()
{
    SelectUIFont(0);
    fConfirmingExit = false;
    mBindCommands();
    for (const tConnectionTransport& transport : kConnectionTransports) {
        ScreenUI().mBindCommandToControl(static_cast<int32_t>(transport.fPress), transport.fButton,
                                         static_cast<int32_t>(transport.fHelp));
    }
    for (std::size_t i = 0; i < 5; ++i)
        ScreenControls().mBindValue(&fValues[i], kConnectionValueNames[i]);
    for (tValueI<tString>& value : fValues)
        value.Set(tString(""));
    for (std::size_t i = 0; i < kConnectionOwnValues.size(); ++i)
        ScreenControls().mBindValue(&fOwnValues[i], kConnectionOwnValues[i]);
    ScreenUI().mShowSceneAt(kScene, true, kConnectionControls, kSceneWidth, kSceneHeight);
    ShowStatus("trnasEntry", 0);
    fLanEntry = nConnectionParts::UIText("LAN", 0);
    // The value -1 means not read yet, so mCheckTransports takes the setting from the INI again at
    // each Enter.
    fSimProtocol = -1;
    mCheckTransports();
    // Enter has just cleared the player name, and the first Update fills it in from the player.
    fNameLoaded = false;
    fIpBookReadable = fModemBookReadable = true;
    fLink = tLink{};
    mSetPortValues();
    ScreenControls().mFocusControl(kHiddenFocus);
    for (const char* scene : {kModemScene, kSerialScene})
        nConnectionParts::HidePart(scene);
    mPreselectTcpIp();
    // mPreselectTcpIp leaves fTransport alone, so it is set here. Without it, New Entry, Host and
    // the saving of the book would not act on the TCP/IP part that is shown.
    fTransport = static_cast<int32_t>(kOtherTcpIp);
    return true;
}

// Shows the TCP/IP part with a freshly loaded book and selects the IP connection. It serves both
// Enter and a press of the TCP/IP button. Loading replaces the rows in the list, so unsaved
// entries must have been stored before the call.
void tState_GameConnections::mPreselectTcpIp()
{
    nConnectionParts::ShowPart(kTcpIpScene, kConnectionControls);
    ScreenUI().mUnloadScene(kIpEntryScene);
    fIpBookReadable = LoadAddressBook(kAddressList, kIpSection, &fLanEntry);
    if (!fIpBookReadable)
        ShowStatus(kBookErrorKey, 0);
    ScreenControls().mPostListSelections(kAddressList);
    FrontEndNetControl().mSelectConnection(tNetControl::kConnectionIP);
}

// Switches the four network buttons off and then on again for the connections on offer. The loop
// only enables, so the order of the names does not matter.
void tState_GameConnections::mCheckTransports()
{
    if (fSimProtocol == -1)
        fSimProtocol = GetINIMgr()->mGetSigned("Network", "SimProtocol", 0);
    tNetControl& net = FrontEndNetControl();
    net.mConnect();
    fAvailable.fill(false);
    nConnectionParts::EnableControls({kLanIpx, kLanTcpIp, kOtherTcpIp, kInternet}, false);
    for (const std::string& name : net.GetConnectionNames()) {
        if (name == "IPX") {
            nConnectionParts::EnableControls({kLanIpx}, true);
            fAvailable[kIpx] = true;
        } else if (name == "IP") {
            // IP is enough for the Internet button too, whatever the protocol setting says.
            nConnectionParts::EnableControls({kLanTcpIp, kOtherTcpIp, kInternet}, true);
            fAvailable[kTcpIp] = fAvailable[kInternetLink] = true;
        } else if ((name == "MPlayer" && fSimProtocol == 0) || (name == "DPSim" && fSimProtocol != 0)) {
            nConnectionParts::EnableControls({kInternet}, true);
            fAvailable[kInternetLink] = true;
        }
    }
}

// Drops the old connection, then selects the one for the command and shows its part or moves on to
// another screen. The result says whether a connection was selected, and Update turns it into the
// status text. fTransport still holds the previous choice while this runs.
bool tState_GameConnections::mChooseTransport(uint32_t command)
{
    tNetControl& net = FrontEndNetControl();
    net.mCloseConnection();
    switch (command) {
    case kOtherTcpIp:
        mPreselectTcpIp();
        return net.IsConnectionSelected();
    case kOtherSerial: {
        nConnectionParts::ShowPart(kSerialScene, kConnectionControls);
        // No link is being made yet, so the cancel button starts hidden.
        ScreenUI().mShowSceneControl(kSerialScene, kSerialCancel, false);
        const bool selected = net.mSelectConnection(tNetControl::kConnectionSerial);
        mFillSerialPorts();
        fLink.fSessionFound = false;
        fLink.fSerialIdle = true;
        return selected;
    }
    case kLanIpx: {
        FrontEndPlayer().mSetName(mText("PlayerName1"));
        const bool selected = net.mSelectConnection(tNetControl::kConnectionIPX);
        net.SetFastLink(1);
        // The browser is opened only with a selected connection. Otherwise the player stays here
        // and sees the status text.
        if (selected) {
            net.mSetDefaultConnection();
            PushIfCurrent("GameBrowser");
        }
        return selected;
    }
    case kLanTcpIp: {
        FrontEndPlayer().mSetName(mText("PlayerName1"));
        const bool selected = net.mSelectConnection(tNetControl::kConnectionIP);
        net.SetFastLink(1);
        if (selected) {
            // The empty address means no particular host, the same form that mConnectTcpIp uses
            // for the LAN entry.
            net.mConnectDirectIP("");
            PushIfCurrent("GameBrowser");
        }
        return selected;
    }
    case kInternet: {
        if (fSimProtocol == -1)
            fSimProtocol = GetINIMgr()->mGetSigned("Network", "SimProtocol", 0);
        if (fSimProtocol == 0) {
            // The community page, when one is set, and the program ends; without a page
            // the screen stays.
            net.mSelectConnection(tNetControl::kConnectionLobby);
            if (!nConnectionParts::OpenPageOfSetting("CommunityPage"))
                return false;
            net.mCloseSession();
            QuitGameFromScreen();
        }
        FrontEndPlayer().mSetName(mText("PlayerName1"));
        const bool selected = net.mSelectConnection(tNetControl::kConnectionSim);
        if (selected) {
            net.mConnectDirectIP("");
            PushIfCurrent("GameBrowser");
        }
        return selected;
    }
    case kOtherModem: {
        nConnectionParts::ShowPart(kModemScene, kConnectionControls);
        nConnectionParts::HidePart(kModemEntryScene);
        ScreenUI().mShowSceneControl(kModemScene, mLinkControls().fCancel, false);
        nConnectionParts::EnableControls({kChooseModem}, true);
        const bool selected = net.mSelectConnection(tNetControl::kConnectionModem);
        fLink.fConnected = false;
        fLink.fDialed = true;
        // The phone book has no standing first row, hence the null. The result guards later saves,
        // just as for the address book.
        fModemBookReadable = LoadAddressBook(kPhoneList, kModemSection, nullptr);
        if (!fModemBookReadable)
            ShowStatus(kBookErrorKey, 0);
        ScreenControls().mPostListSelections(kPhoneList);
        return selected;
    }
    // No connection is selected for the campaign, so the result is false. Update ignores it once
    // the other screen is current.
    case kCampaignLogOn:
        PushIfCurrent("MetaLogOn");
        return false;
    default:
        return false;
    }
}

void tState_GameConnections::mShowHelp(uint32_t command)
{
    const tConnectionTransport* transport = ConnectionTransportOfHelp(command);
    if (transport == nullptr)
        return;
    mSetValue(kConnectionHelpValue,
              nConnectionParts::HelpText(transport->fHelpKey,
                                         fAvailable[static_cast<std::size_t>(transport->fAvailability)],
                                         transport->fPlayers));
}

// Serves Host, Start and Next for the TCP/IP part, and returns true when another screen has taken
// over. Hosting leads to CustomizeMultiplayer, the other commands to GameBrowser. With another
// transport chosen it does nothing.
bool tState_GameConnections::mConnectTcpIp(uint32_t command)
{
    if (fTransport != static_cast<int32_t>(kOtherTcpIp))
        return false;
    const std::string name = mText(kEntryNameValue);
    const std::string address = mText(kEntryAddressValue);
    // Text still in the entry fields is used without a Confirm, provided that both fields are
    // filled. The row is added and row 0 selected before the save below, so the stored book holds
    // the new row and its selection.
    if (!name.empty() && !address.empty() && nConnectionParts::AddTypedRow(kAddressList, name, address))
        ScreenControls().mSelectListRow(kAddressList, 0);
    if (fIpBookReadable)
        SaveAddressBook(kAddressList, kIpSection);
    FrontEndPlayer().mSetName(mText("PlayerName1"));
    const std::string selected = GetSelectedAddress(kAddressList);
    tNetControl& net = FrontEndNetControl();
    // Hosting needs no remote address, and the LAN entry is a label and not an address, so both
    // connect with an empty text.
    net.mConnectDirectIP(command == kHostGame || selected == fLanEntry ? std::string() : selected);
    return PushIfCurrent(command == kHostGame ? "CustomizeMultiplayer" : "GameBrowser");
}

// Closes an entry, whether confirmed or cancelled. The fields must be emptied, because
// mConnectTcpIp would take leftover text for a new row. New Entry was disabled when the entry
// began and is enabled again here.
void tState_GameConnections::mEndEntry()
{
    mSetValue(kEntryNameValue, "");
    mSetValue(kEntryAddressValue, "");
    nConnectionParts::EnableControls({kNewEntry}, true);
}

// The address and the phone entry use the same two fields and values, so copy, paste and focus
// changes need not know which one is open.
nConnectionParts::tEntryFields tState_GameConnections::mEntryFields()
{
    return {kNameField, kAddressField, mValue(kEntryNameValue), mValue(kEntryAddressValue)};
}

tState_GameConnections::tLinkControls tState_GameConnections::mLinkControls() const
{
    return {kPhoneList, kModemScene, "cCreateGame", "cJoinGame", "cCancelGame"};
}

// Enables the buttons of the ports that the connection reports and presets the lowest. With COM2
// and COM4 reported, the buttons for 1, 3, 5 and 6 are disabled, the radio is set to 2 and ComPort
// to "COM2". Without a device list the buttons keep their state, and with no matching port the
// presets are left alone.
void tState_GameConnections::mFillSerialPorts()
{
    const std::vector<std::string>* devices = FrontEndNetControl().GetDeviceNames();
    if (devices == nullptr)
        return;
    // Ports count from 1, so 0 can mean that none has been found yet.
    int32_t lowest = 0;
    for (int32_t port = 1; port <= 6; ++port) {
        const bool present =
            std::find(devices->begin(), devices->end(), "COM" + std::to_string(port)) != devices->end();
        ScreenControls().mSetControlDisabled(kFirstComPort + port - 1, !present);
        if (present && lowest == 0)
            lowest = port;
    }
    if (lowest == 0)
        return;
    ScreenUI().mSetTemplateControlValue(kSerialScene, kSerialRadio, lowest);
    mSetValue("ComPort", "COM" + std::to_string(lowest));
    mSetValue("PortSpeed", kPortSpeeds[static_cast<std::size_t>(fPortSpeed[0])]);
}

// Gathered anew for each Create, Join or Cancel, so the name, modem, port and speed are those set
// at that moment.
tState_GameConnections::tLinkParts tState_GameConnections::mLinkParts()
{
    return {mLinkControls(),    kSerialScene,         kSerialCancel,
            fModemBookReadable, mText("PlayerName1"), mText("ModemChose"),
            mText("ComPort"),   mText("PortSpeed"),   mValue(kConnectionHelpValue)};
}

// Polls the link of the chosen transport first, and a poll that returns true ends the frame before
// the events are read. In the event loop, a case that lets another screen take over must return,
// because Exit has then released this screen's values and scenes.
void tState_GameConnections::Update()
{
    if (fTransport == static_cast<int32_t>(kOtherModem) &&
        PollModem(*this, fLink, mLinkControls(), mText("ModemChose"), mValue(kConnectionHelpValue)))
        return;
    if (fTransport == static_cast<int32_t>(kOtherSerial) && PollSerial(*this, fLink, mValue(kConnectionHelpValue)))
        return;
    if (!fNameLoaded) {
        mSetValue("PlayerName1", FrontEndPlayer().mGetName());
        fNameLoaded = true;
    }
    // A scripted multiplayer start posts the command of the LAN TCP/IP button, so it takes the
    // same path into GameBrowser as a press.
    if (FrontEndGame().mIsAutoRun() && FrontEndGame().mIsMultiPlayer())
        PostCommand(kLanTcpIp);
    tGameEvent event;
    while (NextEvent(event)) {
        // While the exit question is open, events other than its two answers are dropped, so no
        // transport can be changed behind it.
        if (fConfirmingExit) {
            if (event.fType == kCancelQuit) {
                ScreenUI().mUnloadScene(kExitConfirmScene);
                fConfirmingExit = false;
            } else if (event.fType == kConfirmQuit) {
                fConfirmingExit = false;
                ScreenUI().mUnloadScene(kExitConfirmScene);
                // The book is saved before the program ends, or entries added since the last save
                // would be lost.
                mSaveCurrentBook();
                FrontEndNetControl().mCloseSession();
                QuitGameFromScreen();
            }
            continue;
        }
        const uint32_t code = event.fType;
        switch (code) {
        case kCmdExitGame:
            mShowExitConfirmation();
            break;
        case kListPick:
            // Undoes the disabling done when a modem, port or speed list was opened, now that a
            // row has been picked.
            nConnectionParts::EnableControls({kNewEntry, kChooseComPort, kChoosePortSpeed}, true);
            break;
        case kGoBack:
            mSaveCurrentBook();
            FrontEndNetControl().mCloseConnection();
            if (PushIfCurrent("SelectGame"))
                return;
            break;
        case kOtherTcpIp:
        case kOtherSerial:
        case kLanIpx:
        case kLanTcpIp:
        case kInternet:
        case kOtherModem:
        case kCampaignLogOn: {
            if (code == kCampaignLogOn)
                FrontEndNetControl().mCloseSession();
            // Must come before mChooseTransport, which may clear and reload the list, and before
            // fTransport changes, which tells the save which book to write.
            mSaveCurrentBook();
            for (const char* scene : {kSelectScene, kTcpIpScene, kModemScene, kSerialScene})
                nConnectionParts::HidePart(scene);
            // Compared after the choice to learn whether another screen took over. In that case
            // the status text is not written, since this screen is no longer the current one.
            tGameState* before = tGameStateMgr::GetCurrentState();
            const bool chosen = mChooseTransport(code);
            // Set even when the selection failed, so that later commands act on the part now
            // shown.
            fTransport = static_cast<int32_t>(code);
            if (tGameStateMgr::GetCurrentState() != before)
                return;
            mSetValue(kConnectionHelpValue, ScreenUI().mLookupUIString("TransEnabled", chosen ? 1 : 0, "Transport",
                                                                       std::to_string(code - kOtherTcpIp)));
            break;
        }
        case kNewEntry:
            // Stays disabled until mEndEntry or a list pick enables it, so a second entry is not
            // started over the first.
            nConnectionParts::EnableControls({kNewEntry}, false);
            if (fTransport == static_cast<int32_t>(kOtherTcpIp)) {
                ScreenUI().mShowSceneAt(kIpEntryScene, false, kConnectionControls, kSceneWidth, kSceneHeight);
            } else if (fTransport == static_cast<int32_t>(kOtherModem)) {
                nConnectionParts::EnableControls({kChooseModem}, false);
                ScreenUI().mShowSceneAt(kModemEntryScene, false, kConnectionControls, kSceneWidth, kSceneHeight);
            }
            ScreenControls().mFocusControl(kNameField);
            break;
        case kCancelEntry:
            if (fTransport == static_cast<int32_t>(kOtherTcpIp)) {
                ScreenUI().mUnloadScene(kIpEntryScene);
            } else if (fTransport == static_cast<int32_t>(kOtherModem)) {
                nConnectionParts::EnableControls({kChooseModem}, true);
                ScreenUI().mUnloadScene(kModemEntryScene);
            }
            mEndEntry();
            break;
        case kDeleteEntry: {
            const int32_t list = fTransport == static_cast<int32_t>(kOtherModem) ? kPhoneList : kAddressList;
            // The LAN entry is a standing row of the address list and cannot be deleted.
            if (list == kAddressList && GetSelectedAddress(list) == fLanEntry)
                break;
            nConnectionParts::RemoveSelectedRow(list);
            break;
        }
        case kConfirmEntry: {
            // The texts are copied out before mEndEntry empties the fields. The new row lives in
            // the list control until the book is next saved.
            const std::string name = mText(kEntryNameValue);
            const std::string address = mText(kEntryAddressValue);
            if (fTransport == static_cast<int32_t>(kOtherTcpIp)) {
                nConnectionParts::AddTypedRow(kAddressList, name, address);
                ScreenUI().mUnloadScene(kIpEntryScene);
            } else if (fTransport == static_cast<int32_t>(kOtherModem)) {
                nConnectionParts::EnableControls({kChooseModem}, true);
                nConnectionParts::AddTypedRow(kPhoneList, name, address);
                nConnectionParts::HidePart(kModemEntryScene);
            }
            mEndEntry();
            break;
        }
        case kNextOne:
        case kHostGame:
        case kStart:
            if (mConnectTcpIp(code))
                return;
            break;
        case kCreate:
        case kJoin:
        case kCancelGame: {
            const bool serial = fTransport == static_cast<int32_t>(kOtherSerial);
            // Create, Join and Cancel work on a link, which only the serial and modem transports
            // have. For the others, Cancel shows a status and the other two just take over the
            // player name.
            if (!serial && fTransport != static_cast<int32_t>(kOtherModem)) {
                if (code == kCancelGame)
                    ShowStatus("JoinStatus", 2);
                else
                    FrontEndPlayer().mSetName(mText("PlayerName1"));
                break;
            }
            if (code == kCreate)
                CreateLink(*this, serial, mLinkParts());
            else if (code == kJoin)
                JoinLink(serial, fLink, mLinkParts());
            else
                CancelLink(serial, fLink, mLinkParts());
            // Creating or joining can lead to another screen, and the remaining events are then
            // not for this one.
            if (tGameStateMgr::GetCurrentState() != this)
                return;
            break;
        }
        case kChooseModem:
        case kChooseComPort:
        case kChoosePortSpeed:
            // Keeps the port and speed choosers out of use while a list is open, until kListPick
            // enables them again.
            nConnectionParts::EnableControls({kChooseComPort, kChoosePortSpeed}, false);
            if (code == kChooseModem)
                nConnectionParts::EnableControls({kNewEntry}, false);
            break;
        case kModemPrevious:
        case kModemNext:
            // Adding 2 modulo 3 is one step back without a negative value: from 0, Previous gives
            // 2, and Next from 2 gives 0.
            fModemIndex = (fModemIndex + (code == kModemNext ? 1 : 2)) % 3;
            mSetPortValues();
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
            if (code >= kFirstHelp && code <= kLastHelp) {
                mShowHelp(code);
            } else if (code >= kFirstPortArrow && code <= kLastPortArrow) {
                // Two codes belong to each port, the even offset for Prev and the odd one for
                // Next. Com2Next has offset 3, so the port index is 1 and the step is forward.
                const std::size_t port = (code - kFirstPortArrow) / 2;
                const int32_t step = (code - kFirstPortArrow) % 2 == 1 ? 1 : 5;
                // A step of 5 modulo 6 goes one back: from speed 0, Prev gives 5, and Next from 5
                // gives 0.
                fPortSpeed[port] = (fPortSpeed[port] + step) % 6;
                mSetPortValues();
            } else {
                OnEvent(event);
            }
            break;
        }
    }
}

// Hands the copy, paste and focus commands to the key filter. Update carries them out on the entry
// fields when they arrive as events.
void tState_GameConnections::FilterKeyDown(tGameEvent& event)
{
    nConnectionParts::FilterKeys(event, {kCopy, kPaste, kFocusToggle, kHiddenFocus});
}

// Undoes Enter: commands, buttons and values are released before the scenes go.
bool tState_GameConnections::Exit()
{
    mReleaseCommands();
    for (const tConnectionTransport& transport : kConnectionTransports)
        ScreenUI().mReleaseControlByName(transport.fButton);
    for (const char* name : kConnectionUnbound)
        ScreenControls().mUnbindValue(name);
    for (const char* name : kConnectionOwnValues)
        ScreenControls().mUnbindValue(name);
    // The five parts are hidden without asking which is open, as the screen can be left from
    // different transports or with an entry still showing.
    for (const char* scene : {kTcpIpScene, kModemScene, kSerialScene, kIpEntryScene, kModemEntryScene})
        nConnectionParts::HidePart(scene);
    ScreenUI().mUnloadScene(kScene);
    return true;
}

}  // namespace tState_Namespace_GameConnections
