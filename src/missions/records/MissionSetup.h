#pragma once
// The set-up record of a battle that the game and the mission-script plug-ins share, and
// the three small records it and the script messages carry: a ship that a script asks
// for, a team and a ship that the scripts are told of. The plug-ins are compiled against
// these layouts, so every field keeps its place and width (pinned below for the 64-bit
// form: text pointers take 8-byte slots, the bools sit where their words begin and the
// padding is spelled out). Texts are stored cut to 79 characters and a terminator; a text
// read from a record is read to its terminator or to the end of its field.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace nMissionSetup {
inline constexpr std::size_t kTextSize = 80;
// Copies at most 79 characters of text (null: none) and clears the rest of the field.
void StoreText(char (&field)[kTextSize], const char* text);
// The characters of a field up to its terminator or its end.
std::string_view ReadText(const char (&field)[kTextSize]);
}  // namespace nMissionSetup

// A ship that a mission script asks for (18 words).
struct tScriptShipEntry {
    static constexpr int32_t kNoStartIndex = 20;

    const char* fClassName = nullptr;
    const char* fShipName = nullptr;  // null: the host picks an unused name of the class
    int32_t fClassType = -1;          // -1: the class named; else a hull type to choose from
    int32_t fBPV = 0;
    int32_t fMapX = -1, fMapY = -1;
    int32_t fFacingX = -1, fFacingY = -1;
    int32_t fOwner = -1;
    int32_t fAIControl = -1;
    int32_t fCopyShipID = 0;
    bool fCopyMode = false;
    bool fExtraFlag = false;
    uint8_t fPad11[2] = {};
    int32_t fExtraWord = -1;
    int32_t fScriptWord = -2;
    bool fPlayerShip = false;
    uint8_t fPad14[3] = {};
    int32_t fFlagWord = 0;  // formation code in bits 4 to 7, special flag 0x1000
    int32_t fSetupWord = 0;
    int32_t fStartIndex = kNoStartIndex;  // 0 to 19; 20 none

    void SetStartIndex(int32_t index) { fStartIndex = index; }
    int32_t GetStartIndex() const { return fStartIndex; }
    bool operator==(const tScriptShipEntry&) const = default;
};

// A team that the scripts are told of.
struct tTeamDescription {
    uint32_t fTeam = 0;
    uint32_t fRace = 0;
    uint8_t fFlag = 0;
    uint8_t fPad[3] = {};
    uint32_t fTeamSpecWord = 0;
    uint32_t fSecondValue = 0;

    tTeamDescription() = default;
    tTeamDescription(uint32_t team, uint32_t race, uint8_t flag, uint32_t teamSpecWord, uint32_t secondValue)
        : fTeam(team),
          fRace(race),
          fFlag(flag),
          fTeamSpecWord(teamSpecWord),
          fSecondValue(secondValue)
    {
    }
    bool operator==(const tTeamDescription&) const = default;
};

// A ship that the scripts are told of. The texts are not owned: whoever builds the
// description keeps them alive; they are empty at construction.
struct tShipDescription {
    int32_t fTeam = 0;
    uint8_t fPad0[4] = {};
    const char* fClassName = "";
    int32_t fClassType = 0;
    uint8_t fPad2[4] = {};
    const char* fShipName = "";
    int32_t fId = 0;
    uint8_t fPad4[4] = {};
};

// The set-up of a battle: filled by the game (tSetupScript), completed by the mission
// script, copied by the mission-script manager, which writes the mission status into its
// copy. The constructor gives empty texts, fZeroWords 0 and the entries' defaults; every
// other field is 0 until the set-up's reset stores its values.
struct tMissionSetup {
    static constexpr int32_t kShipEntries = 3;
    static constexpr int32_t kTeams = 20;
    static constexpr int32_t kPendingShips = 60;

    char fName[nMissionSetup::kTextSize] = {};
    int32_t fWord1 = 0;
    int32_t fWord2 = 0;
    int32_t fRuleValueA = 0;
    int32_t fMissionType = 0;
    int32_t fRuleValueB = 0;
    int32_t fWord3 = 0;
    int32_t fWord4 = 0;
    int32_t fWordsA[18] = {};
    int32_t fWordsB[18] = {};
    int32_t fAlliedRace = 0;
    int32_t fEnemyRace = 0;
    int32_t fWord5 = 0;
    int32_t fSystem = 0;
    int32_t fWord6 = 0;
    int32_t fZeroWords[3] = {};
    uint8_t fPadEntries[4] = {};
    tScriptShipEntry fShipEntries[kShipEntries];
    int32_t fWord7 = 0;
    int32_t fWords11[11] = {};
    int32_t fMapPanelReady = 0;
    tTeamDescription fTeamDescriptions[kTeams];
    bool fFlag = false;
    uint8_t fPadFlag[3] = {};
    uint32_t fMissionStatus = 0;
    int32_t fScriptValues[16] = {};
    int32_t fPendingShipCount = 0;
    tScriptShipEntry fPendingShips[kPendingShips];
    int32_t fWord8 = 0;
    int32_t fWord9 = 0;
    int32_t fWord10 = 0;  // first queued ship of the local player's side
    int32_t fMessageValue = 0;
    int32_t fEndDelay = 0;  // negative: the default
    char fText2[nMissionSetup::kTextSize] = {};
    char fTitle[nMissionSetup::kTextSize] = {};
    int32_t fWord11 = 0;
    int32_t fNameRegion = 0;
    int32_t fWord12 = 0;
    int32_t fWord13 = 0;
    uint8_t fPadEnd[4] = {};

