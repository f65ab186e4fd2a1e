/*
 * Fills a list box with help topics and shows the picked one as local news. Show records the rows
 * in fRows and the topics in fTopicsByRow, and HandleUIEvent goes back through both to find the
 * item. A live topic also calls RequestEmpireInfo through fEmpireCallback; that sends a message to
 * the panel's own address, and the procedure started by it ends in ShowEmpireInfo. Where both
 * locks are needed, fLock is taken before fTopicsLock, and a new method must keep that order.
 */
#include "MetaClient/MetaClientHelpList/MetaClientHelpListPanel.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/NewsStory.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/MainThreadQueue.h"
#include "MetaClient/MetaClientHelpList/AsyncClientHelpListProcedures/HelpListProcedures.h"
#include "MetaClient/MetaClientNews/MetaClientNewsPanel.h"
#include "MetaClient/MetaClientPlayer/PlayerInfoPanel.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/RaceRowStyles.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "common/DataStore/Output.h"
#include "network/VQXPlayer.h"

using nMetaClient::ClientUI;

namespace {

tNewsStory Story(const std::string& text)
{
    return tNewsStory(text, 5, 1, 0, tMetaClientHelpListPanel::kStoryColour);
}

// Without a news panel the texts are dropped, yet the news page is still selected.
void PostStories(const std::vector<std::string>& texts)
{
    tPanelMgr& manager = tPanelMgr::Instance();
    if (tMetaClientNewsPanel* news = manager.GetNewsPanel())
        for (const std::string& text : texts)
            news->PostLocalStory(Story(text));
    manager.SelectTab(tMetaClientHelpListPanel::kNewsPage);
}

int32_t OwnRace()
{
    tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
    return character.Get() != nullptr ? character->GetRace() : -1;
}

}  // namespace

// Show gives live topics a raw pointer to this callback, and the callback points back to the
// panel, so the panel owns it together with the topics.
tMetaClientHelpListPanel::tMetaClientHelpListPanel()
    : fHelpSettings(std::make_unique<tHelpSettings>()),
      fEmpireCallback(std::make_unique<tMemberCallback<tMetaClientHelpListPanel, long>>(
          this, &tMetaClientHelpListPanel::RequestEmpireInfo))
{
}

tMetaClientHelpListPanel::~tMetaClientHelpListPanel() = default;

const nPanelMgrSlots::tControlRows& tMetaClientHelpListPanel::GetControlTable()
{
    static const nPanelMgrSlots::tControlRows rows = {{0x12000, "Dummy"}};
    return rows;
}

void tMetaClientHelpListPanel::RegisterCreators()
{
    nAsyncClientHelpListProcedures::RegisterHelpListCreators(*this);
}

// Gives -1 when no character is logged on.
int32_t tMetaClientHelpListPanel::OwnEmpire()
{
    tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
    return character.Get() != nullptr ? character->GetPoliticalControl() : -1;
}

void tMetaClientHelpListPanel::Show()
{
    tOptexLock lock(&fLock);
    tMetaClientPanel::Show();
    // The rows are recorded even when the list box does not exist; the flag only guards the calls
    // on the list itself, here and in Hide.
    fHasListBox = ClientUI().mListExists(kListBox);
    tOptexLock topics(&fTopicsLock);
    fRows.clear();
    if (fHasListBox) {
        ClientUI().mListClear(kListBox);
        ClientUI().mListNotifySelection(kListBox);
        nMetaClient::InstallRaceRowStyles(kListBox, kShownRaceTopics);
    }
    // Race topics beyond kShownRaceTopics get no row and cannot be picked.
    for (int32_t i = 0; i < kShownRaceTopics && static_cast<size_t>(i) < fHelpSettings->fRaceTopics.size(); ++i) {
        tHelpItem& item = *fHelpSettings->fRaceTopics[static_cast<size_t>(i)];
        if (item.Kind() == tHelpItem::kLive)
            item.SetCallback(fEmpireCallback.get());
        // The key is the row's data number, not its position. With two race topics shown, fRows is
        // 0, 1, kFirstGeneral and so on, so picking row 2 finds the first general topic.
        fTopicsByRow[i] = &item;
        fRows.push_back(i);
        if (fHasListBox)
            ClientUI().mListInsertRow(kListBox, -1, static_cast<tHelpTopic&>(item).fName, static_cast<int16_t>(i),
                                      static_cast<uint32_t>(i));
    }
    for (size_t k = 0; k < fHelpSettings->fGeneralTopics.size(); ++k) {
        // kFirstGeneral must lie above the race numbers in use, or a general topic would replace a
        // race topic in fTopicsByRow.
        const long data = kFirstGeneral + static_cast<long>(k);
        tHelpItem& item = *fHelpSettings->fGeneralTopics[k];
        fTopicsByRow[data] = &item;
        fRows.push_back(data);
        if (fHasListBox)
            ClientUI().mListInsertRow(kListBox, -1, static_cast<tHelpTopic&>(item).fName, -1,
                                      static_cast<uint32_t>(data));
    }
}

