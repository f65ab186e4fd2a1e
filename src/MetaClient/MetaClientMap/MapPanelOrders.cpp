// The map panel's side of the switch and of the player's clicks: its start, its
// procedures' creators, the move order and its answers, and the hex and empire
// information written to the chat lines.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/Servers/AddressMgr.h"
#include "MetaClient/MainThreadQueue.h"
#include "MetaClient/MetaClientMap/AsyncClientMapProcedures/ClientMapProcedures.h"
#include "MetaClient/MetaClientMap/MapControlView.h"
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/PanelMgrServices.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "common/DataStore/Output.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "common/TokenizedStrings/ResponseStrings.h"
#include "network/VQXPlayer.h"

#include <locale>
#include <sstream>

namespace {

constexpr const char* kOrdersSource = "MetaClient\\MetaClientMap\\MetaViewPortHandler";
// In the unit of OnMoveResponse's durations, this equals an answer time of 120. It only has to
// last until the server's answer brings the real duration or clears the arrow.
constexpr uint32_t kProvisionalArrow = 120000;
constexpr int32_t kMissionsTab = 1;
constexpr int32_t kMustPlayMissionsKey = 3;
constexpr uint32_t kScanColour = 0x145514;
constexpr uint32_t kValueColour = 0x806000;
constexpr uint32_t kEmpireColour = 0x053C05;

}  // namespace

// Runs Start under both locks and then returns false, whatever Start did.
bool tMetaClientMapPanel::IsReady()
{
    // The relay lock before the map lock, as the switch's side takes them.
    tOptexLock relay(&fLock);
    tOptexLock lock(&fMapLock);
    Start();
    return false;
}

void tMetaClientMapPanel::RegisterCreators()
{
    tOptexLock lock(&fMapLock);
    nAsyncClientMapProcedures::RegisterCreators(*this);
}

// Returns a copy of the ID, so the character is unlocked again when the caller uses it. Without a
// character the result is a default tID.
nDatabase::tID tMetaClientMapPanel::GetLocalCharacterID()
{
    tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
    return character.Get() != nullptr ? character->GetID() : nDatabase::tID();
}

// Returns -1 without a character. Callers compare it with an unsigned empire number widened to 64
// bits, so that 0xFFFFFFFF stays 4294967295 and does not match -1.
int32_t tMetaClientMapPanel::GetLocalPoliticalControl()
{
    tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
    return character.Get() != nullptr ? character->GetPoliticalControl() : -1;
}

void tMetaClientMapPanel::OnClick(tPoint16 point, const tRect16& rect)
{
    tOptexLock lock(&fMapLock);
    // Blocked input refuses orders only; OnInfoClick does not look at it.
    if (!IsMapServerKnown() || fInputBlocked) {
        nLog::DebugStream << kNotResponding << nLog::EndMessage;
        return;
    }
    const tHexPoint hex = HitTest(point, rect);
    // A negative coordinate means that the point hit no hex.
    if (hex.GetColumn() < 0 || hex.GetRow() < 0)
        return;
    // Zooms 0 and 1 turn the click into a move order, while at zoom 2 it only zooms in, and does
    // nothing without a control.
    if (fZoom == 0 || fZoom == 1)
        RequestMove(hex);
    else if (fZoom == 2 && fControl != nullptr)
        fControl->ZoomIn();
}

void tMetaClientMapPanel::OnInfoClick(tPoint16 point, const tRect16& rect)
{
    tOptexLock lock(&fMapLock);
    if (!IsMapServerKnown()) {
        nLog::DebugStream << kNotResponding << nLog::EndMessage;
        return;
    }
    tMetaMapNormalHex sprite;
    // Fills the sprite along with the hex, so the sprite may be used only after the coordinates
    // have been checked.
    const tHexPoint hex = HitTest(point, rect, &sprite);
    if (hex.GetColumn() >= 0 && hex.GetRow() >= 0)
        ShowHexInfo(sprite);
}

// Sends a move order for the local character unless she is missing, already under way, busy with
// missions or standing on that hex. OnClick calls it with the map lock held.
void tMetaClientMapPanel::RequestMove(const tHexPoint& hex)
{
    tHexPoint location;
    nDatabase::tID id;
    {
        // Location and ID are copied out under the guard, which ends with this block, so the
        // character is not kept locked while the panel services run and the request is sent.
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        if (character.Get() == nullptr)
            return;
        location = character->GetLocation();
        id = character->GetID();
        if (character->HasMoveDestination())
            return;
    }
    nMetaClient::tPanelMgrServices& services = nMetaClient::PanelMgrServices();
    tMetaClientPanel* missions = fPanelMgr->GetTabPanel(kMissionsTab);
    if (services.IsMissionPanelBusy(missions))
        return;
    if (hex == location)
        return;
    // Queued before the request goes out, so the arrow or clearing that an answer queues always
    // comes behind it.
    QueueArrow(tMovementArrowRequest(0, location, hex, kProvisionalArrow));
    // With no missions on offer, the choice -1 declines them before the move is sent.
    if (!services.HasMissions(missions))
        services.ChooseMission(missions, -1, false);
    // The two zeros are the return message ID and the time.
    const nStoredProcedureArguments::tMetaMapMoveRequest request(GetAddress(), 0, id, hex, 0);
    QV_VALIDATE_TEXT_AT(fMapServer, "fMapRelayID", kOrdersSource, 1807);
    GetSwitchAccess().SendIfAddressed(fMapServer, nAsyncClientMapProcedures::kMoveRequest, request);
}

