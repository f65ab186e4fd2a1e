/*
 * Builds the campaign's player panel, which writes the player's character, first three ships and
 * campaign date to the UI and holds the campaign time. Each Poll runs Update, which reads the
 * program player's character under its lock and then the stored time. Show must have filled the
 * scene and gauge lists before ship condition can appear; Hide empties them. The constructor and
 * destructor keep a single pointer to the newest panel, through which ReadLiveCampaignTime reaches
 * the time without knowing the panel.
 */
#include "MetaClient/MetaClientPlayer/PlayerInfoPanel.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/MetaClientPlayer/AsyncClientPlayerProcedures/PlayerInfoProcedures.h"
#include "MetaClient/MetaClientPlayer/PlayerInfoPanelCreator.h"
#include "MetaClient/PanelMgr.h"
#include "missions/GameInfo.h"
#include "network/VQXPlayer.h"
#include "ui/Gauge.h"

#include <algorithm>
#include <mutex>

namespace {

using nMetaClient::ClientUI;

// The order is the ship order: entry i shows ship i, and the same name later finds that scene's
// gauge.
constexpr const char* kPlayerInfoScenes[tPlayerInfoPanel::kShownShips] = {"Ship1Health", "Ship2Health", "Ship3Health"};

// The panel that lives now, for the campaign-time seam: its destructor takes it out
// under the same lock before the time goes.
std::mutex& LivePanelLock()
{
    static std::mutex lock;
    return lock;
}

tPlayerInfoPanel*& LivePanel()
{
    static tPlayerInfoPanel* panel = nullptr;
    return panel;
}

}  // namespace

nSwitch::tDataHandler* tPlayerInfoPanelCreator::MakeHandler()
{
    return new tPlayerInfoPanel;
}

// ShowShipTexts adds the ship's index to the first ID, so the three class IDs and the three name
// IDs must each stay consecutive.
const nPanelMgrSlots::tControlRows& tPlayerInfoPanel::GetControlTable()
{
    // The second "cBank" row is written nothing.
    static const nPanelMgrSlots::tControlRows rows = {
        {0x10400, "cBank"},       {0x10401, "cCaptainName"}, {0x10402, "cClassName1"}, {0x10403, "cClassName2"},
        {0x10404, "cClassName3"}, {0x10405, "cShipName1"},   {0x10406, "cShipName2"},  {0x10407, "cShipName3"},
        {0x1040B, "cBank"},       {0x1040C, "cTurnNumber"}};
    return rows;
}

tPlayerInfoPanel::tPlayerInfoPanel()
    : fSceneNames(std::begin(kPlayerInfoScenes), std::end(kPlayerInfoScenes)),
      fCurrentTime(new tCurrentTime)
{
    // The time already exists here, so a reader that finds this panel can lock it. A later panel
    // replaces an earlier one.
    std::scoped_lock lock(LivePanelLock());
    LivePanel() = this;
}

tPlayerInfoPanel::~tPlayerInfoPanel()
{
    {
        std::scoped_lock lock(LivePanelLock());
        // With panels A and then B made, deleting A must leave B in place.
        if (LivePanel() == this)
            LivePanel() = nullptr;
    }
    tOptexLock lock(&fLock);
    fCurrentTime.Reset();
}

bool tPlayerInfoPanel::ReadLiveCampaignTime(tCurrentTime& value)
{
    std::scoped_lock lock(LivePanelLock());
    if (LivePanel() == nullptr)
        return false;
    // The live lock stays held during the copy, so the destructor cannot pass its own lock and
    // drop the time meanwhile.
    value = LivePanel()->GetCurrentTime();
    return true;
}

bool tPlayerInfoPanel::IsReady()
{
    tOptexLock lock(&fLock);
    Start();
    return false;
}

void tPlayerInfoPanel::RegisterCreators()
{
    nAsyncClientPlayerProcedures::RegisterPlayerInfoCreators(*this);
}

tCurrentTime tPlayerInfoPanel::GetCurrentTime()
{
    tLockedPtrGuard<tCurrentTime> time = fCurrentTime.LockAndGetPointer();
    // Once the time is gone the answer is a default one. The copy leaves the caller holding no
    // lock.
    return time.Get() != nullptr ? *time : tCurrentTime();
}