void tMetaClientHelpListPanel::Hide()
{
    tOptexLock lock(&fLock);
    tMetaClientPanel::Hide();
    if (fHasListBox)
        ClientUI().mListClear(kListBox);
    tOptexLock topics(&fTopicsLock);
    // fTopicsByRow keeps its entries, but with fRows empty a late selection fails the range check
    // in HandleUIEvent.
    fRows.clear();
}

void tMetaClientHelpListPanel::HandleUIEvent(tGameEvent event)
{
    tOptexLock lock(&fLock);
    // The event names the list object, not its control id.
    if (event.fType != kListSelection || nMetaClient::ListOfSelection(event.fData, {kListBox}) != kListBox)
        return;
    const auto row = static_cast<int32_t>(event.fData[1]);
    tHelpItem* item = nullptr;
    {
        // The topics lock covers just the lookup. The item stays valid afterwards because
        // fHelpSettings owns it and Show and Hide leave the topics themselves in place.
        tOptexLock topics(&fTopicsLock);
        if (row < 0 || static_cast<size_t>(row) >= fRows.size())
            return;
        const auto found = fTopicsByRow.find(fRows[static_cast<size_t>(row)]);
        if (found == fTopicsByRow.end())
            return;
        item = found->second;
    }
    ShowTopic(*item);
}

void tMetaClientHelpListPanel::ShowTopic(tHelpItem& item)
{
    // A live topic starts its empire question and is then shown like a plain one, so its fixed
    // text does not wait for the map server. A kind that is neither live nor plain shows nothing.
    if (item.Kind() == tHelpItem::kLive)
        item.Refresh();
    else if (item.Kind() != tHelpItem::kPlain)
        return;
    const auto& topic = static_cast<tHelpTopic&>(item);
    const bool german = GetASCIICharacterSet() != 0;
    // A topic "Trade" with text "Goods" reads "<Library Search:  Trade>  Goods  <End Search>"; a
    // nonzero character set selects the German frame.
    const std::string text = (german ? "<Suche in Bibliothek:  " : "<Library Search:  ") + topic.fName + ">  " +
                             topic.fText + (german ? "  <Suche beenden>" : "  <End Search>");
    tMetaClientNewsPanel* news = fPanelMgr->GetNewsPanel();
    if (news != nullptr) {
        // The empty story goes in first to set the topic apart from the news already posted.
        news->PostLocalStory(Story(""));
        news->PostLocalStory(Story(text));
    }
    fPanelMgr->SelectTab(kNewsPage);
}

void tMetaClientHelpListPanel::RequestEmpireInfo(long empire)
{
    // A picked live topic arrives here with fLock already held by HandleUIEvent on the same
    // thread, so the lock has to allow re-entry.
    tOptexLock lock(&fLock);
    // The player's own empire has no relation to itself to ask about, so only the topic's text
    // appears.
    if (empire == OwnEmpire())
        return;
    nDataStore::tBuffer buffer;
    {
        // The writer's block ends before the buffer is sent.
        nDataStore::tOutput output(&buffer);
        output.WriteU32(static_cast<uint32_t>(empire));
    }
    const tRefPtr<nSwitch::tAddress> own = GetAddress();
    if (own)
        GetSwitchAccess().SendBuffer(*own, kGetEmpireInfo, &buffer);
}

void tMetaClientHelpListPanel::ShowEmpireInfo(long empire, const std::string& text)
{
    tOptexLock lock(&fLock);
    const int32_t race = OwnRace();
    if (race == empire)
        return;
    std::string own;
    std::string other;
    tPanelMgr::GetFullEmpireName(own, race);
    tPanelMgr::GetFullEmpireName(other, static_cast<int32_t>(empire));
    const bool german = GetASCIICharacterSet() != 0;
    // The news, the player information panel's date and the page turn are the main
    // thread's.
    nMetaClient::PostToMainThread([own, other, text, german] {
        tPanelMgr& manager = tPanelMgr::Instance();
        tPlayerInfoPanel* info = manager.GetPlayerInfoPanel();
        // The player information panel supplies the date for the header, so without it nothing is
        // posted and the page is not turned, even if the news panel exists.
        if (manager.GetNewsPanel() == nullptr || info == nullptr)
            return;
        std::string date;
        info->GetCurrentTime().GetCyclemarkText(date);
        const std::string header = own + (german ? " politische Lage (" : " political advisory notice  (") + date + ")";
        // Four stories in this order: the header with the player's empire and date, a blank one,
        // the other empire's name, then the relations text.
        PostStories({header, "", other, text});
    });
}