// Brings arrow and icons in line with the server's answer. Result 0 is an arrival, 2 a move under
// way and 5 a demand to play missions first; other results just clear the arrow.
void tMetaClientMapPanel::OnMoveResponse(
    const nStoredProcedureArguments::tMetaMapMoveRequest::tMetaMapMoveResponse& response)
{
    tOptexLock lock(&fMapLock);
    const tHexPoint& hex = response.GetHex();
    const bool onMap = hex.GetColumn() >= 0 && hex.GetRow() >= 0;
    const bool local = response.GetCharacterID() == GetLocalCharacterID();
    switch (response.GetResult()) {
    case 0:
        // Another character's arrival moves its icons; the arrow is the local one's.
        if (local)
            ClearArrow();
        // An arrival without a valid hex, such as (-1, -1), still clears the local arrow above but
        // moves no icon.
        if (onMap)
            SetCharacterIcon(response.GetCharacterID(), hex, tMetaMapNormalIcon::kCharacter, nDatabase::tID());
        break;
    case 2:
        // Replaces the provisional arrow by one with the real duration: an answer time of 7
        // becomes 7000.
        if (onMap && local)
            QueueArrow(tMovementArrowRequest(0, GetLocalLocation(), hex,
                                             static_cast<uint32_t>(static_cast<uint64_t>(response.GetTime()) * 1000)));
        break;
    case 5: {
        ClearArrow();
        std::string text = tResponseStrings::Instance().GetString(kMustPlayMissionsKey);
        // The closure owns its text because it runs later on the main thread, after this method
        // has returned.
        nMetaClient::PostToMainThread([text = std::move(text)] {
            tPanelMgr::Instance().SelectTab(kMissionsTab);
            nMetaClient::PanelMgrServices().ShowGlobalMessage(text, kMissionsTab, false);
        });
        break;
    }
    default:
        ClearArrow();
        break;
    }
}

void tMetaClientMapPanel::ShowHexInfo(const tMetaMapSprite& sprite)
{
    // OnInfoClick already holds this lock and RequestEmpireInfo takes it once more, so it has to
    // be re-entrant.
    tOptexLock lock(&fMapLock);
    const uint32_t owner = sprite.GetColourIndex();
    // Foreign empires are asked about first; the answer arrives later as a chat line of its own.
    if (static_cast<int64_t>(owner) != GetLocalPoliticalControl())
        RequestEmpireInfo(owner);
    // Any character set other than 0 selects the German labels.
    const bool german = GetASCIICharacterSet() != 0;
    const char* labels[4] = {"Scan", "Defense", "Economy", "Impedence"};
    if (german) {
        labels[0] = "Skandieren";
        labels[1] = "Verteidigung";
        labels[2] = "Sparsamkeit";
        labels[3] = "Widerstand";
    }
    // Only the normal hex sprite carries the three values; for another sprite type they are shown
    // as 0.
    const auto* hex = dynamic_cast<const tMetaMapNormalHex*>(&sprite);
    const float victory = hex != nullptr ? hex->fVictoryRatio : 0.0F;
    const float economy = hex != nullptr ? hex->fEconomyRatio : 0.0F;
    const float speed = hex != nullptr ? hex->fSpeed : 0.0F;
    std::string name;
    tPanelMgr::GetFullEmpireName(name, static_cast<int32_t>(owner));
    const auto line = [](auto&&... parts) {
        std::ostringstream stream;
        // The classic locale keeps the decimal point whatever the global locale is, so 1.25 stays
        // "1.25".
        stream.imbue(std::locale::classic());
        (stream << ... << parts);
        return stream.str();
    };
    fPanelMgr->AddChatLine(line(labels[0], " ( ", sprite.fHex.GetColumn(), " , ", sprite.fHex.GetRow(), " ) : ", name),
                           kScanColour);
    // The two ratios are shown as percentages, 0.37 as 37, while the speed is printed unscaled.
    fPanelMgr->AddChatLine(line(labels[1], " : ", victory * 100), kValueColour);
    fPanelMgr->AddChatLine(line(labels[2], " : ", economy * 100), kValueColour);
    fPanelMgr->AddChatLine(line(labels[3], " : ", speed), kValueColour);
}

void tMetaClientMapPanel::RequestEmpireInfo(uint32_t empire)
{
    tOptexLock lock(&fMapLock);
    // Repeats ShowHexInfo's check for callers that come here directly.
    if (static_cast<int64_t>(empire) == GetLocalPoliticalControl())
        return;
    nDataStore::tBuffer buffer;
    {
        // The inner scope ends the writer before its buffer is sent.
        nDataStore::tOutput output(&buffer);
        output.WriteU32(empire);
    }
    // The message goes to the panel's own address rather than the map server's. Without an address
    // the request is dropped silently.
    const tRefPtr<nSwitch::tAddress> own = GetAddress();
    if (own)
        GetSwitchAccess().SendBuffer(*own, nAsyncClientMapProcedures::kGetEmpireInfo, &buffer);
}

void tMetaClientMapPanel::ShowEmpireInfo(uint32_t /*empire*/, const std::string& text)
{
    // Answered on a switch thread; the chat lines are the main thread's.
    nMetaClient::PostToMainThread([text] { tPanelMgr::Instance().AddChatLine(text, kEmpireColour); });
}
