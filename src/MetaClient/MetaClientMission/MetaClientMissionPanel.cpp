/*
 * Holds the current mission offer and sends the player's answer to it. The relay's procedures fill
 * it through SetReplyAddress and SetMissionList, Show draws one scene for each filled entry, and
 * HandleUIEvent maps a button's id to an entry and ends in ChooseMission, directly or by way of
 * Forfeit. ChooseMission empties the list before it sends the answer, and Poll then leaves the
 * page if it is still the current tab. The offer's state is guarded by fLock, which these methods
 * take again while holding it, so the lock must allow re-entry by its own thread.
 */
#include "MetaClient/MetaClientMission/MetaClientMissionPanel.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ChooseMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/Servers/AddressMgr.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/MessageDialog.h"
#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "MetaClient/MetaClientMission/MissionCtrlC.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/TextCut.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "common/Thread/ThreadPool.h"
#include "network/VQXPlayer.h"

namespace {

using nMetaClient::ClientUI;
using nStoredProcedureArguments::tChooseMissionRequest;

constexpr const char* kPanelSource = "MetaClient\\MetaClientMission\\MetaClientMissionPanel";
constexpr int kPanelCharacterLine = 99;
constexpr int32_t kPanelMapTab = 0;
constexpr int32_t kPanelDialogTab = 5;

nDatabase::tID PanelCharacterId()
{
    auto character = ProgramPlayer().GetLockedCharacter();
    return character.Get() != nullptr ? character->GetID() : nDatabase::tID();
}

std::string Indexed(const char* stem, size_t index)
{
    return stem + std::to_string(index);
}

}  // namespace

tMetaClientMissionPanel::tMetaClientMissionPanel()
{
    QV_VALIDATE_TEXT_AT(ProgramPlayer().GetLockedCharacter().Get() != nullptr, "character", kPanelSource,
                        kPanelCharacterLine);
    tMissionCtrlC::Instance().CreateRelay();
}

tMetaClientMissionPanel::~tMetaClientMissionPanel()
{
    tOptexLock lock(&fLock);
    // Goes over every possible entry, not just the filled ones, because clearing the list does not
    // hide the scenes already drawn for it.
    for (size_t i = 0; i < kEntries; ++i)
        ClientUI().mHideScene(Indexed("MissionEntry", i).c_str());
}

void tMetaClientMissionPanel::RegisterCreators()
{
    tOptexLock lock(&fLock);
}

// The ids run in three adjoining ranges: Play, text, Forfeit. The distance from the start of its
// range is the entry's index, so kFirstPlay + 2 gives "cPlayButton2". An id outside them gives an
// empty name.
std::string tMetaClientMissionPanel::ControlName(uint32_t id)
{
    if (id >= kFirstPlay && id < kFirstText)
        return Indexed("cPlayButton", id - kFirstPlay);
    if (id >= kFirstText && id < kFirstForfeit)
        return Indexed("Mission", id - kFirstText);
    if (id >= kFirstForfeit && id <= kLastControl)
        return Indexed("cForfeitButton", id - kFirstForfeit);
    return {};
}

// Takes no lock itself, so the caller must hold fLock. The reply address is left alone, because
// ChooseMission still needs it after clearing.
void tMetaClientMissionPanel::ClearList()
{
    fEntries = {};
    fListForced = false;
    fPlaySelected = false;
}

void tMetaClientMissionPanel::SetMissionList(const std::vector<std::pair<std::string, bool>>& selections, bool forced)
{
    tOptexLock lock(&fLock);
    ClearList();
    size_t next = 0;
    for (const auto& [text, mustPlay] : selections) {
        // Tested before the entry is written, so a surplus mission never reaches past the end of
        // the array.
        if (next == kEntries) {
            nLog::GeneralStream << nLog::Warning << "MetaClient: an offer of " << selections.size()
                                << " missions keeps the first " << kEntries << nLog::EndMessage;
            break;
        }
        // An empty text would read as an empty entry: it stands as a blank.
        fEntries[next].fText = text.empty() ? std::string(" ") : nMetaClient::CutToBytes(text, kMaxTextBytes);
        // A forced offer makes all its entries must-play, whatever their own flags say.
        fEntries[next].fMustPlay = forced || mustPlay;
        ++next;
    }
    fListForced = forced;
    // The drafted notice is posted only when the forced offer has at least one mission to show.
    if (forced && !selections.empty())
        fPanelMgr->PostDrafted();
}

