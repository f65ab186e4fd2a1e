/*
 * Fills the career screen from the program's player and lets that player join a special rank.
 * Enter binds the commands and texts, shows the scenes and writes the values; Update then works
 * through the event queue, in which FilterKeyDown has already turned some keys into the screen's
 * own commands. The bank is a working copy that reaches the player record in Exit, while career
 * prestige and a joined rank are written at once. RefreshSpecialRanks leaves a cost or a marker
 * for each rank in fSpecialRankCost, and RefreshJoinButtons sets the buttons from it.
 */
#include "states/campaign/Medals.h"

#include "MetaClient/ClientUI.h"
#include "app/GameStateMgr.h"
#include "missions/MissionCatalogue.h"
#include "missions/MissionScriptMgr.h"
#include "missions/NameLists.h"
#include "missions/ProgramScripts.h"
#include "network/VQXPlayer.h"
#include "states/FrontEndScreen.h"
#include "states/campaign/CampaignKeys.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace tState_Namespace_Medals {

namespace {

using nMetaClient::ClientUI;

using nCampaignKeys::kPageDown;
using nCampaignKeys::kPageUp;
constexpr int32_t kKeyPrestigeUp = 269;
constexpr int32_t kKeyPrestigeDown = 270;
constexpr int32_t kRankMedalCount = 6;

// A row of the career totals: its name and the class types it sums.
struct tTotalsRow {
    const char* fName;
    std::initializer_list<int32_t> fClassTypes;
};
// The name is the first half of a text's name, as in "DN_Destroyed". Class types 1, 10 and 13
// stand in no row, so their totals are not shown.
const tTotalsRow kTotalsRows[] = {{"DN", {11, 12}}, {"CA", {7, 8, 9}}, {"CL", {6}},        {"DD", {4, 5}},
                                  {"FF", {3}},      {"FR", {2}},       {"B", {14, 15, 16}}};
// The position is the outcome number given to GetCareerTotal, so the order matters: 0 is
// "Destroyed", 2 is "Crippled".
constexpr const char* kOutcomes[] = {"Destroyed", "Captured", "Crippled", "Defended"};
constexpr const char* kRankTexts[] = {"RankAndName", "CareerPrestige", "NextRank", "NextRankCost"};
constexpr const char* kBankText = "MD_Bank";

// A sub-scene and the placeholder of the main scene in which it is placed.
struct tSubScene {
    const char* fScene;
    const char* fTemplate;
};
constexpr tSubScene kMedalScenes[] = {{"MD_Rank", "MD_RANK_TEMPLATE"},
                                      {"MD_Tutorials", "MD_TUTORIALS_TEMPLATE"},
                                      {"MD_Technicals", "MD_TECHNICALS_TEMPLATE"},
                                      {"MD_Missions", "MD_MISSIONS_TEMPLATE"},
                                      {"MD_Specials", "MD_SPECIALS_TEMPLATE"}};
constexpr tSubScene kTotalsScene = {"MD_CareerTotals", "MD_CAREERTOTALS_TEMPLATE"};

std::string Numbered(const char* base, int32_t k)
{
    return base + std::to_string(k);
}

// The 38 texts in their order: the totals by row and outcome, the special ranks' cost
// and name texts, then the rank texts.
std::vector<std::string> TextNames()
{
    // Enter binds and Exit unbinds from this one list, so the two cannot drift apart: 7 rows by 4
    // outcomes, 3 ranks by 2 texts and 4 rank texts make 28 + 6 + 4 = 38.
    std::vector<std::string> names;
    for (const tTotalsRow& row : kTotalsRows)
        for (const char* outcome : kOutcomes)
            names.push_back(std::string(row.fName) + "_" + outcome);
    for (int32_t k = 1; k <= tState_Medals::kSpecialRanks; ++k) {
        names.push_back(Numbered("JoinSpecialRankCost_", k));
        names.push_back(Numbered("JoinSpecialRankText_", k));
    }
    for (const char* text : kRankTexts)
        names.push_back(text);
    return names;
}

// A string without characters may answer null, which std::string must not be built from.
std::string Chars(const tString& text)
{
    const char* chars = text.mGetChars();
    return chars != nullptr ? chars : "";
}

int32_t Race(tVQXPlayer& player)
{
    return static_cast<int32_t>(player.GetRace());
}

// Pairs the flat name list with ids counted up from each group's first one. "cTutorialMedals_2" is
// name 8, the third of its group, and gets 0x1000D + 2 = 0x1000F. Names, firsts and counts must
// therefore change together, along with kControlCount.
constexpr std::array<tControlTableEntry, tState_Medals::kControlCount> BuildControls()
{
    std::array<tControlTableEntry, tState_Medals::kControlCount> table{};
    constexpr const char* kNames[] = {
        "cRankMedals_0",      "cRankMedals_1",      "cRankMedals_2",      "cRankMedals_3",      "cRankMedals_4",
        "cRankMedals_5",      "cTutorialMedals_0",  "cTutorialMedals_1",  "cTutorialMedals_2",  "cTutorialMedals_3",
        "cTutorialMedals_4",  "cTutorialMedals_5",  "cTechnicalMedals_0", "cTechnicalMedals_1", "cTechnicalMedals_2",
        "cTechnicalMedals_3", "cTechnicalMedals_4", "cTechnicalMedals_5", "cMissionMedals_0",   "cMissionMedals_1",
        "cMissionMedals_2",   "cMissionMedals_3",   "cSpecialMedals_0",   "cSpecialMedals_1",   "cSpecialMedals_2",
        "cSpecialMedals_3",   "cJoinSpecialRank_1", "cJoinSpecialRank_2", "cJoinSpecialRank_3"};
    constexpr int32_t kFirsts[] = {tState_Medals::kRankMedals,      tState_Medals::kTutorialMedals,
                                   tState_Medals::kTechnicalMedals, tState_Medals::kMissionMedals,
                                   tState_Medals::kSpecialMedals,   tState_Medals::kJoinButtons};
    constexpr int32_t kCounts[] = {6, 6, 6, 4, 4, 3};
    size_t at = 0;
    for (size_t group = 0; group < std::size(kFirsts); ++group)
        for (int32_t i = 0; i < kCounts[group]; ++i, ++at)
            table[at] = tControlTableEntry{kFirsts[group] + i, kNames[at]};
    // By now the 29 controls are filled in, so the end mark takes the last of the 30 places.
    table[at] = tControlTableEntry{kControlTableEnd, nullptr};
    return table;
}

// Calls Instance() during static initialisation, so the state is constructed then and not at some
// later first use.
const tState_Medals& kInstance = tState_Medals::Instance();

}  // namespace