void tPlayerInfoPanel::SetCurrentTime(const tCurrentTime& time)
{
    tLockedPtrGuard<tCurrentTime> held = fCurrentTime.LockAndGetPointer();
    if (held.Get() != nullptr)
        *held = time;
}

void tPlayerInfoPanel::Poll()
{
    Update();
}

void tPlayerInfoPanel::Show()
{
    tOptexLock lock(&fLock);
    fScenes.clear();
    fGauges.clear();
    for (const std::string& name : fSceneNames)
        fScenes.push_back(ClientUI().mShowSceneOverlay(name.c_str(), nullptr, kSceneWidth, kSceneHeight));
    // A scene that failed still gets a null entry, which keeps the gauge index equal to the ship
    // index.
    for (size_t i = 0; i < fSceneNames.size(); ++i)
        fGauges.push_back(fScenes[i] ? ClientUI().mFindGauge(fSceneNames[i].c_str()) : nullptr);
}

void tPlayerInfoPanel::Hide()
{
    tOptexLock lock(&fLock);
    fGauges.clear();
    fScenes.clear();
}

void tPlayerInfoPanel::Update()
{
    // Without a character the bank, name and ship texts keep their last content, while the date is
    // still written.
    tOptexLock lock(&fLock);
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        if (character.Get() != nullptr) {
            ShowBank(*character);
            ShowCaptainName(*character);
            ShowShipTexts(*character);
            ShowShipCondition(*character);
        }
    }
    ShowDate();
}

void tPlayerInfoPanel::ShowBank(const tClientCharacter& character)
{
    ClientUI().mSetControlText(kBank, std::to_string(character.GetCurrentPrestige()));
}

void tPlayerInfoPanel::ShowCaptainName(const tClientCharacter& character)
{
    std::string rank;
    tPanelMgr::GetRankName(rank, character.GetRank());
    ClientUI().mSetControlText(kCaptainName, rank + " " + character.GetCharacterName());
}

void tPlayerInfoPanel::ShowShipTexts(const tClientCharacter& character)
{
    tLockedPtrGuard<tClientCharacter::tShipList> ships = character.GetShipCache();
    const size_t count = ships.Get() != nullptr ? ships->size() : 0;
    // All three rows are written each time, so a ship that left is blanked: with one ship, rows 1
    // and 2 get empty texts.
    for (int32_t i = 0; i < kShownShips; ++i) {
        std::string classType;
        std::string name;
        if (static_cast<size_t>(i) < count) {
            const tServCharacter::tShipCache& ship = (*ships)[static_cast<size_t>(i)];
            tPanelMgr::GetClassTypeName(classType, static_cast<int32_t>(ship.GetClassType()));
            name = ship.GetName();
        }
        ClientUI().mSetControlText(kClassName1 + i, classType);
        ClientUI().mSetControlText(kShipName1 + i, name);
    }
}

// A scene that was not shown, or shows no gauge, is passed over.
void tPlayerInfoPanel::ShowShipCondition(const tClientCharacter& character)
{
    // Concealing all scenes first hides those whose ship is gone; the loop reveals only the ones
    // still in use.
    for (const std::string& name : fSceneNames)
        ClientUI().mConcealScene(name.c_str());
    tLockedPtrGuard<tClientCharacter::tShipList> ships = character.GetShipCache();
    const size_t count = ships.Get() != nullptr ? std::min<size_t>(ships->size(), kShownShips) : 0;
    // Before Show and after Hide the scene list is empty, so nothing is revealed however many
    // ships there are.
    for (size_t i = 0; i < count && i < fScenes.size(); ++i) {
        if (!fScenes[i])
            continue;
        if (tGauge* gauge = i < fGauges.size() ? fGauges[i] : nullptr) {
            gauge->SetMinimum(0.0F);
            gauge->SetMaximum(100.0F);
            gauge->mSetValue((*ships)[i].GetHealthPercent());
            gauge->mRefresh();
        }
        // This stands outside the gauge check: a shown scene without a gauge is revealed too.
        ClientUI().mRevealScene(fSceneNames[i].c_str());
    }
}

void tPlayerInfoPanel::ShowDate()
{
    // One copy serves both uses, so the date text and the difficulty come from the same turn.
    const tCurrentTime time = GetCurrentTime();
    std::string date;
    time.GetCyclemarkText(date);
    ClientUI().mSetControlText(kTurnNumber, date);
    GameInfo().SetDifficulty(static_cast<int32_t>(time.GetEra()));
}