void tMetaClientMissionPanel::SetReplyAddress(const nSwitch::tAddress& address, uint32_t messageID)
{
    // Address and message id change under one lock, so a choice cannot pair the new address with
    // the id of an earlier offer.
    tOptexLock lock(&fLock);
    fReplyAddress = address;
    fReplyMessageID = messageID;
}

void tMetaClientMissionPanel::ClearMissionLists()
{
    tOptexLock lock(&fLock);
    ClearList();
}

void tMetaClientMissionPanel::ChooseMission(int32_t index, bool play)
{
    tOptexLock lock(&fLock);
    const tChooseMissionRequest::tChooseMissionResponse response(index, PanelCharacterId(), play);
    // Index -1 names no entry, so it does not count as a mission taken even with play set. The
    // answer still goes out, but the steps kept for a chosen mission are skipped.
    const bool chosen = index != -1 && play;
    const tRefPtr<nSwitch::tAddress> matcher = tAddressMgr::Instance()->GetMissionMatcherRelayAddress();
    // The offer may have been cleared before the click arrived. A Play is then dropped, while a
    // refusal is still sent to the matcher.
    if (IsMissionListEmpty()) {
        if (!play)
            GetSwitchAccess().SendIfAddressed(matcher, kChooseMissionId, response);
        return;
    }
    if (chosen)
        tThreadPool::Instance()->SetOption(1);
    ClearList();
    // Must follow ClearList, which resets this flag. While it is set, tReceiveMissionLists answers
    // further offers as busy.
    fPlaySelected = play;
    // The offer's own return address is preferred, with the message id its sender expects. Without
    // one the answer goes to the matcher's relay under the general choice id.
    if (fReplyAddress.IsValid())
        GetSwitchAccess().Send(fReplyAddress, fReplyMessageID, response);
    else
        GetSwitchAccess().SendIfAddressed(matcher, kChooseMissionId, response);
    if (chosen) {
        tClientChatData::Instance().PushAwayRequest(1);
        tMissionCtrlC::Instance().SetState(1);
    }
}

// Sends the forfeit event on its own: the offer and its reply address are neither read nor
// changed.
void tMetaClientMissionPanel::SendForfeit()
{
    const nStoredProcedureArguments::tForfeitEvent event(PanelCharacterId(), -1, -1);
    GetSwitchAccess().SendIfAddressed(tAddressMgr::Instance()->GetMissionMatcherRelayAddress(), kForfeitEventId, event);
}

// A non-empty text is what marks an entry as filled, which is why SetMissionList stores a blank
// for a mission without a description.
bool tMetaClientMissionPanel::IsMissionListEmpty()
{
    tOptexLock lock(&fLock);
    for (const tEntry& entry : fEntries)
        if (!entry.fText.empty())
            return false;
    return true;
}

bool tMetaClientMissionPanel::HasMustPlayEntry()
{
    tOptexLock lock(&fLock);
    for (const tEntry& entry : fEntries)
        if (entry.fMustPlay)
            return true;
    return false;
}

bool tMetaClientMissionPanel::IsListForced()
{
    tOptexLock lock(&fLock);
    return fListForced;
}

bool tMetaClientMissionPanel::IsPlaySelected()
{
    tOptexLock lock(&fLock);
    return fPlaySelected;
}

void tMetaClientMissionPanel::ClearPlaySelected()
{
    tOptexLock lock(&fLock);
    fPlaySelected = false;
}

// Returns a copy, so the caller can go through the entries without holding the lock.
std::array<tMetaClientMissionPanel::tEntry, tMetaClientMissionPanel::kEntries> tMetaClientMissionPanel::GetEntries()
{
    tOptexLock lock(&fLock);
    return fEntries;
}