// Built at compile time, so the table is complete before any dynamic initialisation runs,
// including that of kInstance.
constinit const std::array<tControlTableEntry, tState_Medals::kControlCount> tState_Medals::kControls = BuildControls();

tState_Medals& tState_Medals::Instance()
{
    static tState_Medals state;
    return state;
}

// The placeholder only sets the place within the main scene, so the window offset is added
// afterwards. Enter must have worked out fOffsetX and fOffsetY before the first call.
void tState_Medals::ShowSubScene(const char* scene, const char* placeholder)
{
    ClientUI().mShowSceneInParent(scene, placeholder, kScene, kControls.data(), 0, 0);
    ClientUI().mOffsetScene(scene, fOffsetX, fOffsetY);
}

bool tState_Medals::Enter()
{
    tVQXPlayer& player = ProgramPlayer();
    ClientUI().mBindCommand(static_cast<int32_t>(kLeave), "GoBack");
    // Rank k sends kJoinFirst + k - 1, so rank 3 sends 0x10006. Update reverses this to get the
    // rank.
    for (int32_t k = 1; k <= kSpecialRanks; ++k)
        ClientUI().mBindCommand(static_cast<int32_t>(kJoinFirst) + k - 1, Numbered("JoinSpecialRank_", k).c_str());
    for (const std::string& name : TextNames())
        ClientUI().mBindText(name.c_str());
    ClientUI().mBindText(kBankText);
    ClientUI().mShowSceneAt(kScene, true, kControls.data(), kSceneWidth, kSceneHeight);
    int32_t width = 0;
    int32_t height = 0;
    ClientUI().mScreenSize(width, height);
    // In a window of 1024 x 768 this gives (1024 - 640) / 2 = 192 and (768 - 480) / 2 = 144. A
    // window smaller than the scene gives negative offsets.
    fOffsetX = (width - kSceneWidth) / 2;
    fOffsetY = (height - kSceneHeight) / 2;
    for (const tSubScene& sub : kMedalScenes)
        ShowSubScene(sub.fScene, sub.fTemplate);
    fBank = player.GetPrestige();
    ShowBank();
    // A change of 0 only draws the rank and prestige as they stand.
    UpdateRank(player, 0);
    SetMedals(player);
    RefreshSpecialRanks(player);
    ShowSubScene(kTotalsScene.fScene, kTotalsScene.fTemplate);
    WriteCareerTotals(player);
    return true;
}

