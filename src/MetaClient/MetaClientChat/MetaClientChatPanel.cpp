/*
 * Connects the chat's UI scenes with the chat controller and the chat mailbox. The constructor
 * makes a controller only when the settings turn the chat on, and the rest of the code copes with
 * having none. Typed text goes from the text field through HandleUIEvent to the controller, and
 * Update carries waiting lines the other way into the chat window. A layout event stores the
 * choice and then runs Hide and Show, which apply it. The panel lock is taken again inside such
 * nested calls, so it must allow re-entry by the same thread.
 */
#include "MetaClient/MetaClientChat/MetaClientChatPanel.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/MetaClientChat/AsyncChatPanelProcedures/ChatPanelProcedures.h"
#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "MetaClient/MetaClientChat/MetaClientChatCtlrC.h"
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"
#include "MetaClient/PanelMgr.h"
#include "common/DataStore/SettingsInstances.h"
#include "network/VQXPlayer.h"
#include "ui/MessageBoxes.h"

using nMetaClient::ClientUI;

tMetaClientChatPanel::tMetaClientChatPanel()
{
    // A missing key leaves the switch at its initial 0, which means off.
    tServerSettings::Instance()->GetInt("ServerSetup/Clients/ChatClient", &fChatSwitch);
    if (fChatSwitch == 0)
        return;
    std::string name;
    {
        // The block ends the lock on the character before the controller is made. Without a
        // character the name stays empty.
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        if (character.Get() != nullptr)
            name = character->GetCharacterName();
    }
    fController = std::make_unique<tMetaClientChatCtlrC>(this, name);
}

tMetaClientChatPanel::~tMetaClientChatPanel()
{
    tOptexLock lock(&fLock);
    // Reset by hand so that the controller is destroyed under the panel's lock, and not later with
    // the other members.
    fController.reset();
}

const nPanelMgrSlots::tControlRows& tMetaClientChatPanel::GetControlTable()
{
    static const nPanelMgrSlots::tControlRows rows = {{kChatList, kSmallList}};
    return rows;
}

bool tMetaClientChatPanel::IsReady()
{
    tOptexLock lock(&fLock);
    if (fController != nullptr)
        Start();
    return false;
}

void tMetaClientChatPanel::RegisterCreators()
{
    nAsyncChatPanelProcedures::RegisterChatPanelCreators(*this);
}

tMetaClientChatCtlrC* tMetaClientChatPanel::GetController()
{
    // The lock covers only the reading of the pointer. The panel keeps ownership, so the result
    // must not be used after the panel is gone.
    tOptexLock lock(&fLock);
    return fController.get();
}

uint32_t tMetaClientChatPanel::GetLayout()
{
    tOptexLock lock(&fLock);
    return fLayout;
}

void tMetaClientChatPanel::HandleUIEvent(tGameEvent event)
{
    tOptexLock lock(&fLock);
    // The flag is set by Show, so until the bar's text field has been found even the two layout
    // events are ignored.
    if (!fTextField)
        return;
    if (event.fType == tGameEvent::kKeyDown && event.fKey == static_cast<int32_t>(kReturnKey)) {
        if (!ClientUI().mIsTextEdit(kBarScene, kTextField) || !ClientUI().mTextEditHasFocus(kBarScene, kTextField))
            return;
        if (fController != nullptr)
            fController->SendChatText(ClientUI().mGetTextEditText(kBarScene, kTextField));
        // The field is emptied even when there is no controller to take the text.
        ClientUI().mSetTextEditText(kBarScene, kTextField, "");
    } else if (event.fType == kMaxChat || event.fType == kMinChat) {
        fLayout = event.fType == kMaxChat ? kBig : kSmall;
        Hide();
        Show();
    }
}

void tMetaClientChatPanel::Update()
{
    // The mailbox has its own lock: the panel's is not held across the drain.
    tClientChatData& mailbox = tClientChatData::Instance();
    while (!mailbox.HasNoLines()) {
        const tChatLine line = mailbox.PopLine();
        AddWindowLine(line.fText, line.fColor);
    }
    tMetaClientChatCtlrC* controller = GetController();
    // Requests are taken out even without a controller, so they do not pile up while the chat is
    // off.
    mailbox.DrainAwayRequests([controller](bool away) {
        if (controller != nullptr)
            controller->SetAway(away);
    });
}

uint32_t tMetaClientChatPanel::ToWindowColour(uint32_t colour)
{
    // Each part is scaled from 0..255 to 0..31, rounding down, and red ends up in the top five
    // bits. For example, colour 200 is pure red: 200 * 31 / 255 is 24, and 24 * 1024 is 0x6000.
    const uint32_t red = (colour & 0xFF) * 31 / 255;
    const uint32_t green = ((colour >> 8) & 0xFF) * 31 / 255;
    const uint32_t blue = ((colour >> 16) & 0xFF) * 31 / 255;
    return red * 1024 + green * 32 + blue;
}

void tMetaClientChatPanel::AddWindowLine(const std::string& text, uint32_t colour)
{
    tOptexLock lock(&fLock);
    ::AddChatLine(tString(text), ToWindowColour(colour));
}

void tMetaClientChatPanel::Show()
{
    tOptexLock lock(&fLock);
    tMetaClientPanel::Show();
    if (fChatSwitch == 0)
        return;
    const tControlTableEntry* table = fPanelMgr != nullptr ? fPanelMgr->GetControlTable() : nullptr;
    ClientUI().mShowSceneOverlay(kBarScene, table, kSceneWidth, kSceneHeight);
    ClientUI().mBindCommand(static_cast<int32_t>(kMaxChat), kMaxButton);
    ClientUI().mBindCommand(static_cast<int32_t>(kMinChat), kMinButton);
    fTextField = ClientUI().mIsTextEdit(kBarScene, kTextField);
    if (fTextField)
        ClientUI().mSetTextEditText(kBarScene, kTextField, "");
    if (fLayout == kSmall)
        Minimise();
    else
        Maximise();
}

void tMetaClientChatPanel::Hide()
{
    tOptexLock lock(&fLock);
    tMetaClientPanel::Hide();
    ClientUI().mUnbindCommand(kMaxButton);
    ClientUI().mUnbindCommand(kMinButton);
    ClientUI().mHideScene(kBarScene);
    // Both scenes are hidden whatever the layout. The big one lies over the bar, so both may be
    // up.
    ClientUI().mHideScene(kBigScene);
}

void tMetaClientChatPanel::Minimise()
{
    if (fPanelMgr != nullptr)
        if (tMetaClientMapPanel* map = fPanelMgr->GetMapPanel())
            map->SetChatFlag(0);
    ClientUI().mRefreshChat();
}

void tMetaClientChatPanel::Maximise()
{
    if (fPanelMgr != nullptr)
        if (tMetaClientMapPanel* map = fPanelMgr->GetMapPanel())
            map->SetChatFlag(1);
    const tControlTableEntry* table = fPanelMgr != nullptr ? fPanelMgr->GetControlTable() : nullptr;
    ClientUI().mShowSceneOverlay(kBigScene, table, kSceneWidth, kSceneHeight);
    ClientUI().mRefreshChat2();
}
