// The single-player campaign's save and load dialog over the campaign's file database
// manager.
#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/MetaClientPanel.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/PanelMgrGlobals.h"
#include "common/Debug/Exception.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "common/Timer/DateAndTime.h"
#include "entity/specs/ShipEnums.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

using nMetaClient::ClientUI;

constexpr const char* kSaveLoadScene = "SavenLoad";
constexpr const char* kSavedListScene = "MetaSavedGamesList";
// The source name and line handed to the count check in FillSaveLoad.
constexpr const char* kPanelMgrSource = "MetaClient\\PanelMgr";
constexpr int kCountLine = 1042;
constexpr uint32_t kColumns[3] = {tPanelMgr::kSavedColumn1, tPanelMgr::kSavedColumn2, tPanelMgr::kSavedColumn3};

// Tells the dialog's three lists from other lists, whose selections OnSavedGameSelected must
// ignore.
bool IsColumn(int32_t id)
{
    return std::find(std::begin(kColumns), std::end(kColumns), static_cast<uint32_t>(id)) != std::end(kColumns);
}

std::string RaceName(int32_t race)
{
    // A race out of range gives an empty text, so the save still gets its row and the three
    // columns stay aligned.
    return race >= 0 && race < kRaceCount ? kRaceNames[static_cast<std::size_t>(race)] : "";
}

}  // namespace

void tPanelMgr::ShowSaveLoadScenes()
{
    ClientUI().mShowSceneOverlay(kSaveLoadScene, GetControlTable(), tMetaClientPanel::kSceneWidth,
                                 tMetaClientPanel::kSceneHeight);
    ClientUI().mShowScene(kSavedListScene, GetControlTable());
    fSaveLoadShown = true;
    fSaveListColumns.clear();
    for (uint32_t id : kColumns) {
        // Lists the scene does not have are left out, so FillSaveLoad clears just the ones found
        // here.
        if (!ClientUI().mListExists(static_cast<int32_t>(id)))
            continue;
        ClientUI().mListNotifySelection(static_cast<int32_t>(id));
        fSaveListColumns.push_back(static_cast<int32_t>(id));
    }
    ClientUI().mSetTemplateControlValue(kFrameScene, kNavigatorRadio, 0);
    fCurrentTab = -1;
}

void tPanelMgr::HideSaveLoad()
{
    // Makes the call harmless when the dialog is not open.
    if (!fSaveLoadShown)
        return;
    fSaveLoadShown = false;
    ClientUI().mHideScene(kSavedListScene);
    ClientUI().mHideScene(kSaveLoadScene);
    fSaveListColumns.clear();
}

void tPanelMgr::FillSaveLoad()
{
    // Has to come before ShowSaveLoadScenes, which sets fCurrentTab to -1 and so forgets which tab
    // to hide.
    HideCurrentTab();
    ShowSaveLoadScenes();
    tVQXFileDatabaseMgr* manager = &nMetaClient::CampaignDatabases();
    // The two lists are paired by position: row i takes its name and date from saves[i] and its
    // race from campaigns[i]. With 2 saves and 1 campaign the check below reports the difference
    // and one row is listed.
    const std::vector<nDatabase::tFileDatabaseMgr::tDatabaseInfo*> saves = manager->GetDatabases(true);
    const std::vector<tCampaignInfo>& campaigns = manager->GetCampaignList();
    QV_VALIDATE_TEXT_AT(campaigns.size() == saves.size(), "campaignCount == dbList.size()", kPanelMgrSource,
                        kCountLine);
    // Rows only where both lists have an entry.
    const int32_t count = static_cast<int32_t>(std::min(campaigns.size(), saves.size()));
    // Stands when there are no saves; otherwise the selection at the end replaces it with the
    // selected save's campaign name.
    SetSaveName(manager->GetCurrentCampaignInfo().GetCampaignName());
    for (int32_t column : fSaveListColumns)
        ClientUI().mListClear(column);
    for (int32_t i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        ClientUI().mListAddRow(static_cast<int32_t>(kSavedColumn1), saves[at]->fName);
        ClientUI().mListAddRow(static_cast<int32_t>(kSavedColumn2), RaceName(campaigns[at].GetCharacterRace()));
        ClientUI().mListAddRow(static_cast<int32_t>(kSavedColumn3), DottedTimeText(saves[at]->fDate));
    }
    ClientUI().mSetControlAvailable(kSaveLoadScene, "LoadGame", count > 0);
    ClientUI().mSetControlAvailable(kSaveLoadScene, "DeleteGame", count > 0);
    if (count > 0) {
        // Keeps an old selection within the new rows: with three saves 7 becomes 2 and -1 becomes
        // 0. The clamp needs count - 1 to be at least 0, hence the test for an empty list.
        fSelectedSave = std::clamp(fSelectedSave, 0, count - 1);
        // The row is set in the list first because OnSavedGameSelected reads it back from there,
        // then copies it to the other columns.
        ClientUI().mListSelect(static_cast<int32_t>(kSavedColumn1), fSelectedSave);
        OnSavedGameSelected(static_cast<int32_t>(kSavedColumn1));
    } else {
        fSelectedSave = -1;
    }
}