bool tState_Medals::Exit()
{
    // The debug keys' changes to the bank live in fBank alone until this line.
    ProgramPlayer().SetPrestige(fBank);
    ClientUI().mUnbindCommand("GoBack");
    for (int32_t k = 1; k <= kSpecialRanks; ++k)
        ClientUI().mUnbindCommand(Numbered("JoinSpecialRank_", k).c_str());
    for (const std::string& name : TextNames())
        ClientUI().mUnbindText(name.c_str());
    ClientUI().mUnbindText(kBankText);
    ClientUI().mUnloadScene(kScene);
    return true;
}

// Rewrites the type of a key event so that Update sees a command. Enter and Escape are tested
// before the debug setting and so work without it; other keys pass unchanged.
void tState_Medals::FilterKeyDown(tGameEvent& event)
{
    if (event.fKey == kKeyEnter || event.fKey == kKeyEscape) {
        event.fType = kLeave;
        return;
    }
    if (!nCampaignKeys::DebugKeysOn())
        return;
    switch (event.fKey) {
    case kPageUp:
        event.fType = kBankUp;
        break;
    case kPageDown:
        event.fType = kBankDown;
        break;
    case kKeyPrestigeUp:
        event.fType = kPrestigeUp;
        break;
    case kKeyPrestigeDown:
        event.fType = kPrestigeDown;
        break;
    default:
        break;
    }
}

// Empties the queue each frame, except on kLeave: it returns straight after the pop, so events
// behind it are left in the queue.
void tState_Medals::Update()
{
    tVQXPlayer& player = ProgramPlayer();
    tGameEvent event;
    while (tGameStateMgr::GetNextEvent(event)) {
        switch (event.fType) {
        case kBankUp:
        case kBankDown:
            // The floor is 0: a bank of 50 lowered by 100 becomes 0, not -50.
            fBank = std::max(0, fBank + (event.fType == kBankUp ? 100 : -100));
            ShowBank();
            break;
        case kPrestigeUp:
        case kPrestigeDown:
            UpdateRank(player, event.fType == kPrestigeUp ? 100 : -100);
            RefreshJoinButtons(player);
            break;
        case kJoinFirst:
        case kJoinFirst + 1:
        case kJoinFirst + 2:
            // Event 0x10005 is the second button and gives rank 2.
            player.SetEliteRank(static_cast<int32_t>(event.fType - kJoinFirst) + 1);
            ProgramScriptManager().Catalogue().SelectMedalTemplate(Race(player));
            // RefreshSpecialRanks shows only the joined row and hides nothing itself, so the other
            // rows would stay on screen without this.
            HideSpecialRanks();
            RefreshSpecialRanks(player);
            break;
        case kLeave:
            tGameStateMgr::PopState();
            return;
        default:
            break;
        }
    }
}

void tState_Medals::ShowBank()
{
    ClientUI().mSetText(kBankText, std::to_string(fBank));
}

// Changes career prestige by delta, then redraws what depends on it. The player works out the rank
// level from the new prestige, so it must be stored before the level is read.
void tState_Medals::UpdateRank(tVQXPlayer& player, int32_t delta)
{
    // The sum is made in 64 bits, because adding 100 close to the 32-bit maximum would overflow;
    // the clamp then brings it back into range.
    const int64_t wanted = int64_t(player.GetCareerPrestige()) + delta;
    const auto prestige = static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, std::numeric_limits<int32_t>::max()));
    player.SetCareerPrestige(prestige);
    const int32_t rank = player.GetRankLevel();
    // Ranks count from 0 and each includes those below it: rank 3 lights medals 0 to 3.
    for (int32_t i = 0; i < kRankMedalCount; ++i)
        ClientUI().mSetControlValue(kRankMedals + i, rank >= i ? 1 : 0);
    tNameLists& names = ProgramNameLists();
    const int32_t race = Race(player);
    ClientUI().mSetText("RankAndName", Chars(names.GetRankName(race, rank)) + " " + Chars(player.GetPlayerName()));
    ClientUI().mSetText("CareerPrestige", std::to_string(prestige));
    // Past the highest rank the table answers -1 (or nothing, 0): no rank above costs 0.
    const int32_t nextCost = names.GetRankThreshold(race, rank + 1);
    if (nextCost != -1 && nextCost != 0) {
        ClientUI().mSetText("NextRankCost", std::to_string(nextCost));
        ClientUI().mSetText("NextRank", Chars(names.GetRankName(race, rank + 1)));
    }
}