    void SetName(const char* text) { nMissionSetup::StoreText(fName, text); }
    void SetText2(const char* text) { nMissionSetup::StoreText(fText2, text); }
    void SetTitle(const char* text) { nMissionSetup::StoreText(fTitle, text); }
    std::string_view GetName() const { return nMissionSetup::ReadText(fName); }
    std::string_view GetText2() const { return nMissionSetup::ReadText(fText2); }
    std::string_view GetTitle() const { return nMissionSetup::ReadText(fTitle); }
    bool operator==(const tMissionSetup&) const = default;
};

static_assert(std::is_standard_layout_v<tScriptShipEntry> && std::is_trivially_copyable_v<tScriptShipEntry>);
static_assert(sizeof(tScriptShipEntry) == 80);
static_assert(offsetof(tScriptShipEntry, fClassName) == 0 && offsetof(tScriptShipEntry, fShipName) == 8);
static_assert(offsetof(tScriptShipEntry, fClassType) == 16 && offsetof(tScriptShipEntry, fBPV) == 20);
static_assert(offsetof(tScriptShipEntry, fMapX) == 24 && offsetof(tScriptShipEntry, fMapY) == 28);
static_assert(offsetof(tScriptShipEntry, fFacingX) == 32 && offsetof(tScriptShipEntry, fFacingY) == 36);
static_assert(offsetof(tScriptShipEntry, fOwner) == 40 && offsetof(tScriptShipEntry, fAIControl) == 44);
static_assert(offsetof(tScriptShipEntry, fCopyShipID) == 48 && offsetof(tScriptShipEntry, fCopyMode) == 52);
static_assert(offsetof(tScriptShipEntry, fExtraFlag) == 53 && offsetof(tScriptShipEntry, fExtraWord) == 56);
static_assert(offsetof(tScriptShipEntry, fScriptWord) == 60 && offsetof(tScriptShipEntry, fPlayerShip) == 64);
static_assert(offsetof(tScriptShipEntry, fFlagWord) == 68 && offsetof(tScriptShipEntry, fSetupWord) == 72);
static_assert(offsetof(tScriptShipEntry, fStartIndex) == 76);

static_assert(std::is_standard_layout_v<tTeamDescription> && std::is_trivially_copyable_v<tTeamDescription>);
static_assert(sizeof(tTeamDescription) == 20);
static_assert(offsetof(tTeamDescription, fTeam) == 0 && offsetof(tTeamDescription, fRace) == 4);
static_assert(offsetof(tTeamDescription, fFlag) == 8 && offsetof(tTeamDescription, fTeamSpecWord) == 12);
static_assert(offsetof(tTeamDescription, fSecondValue) == 16);

static_assert(std::is_standard_layout_v<tShipDescription> && std::is_trivially_copyable_v<tShipDescription>);
static_assert(sizeof(tShipDescription) == 40);
static_assert(offsetof(tShipDescription, fClassName) == 8 && offsetof(tShipDescription, fClassType) == 16);
static_assert(offsetof(tShipDescription, fShipName) == 24 && offsetof(tShipDescription, fId) == 32);

static_assert(std::is_standard_layout_v<tMissionSetup> && std::is_trivially_copyable_v<tMissionSetup>);
static_assert(sizeof(tMissionSetup) == 6056);
static_assert(offsetof(tMissionSetup, fName) == 0 && offsetof(tMissionSetup, fWord1) == 80);
static_assert(offsetof(tMissionSetup, fWord2) == 84 && offsetof(tMissionSetup, fRuleValueA) == 88);
static_assert(offsetof(tMissionSetup, fMissionType) == 92 && offsetof(tMissionSetup, fRuleValueB) == 96);
static_assert(offsetof(tMissionSetup, fWord3) == 100 && offsetof(tMissionSetup, fWord4) == 104);
static_assert(offsetof(tMissionSetup, fWordsA) == 108 && offsetof(tMissionSetup, fWordsB) == 180);
static_assert(offsetof(tMissionSetup, fAlliedRace) == 252 && offsetof(tMissionSetup, fEnemyRace) == 256);
static_assert(offsetof(tMissionSetup, fWord5) == 260 && offsetof(tMissionSetup, fSystem) == 264);
static_assert(offsetof(tMissionSetup, fWord6) == 268 && offsetof(tMissionSetup, fZeroWords) == 272);
static_assert(offsetof(tMissionSetup, fShipEntries) == 288 && offsetof(tMissionSetup, fWord7) == 528);
static_assert(offsetof(tMissionSetup, fWords11) == 532 && offsetof(tMissionSetup, fMapPanelReady) == 576);
static_assert(offsetof(tMissionSetup, fTeamDescriptions) == 580 && offsetof(tMissionSetup, fFlag) == 980);
static_assert(offsetof(tMissionSetup, fMissionStatus) == 984 && offsetof(tMissionSetup, fScriptValues) == 988);
static_assert(offsetof(tMissionSetup, fPendingShipCount) == 1052 && offsetof(tMissionSetup, fPendingShips) == 1056);
static_assert(offsetof(tMissionSetup, fWord8) == 5856 && offsetof(tMissionSetup, fWord9) == 5860);
static_assert(offsetof(tMissionSetup, fWord10) == 5864 && offsetof(tMissionSetup, fMessageValue) == 5868);
static_assert(offsetof(tMissionSetup, fEndDelay) == 5872 && offsetof(tMissionSetup, fText2) == 5876);
static_assert(offsetof(tMissionSetup, fTitle) == 5956 && offsetof(tMissionSetup, fWord11) == 6036);
static_assert(offsetof(tMissionSetup, fNameRegion) == 6040 && offsetof(tMissionSetup, fWord12) == 6044);
static_assert(offsetof(tMissionSetup, fWord13) == 6048);