void tPanelMgr::OnSavedGameSelected(int32_t column)
{
    if (!IsColumn(column))
        return;
    const int32_t row = ClientUI().mListSelected(column);
    // With no row selected the earlier selection and name are kept.
    if (row < 0)
        return;
    fSelectedSave = row;
    for (uint32_t id : kColumns) {
        ClientUI().mListSelect(static_cast<int32_t>(id), row);
        ClientUI().mListRedraw(static_cast<int32_t>(id));
    }
    SetSaveName(nMetaClient::CampaignDatabases().GetCampaignInfo(static_cast<std::size_t>(row)).GetCampaignName());
}

void tPanelMgr::SaveGame()
{
    tVQXFileDatabaseMgr* manager = &nMetaClient::CampaignDatabases();
    manager->GetDatabases(true);
    const nDatabase::tFileDatabaseMgr::tDatabaseInfo current = manager->GetCurrentInfo();
    std::string name = GetSaveName();
    // An empty name, "." and ".." cannot name a save's own folder, so the current database's name
    // is used.
    if (name.empty() || name == "." || name == "..")
        name = current.fName;
    // Changes the name in place, for example "a:b*c" to "a_b_c". It runs after the fallback and
    // before the save, so the search below compares the name actually saved.
    manager->MakeValidName(name);
    SetSaveName(name);
    try {
        manager->SaveDatabase(name);
    } catch (const nException::tBaseException& refused) {
        // A refused save is logged and the dialog is still filled again from what is there.
        nLog::ErrorStream << "MetaClient: the campaign was not saved as \"" << name << "\": " << refused.what()
                          << nLog::EndMessage;
    }
    const std::vector<nDatabase::tFileDatabaseMgr::tDatabaseInfo*> saves = manager->GetDatabases(true);
    const auto found =
        std::find_if(saves.begin(), saves.end(), [&name](const auto* save) { return save->fName == name; });
    // If the name is not found this is the number of saves, which FillSaveLoad clamps to the last
    // row, or sets to -1 when there are none.
    fSelectedSave = static_cast<int32_t>(found - saves.begin());
    HideSaveLoad();
    FillSaveLoad();
}

void tPanelMgr::LoadGame()
{
    // Nothing is loaded here: the row is left in the global, and the manager then shuts down.
    // Without a selection the index is -1.
    gLoadIndex = fSelectedSave;
    HideSaveLoad();
    BeginShutdown();
}

void tPanelMgr::DeleteGame()
{
    // The row serves directly as the database index. The selection is not changed here;
    // FillSaveLoad clamps it, so deleting row 1 of two leaves row 0 selected.
    if (fSelectedSave >= 0)
        nMetaClient::CampaignDatabases().RemoveDatabaseByIndex(fSelectedSave);
    HideSaveLoad();
    FillSaveLoad();
}