void tState_Medals::SetMedals(tVQXPlayer& player)
{
    // Any status other than 0 counts as won. Categories 0 to 3 are the tutorial, technical,
    // mission and special medals.
    const auto medal = [&player](uint32_t category, int32_t index) {
        return player.GetMissionStatus(category, static_cast<uint32_t>(index)) != 0 ? 1 : 0;
    };
    for (int32_t i = 0; i < 6; ++i) {
        ClientUI().mSetControlValue(kTutorialMedals + i, medal(0, i));
        ClientUI().mSetControlValue(kTechnicalMedals + i, medal(1, i));
    }
    for (int32_t i = 0; i < 4; ++i) {
        ClientUI().mSetControlValue(kMissionMedals + i, medal(2, i));
        ClientUI().mSetControlValue(kSpecialMedals + i, medal(3, i));
    }
}

// Adds up each row's class types per outcome: 2 of type 11 and 3 of type 12 write "5" to
// "DN_Destroyed". A sum of 0 leaves the scene's own text in place.
void tState_Medals::WriteCareerTotals(tVQXPlayer& player)
{
    for (const tTotalsRow& row : kTotalsRows) {
        for (int32_t outcome = 0; outcome < static_cast<int32_t>(std::size(kOutcomes)); ++outcome) {
            int64_t sum = 0;
            for (int32_t classType : row.fClassTypes)
                sum += player.GetCareerTotal(outcome, classType);
            if (sum != 0)
                ClientUI().mSetText((std::string(row.fName) + "_" + kOutcomes[outcome]).c_str(), std::to_string(sum));
        }
    }
}

// Before a rank is joined (0) each rank on offer is shown with its cost; afterwards only the
// joined one is shown, with no cost. A negative elite rank shows nothing and leaves the buttons
// alone.
void tState_Medals::RefreshSpecialRanks(tVQXPlayer& player)
{
    const int32_t joined = player.GetEliteRank();
    if (joined < 0)
        return;
    tNameLists& names = ProgramNameLists();
    const int32_t race = Race(player);
    for (int32_t k = 1; k <= kSpecialRanks; ++k) {
        const int32_t cost = names.GetEliteRankThreshold(race, k);
        // Ranks are numbered without gaps, so the first missing one ends the list.
        if (cost == kNoSuchRank)
            break;
        // Stays 0 for a row that is passed over. With rank 2 of three joined, the costs end as 0,
        // -1, 0.
        fSpecialRankCost[k - 1] = 0;
        if (joined != 0 && joined != k)
            continue;
        ShowSubScene(Numbered("JoinSpecialRanks_", k).c_str(), Numbered("MD_SPECIALRANK_TEMPLATE_", k).c_str());
        const std::string costText = Numbered("JoinSpecialRankCost_", k);
        if (joined == k) {
            // -1 tells RefreshJoinButtons that this rank is the joined one and not for sale.
            fSpecialRankCost[k - 1] = -1;
            ClientUI().mSetText(costText.c_str(), "");
        } else {
            fSpecialRankCost[k - 1] = cost;
            ClientUI().mSetText(costText.c_str(), std::to_string(cost));
        }
        ClientUI().mSetText(Numbered("JoinSpecialRankText_", k).c_str(), Chars(names.GetEliteRankName(race, k)));
    }
    RefreshJoinButtons(player);
}

// Also called alone when prestige changes, since that alone can put a rank within reach: a cost of
// 1000 is out of reach at 950 and available at 1050. The joined rank's button is shown pressed and
// cannot be used.
void tState_Medals::RefreshJoinButtons(tVQXPlayer& player)
{
    const int32_t prestige = player.GetCareerPrestige();
    for (int32_t k = 1; k <= kSpecialRanks; ++k) {
        const int32_t id = kJoinButtons + k - 1;
        const int32_t cost = fSpecialRankCost[k - 1];
        if (cost == -1) {
            ClientUI().mSetControlValue(id, 1);
            ClientUI().mSetControlAvailableById(id, false);
        } else {
            ClientUI().mSetControlAvailableById(id, cost <= prestige);
        }
    }
}

void tState_Medals::HideSpecialRanks()
{
    for (int32_t k = 1; k <= kSpecialRanks; ++k)
        ClientUI().mHideScene(Numbered("JoinSpecialRanks_", k).c_str());
}

}  // namespace tState_Namespace_Medals