void tMetaClientMissionPanel::ResetButtons()
{
    // The text ids lie between the two button ranges and are skipped, as they name labels and not
    // buttons.
    for (uint32_t id = kFirstPlay; id <= kLastControl; ++id)
        if (id < kFirstText || id >= kFirstForfeit)
            ClientUI().mSetControlAvailable(kScene, ControlName(id).c_str(), false);
}

void tMetaClientMissionPanel::HandleUIEvent(tGameEvent event)
{
    tOptexLock lock(&fLock);
    const uint32_t id = event.fType;
    if (id >= kFirstPlay && id < kFirstText) {
        // The buttons are disabled before the choice is sent, so the page does not invite a second
        // click on the same offer. Ids of the text range match neither branch and do nothing.
        ResetButtons();
        fPanelMgr->ClearCurrentTab();
        ChooseMission(static_cast<int32_t>(id - kFirstPlay), true);
    } else if (id >= kFirstForfeit && id <= kLastControl) {
        ResetButtons();
        Forfeit(static_cast<int32_t>(id - kFirstForfeit));
    }
}

void tMetaClientMissionPanel::Forfeit(int32_t index)
{
    tMessageDialogGlobal& dialog = tMessageDialogGlobal::Instance();
    dialog.Show(kPanelDialogTab, true);
    dialog.SetTitle(kForfeitTitle);
    dialog.SetMessage(GetASCIICharacterSet() != 0 ? kForfeitTextGerman : kForfeitText);
    fPanelMgr->SelectTab(kPanelMapTab);
    dialog.Show(kPanelMapTab, false);
    // The answer goes out last, once the dialog has its texts and the map tab is selected.
    ChooseMission(index, false);
}

void tMetaClientMissionPanel::Poll()
{
    tOptexLock lock(&fLock);
    // Only the mission page itself is left for the map. Without the tab check an empty list would
    // pull the player off any other tab at each poll.
    if (IsMissionListEmpty() && fPanelMgr->GetCurrentTab() == kTab)
        fPanelMgr->SelectTab(kPanelMapTab);
}

void tMetaClientMissionPanel::Show()
{
    tMetaClientPanel::Show();
    tOptexLock lock(&fLock);
    // The entries' Play and Forfeit buttons give their commands while the page is up.
    for (uint32_t id = kFirstPlay; id <= kLastControl; ++id)
        if (id < kFirstText || id >= kFirstForfeit)
            ClientUI().mBindCommand(static_cast<int32_t>(id), ControlName(id).c_str());
    const tControlTableEntry* table = fPanelMgr->GetControlTable();
    // The page must be up before the loop, since each entry's scene is placed in an area of it:
    // entry 0 in "Mission_AREA_0", entry 1 in "Mission_AREA_1".
    ClientUI().mShowSceneAt(kScene, true, table, GetSceneWidth(), GetSceneHeight());
    for (size_t i = 0; i < kEntries; ++i) {
        const tEntry& entry = fEntries[i];
        if (entry.fText.empty())
            continue;
        ClientUI().mShowSceneInParent(Indexed("MissionEntry", i).c_str(), Indexed("Mission_AREA_", i).c_str(), kScene,
                                      table, GetSceneWidth(), GetSceneHeight());
        // The text's control belongs to the entry's scene, so it is filled after that scene is
        // shown. The id is kFirstText plus the index, matching ControlName.
        ClientUI().mSetControlText(static_cast<int32_t>(kFirstText + i), entry.fText);
        if (!entry.fMustPlay)
            ClientUI().mSetControlAvailableById(static_cast<int32_t>(kFirstForfeit + i), false);
    }
}

void tMetaClientMissionPanel::Hide()
{
    tOptexLock lock(&fLock);
    ClientUI().mUnloadScene(kScene);
    // The list may have changed since Show, so all entry scenes are hidden, whether or not their
    // entries are still filled.
    for (size_t i = 0; i < kEntries; ++i)
        ClientUI().mHideScene(Indexed("MissionEntry", i).c_str());
    // Covers the same ids as the binding loop in Show, so no button command outlives the page.
    for (uint32_t id = kFirstPlay; id <= kLastControl; ++id)
        if (id < kFirstText || id >= kFirstForfeit)
            ClientUI().mUnbindCommand(ControlName(id).c_str());
    tMetaClientPanel::Hide();
}
