// The modem and serial links of the connection screens: the polling of the modem's
// connection events and of the serial link's search, and the join of the session found.
#include "app/PauseClock.h"
#include "network/NetControl.h"
#include "states/ConnectionParts.h"
#include "states/FrontEndServices.h"
#include "states/GameConnections.h"
#include "states/ScreenUI.h"

#include <string>

namespace tState_Namespace_GameConnections {

namespace {

// The modem part's game buttons: Create and Join given back, Cancel hidden.
void GiveBackLinkButtons(const tState_GameConnections::tLinkControls& controls)
{
    ScreenUI().mEnableSceneControl(controls.fModemScene, controls.fCreate, true);
    ScreenUI().mEnableSceneControl(controls.fModemScene, controls.fJoin, true);
    ScreenUI().mShowSceneControl(controls.fModemScene, controls.fCancel, false);
}

}  // namespace

// Both branches end in the same two steps: the limit of two is set on the network control before
// the battle set-up screen is pushed. The player's name is stored first, ahead of the port being
// opened or the modem answering.
void tState_GameConnections::CreateLink(tFrontEndScreen& screen, bool serial, const tLinkParts& parts)
{
    FrontEndPlayer().mSetName(parts.fPlayer);
    tNetControl& net = FrontEndNetControl();
    if (serial) {
        net.mOpenSerialPort(parts.fPort, parts.fSpeed, "8", "N", "1");
    } else {
        // The list of a book that did not read does not hold the stored entries, so saving it
        // would overwrite them. JoinLink keeps the same rule.
        if (parts.fModemBookReadable)
            SaveAddressBook(parts.fModem.fPhoneList, kModemSection);
        // No number means answering instead of dialling. JoinLink passes a pointer to the number
        // at this place.
        net.mConnectTo(parts.fModemName, nullptr);
    }
    net.SetSessionLimit(2);
    screen.PushIfCurrent("CustomizeMultiplayer");
}

void tState_GameConnections::JoinLink(bool serial, tLink& link, const tLinkParts& parts)
{
    FrontEndPlayer().mSetName(parts.fPlayer);
    tNetControl& net = FrontEndNetControl();
    if (serial) {
        ScreenUI().mShowSceneControl(parts.fSerialScene, parts.fSerialCancel, true);
        net.mOpenSerialPort(parts.fPort, parts.fSpeed, "8", "N", "1");
        // This only asks for the search. PollSerial sees the cleared flag on a later Update, looks
        // for sessions and joins from there.
        link.fSerialIdle = false;
        nConnectionParts::SetText(parts.fHelp, "");
        return;
    }
    const tLinkControls& modem = parts.fModem;
    if (parts.fModemBookReadable)
        SaveAddressBook(modem.fPhoneList, kModemSection);
    const std::string number = GetSelectedAddress(modem.fPhoneList);
    // Leaving here, before the buttons change, keeps Create and Join usable, and no dial is made.
    if (number.empty()) {
        nConnectionParts::SetText(parts.fHelp, nConnectionParts::UIText("ModemStatus", 6));
        return;
    }
    ScreenUI().mEnableSceneControl(modem.fModemScene, modem.fCreate, false);
    ScreenUI().mEnableSceneControl(modem.fModemScene, modem.fJoin, false);
    ScreenUI().mShowSceneControl(modem.fModemScene, modem.fCancel, true);
    // A refused dial leaves fDialed false, which makes PollModem dial again on its next Update.
    link.fDialed = net.mConnectTo(parts.fModemName, &number);
    nConnectionParts::SetText(parts.fHelp, "");
}

void tState_GameConnections::CancelLink(bool serial, tLink& link, const tLinkParts& parts)
{
    nConnectionParts::SetText(parts.fHelp, nConnectionParts::UIText("JoinStatus", 2));
    if (serial) {
        ScreenUI().mShowSceneControl(parts.fSerialScene, parts.fSerialCancel, false);
        // With the flag set again PollSerial no longer enumerates sessions.
        link.fSerialIdle = true;
        return;
    }
    GiveBackLinkButtons(parts.fModem);
    FrontEndNetControl().mCloseConnection();
    // Marked as dialled although the line is released. Left false, it would make PollModem dial
    // the number again on the next Update.
    link.fDialed = true;
    link.fBudget = kJoinBudget;
}

// The player is taken over and given an id whatever mJoinSession returned. Only the result, where
// 0 is success, decides what the caller is told.
bool tState_GameConnections::JoinLinkSession()
{
    const int32_t result = FrontEndNetControl().mJoinSession();
    FrontEndSession().mTakeLocalPlayer(false);
    FrontEndPlayer().mSetShipId(FrontEndSession().mNextFreeEntityId(), 0);
    return result == 0;
}

// Works in three steps: dial if needed, drain the events into one text, then try the join. The
// join can follow in the same Update that brings the connected event.
bool tState_GameConnections::PollModem(tFrontEndScreen& screen, tLink& link, const tLinkControls& controls,
                                       const std::string& modem, tValueI<tString>& help)
{
    tNetControl& net = FrontEndNetControl();
    const int64_t now = static_cast<int64_t>(GetRealTimer().Now());
    // Starts the dot interval on the first Update and again after each join attempt, which resets
    // the time to -1.
    if (link.fDotTime < 0)
        link.fDotTime = now;
    if (net.mIsHost())
        return false;
    if (!link.fDialed) {
        const std::string number = GetSelectedAddress(controls.fPhoneList);
        link.fDialed = net.mConnectTo(modem, &number);
    }
    // Starts from the text on show, since some events append to it while others replace it.
    std::string text = nConnectionParts::Text(help);
    // Takes all waiting events in one Update; 0 marks the end of the queue.
    for (int32_t event = net.PollConnectionEvent(); event != 0; event = net.PollConnectionEvent()) {
        switch (event) {
        case 1:
            text = nConnectionParts::UIText("ModemStatus", 3);
            link.fConnected = true;
            break;
        case 2:
            text += nConnectionParts::UIText("ModemStatus", 1) + "\n";
            break;
        case 3:
            text =
                nConnectionParts::UIText("ModemStatus", 0, "phoneNum", GetSelectedAddress(controls.fPhoneList)) + "\n";
            break;
        case 4:
            // The first event 4 appends the waiting text once. Later ones add a dot only when more
            // than 1000000 microseconds have passed since the last mark, so exactly 1000000 adds
            // none.
            if (!link.fWaiting) {
                text += nConnectionParts::UIText("ModemStatus", 2);
                link.fWaiting = true;
            } else if (now - link.fDotTime > kDotMicros) {
                text += ".";
                link.fDotTime = now;
            }
            break;
        case 5:
            text = nConnectionParts::UIText("ModemStatus", 4);
            // Keeps the dropped line from being dialled again until Join is pressed.
            link.fDialed = true;
            GiveBackLinkButtons(controls);
            break;
        default:
            break;
        }
    }
    nConnectionParts::SetText(help, text);
    if (!link.fConnected || link.fBudget < 0)
        return false;
    link.fWaiting = false;
    link.fDotTime = -1;
    if (JoinLinkSession())
        return screen.PushIfCurrent("multiplayer");
    // Counted from 10, the first ten failures bring the budget to 0 and show status 0. The
    // eleventh finds 0, shows status 3 and releases the line.
    if (link.fBudget > 0) {
        --link.fBudget;
        nConnectionParts::SetText(help, nConnectionParts::UIText("JoinStatus", 0));
    } else {
        nConnectionParts::SetText(help, nConnectionParts::UIText("JoinStatus", 3));
        GiveBackLinkButtons(controls);
        net.mCloseConnection();
        link.fBudget = kJoinBudget;
    }
    return false;
}

bool tState_GameConnections::PollSerial(tFrontEndScreen& screen, tLink& link, tValueI<tString>& help)
{
    tNetControl& net = FrontEndNetControl();
    if (net.mIsHost())
        return false;
    if (!link.fSerialIdle) {
        bool found = false;
        // The found argument reports whether the search itself worked, apart from whether the list
        // holds sessions. A search that worked but listed nothing leaves the status alone and runs
        // again on the next Update.
        const auto& sessions = net.EnumerateSessions(found, 0);
        if (!found) {
            nConnectionParts::SetText(help, nConnectionParts::UIText("JoinStatus", 1));
            return false;
        }
        if (!sessions.empty())
            link.fSerialIdle = link.fSessionFound = true;
    }
    // The flag outlives this call, so a failed join is tried again on the next Update without a
    // new search.
    if (!link.fSessionFound)
        return false;
    if (JoinLinkSession())
        return screen.PushIfCurrent("multiplayer");
    nConnectionParts::SetText(help, nConnectionParts::UIText("JoinStatus", 1));
    return false;
}

}  // namespace tState_Namespace_GameConnections
