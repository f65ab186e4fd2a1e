#pragma once
// A mission with its characters assigned: what each client needs to set up, host or
// join the battle. The mission, its map and hex, the campaign time, the host's address
// and session texts (peers meet in the battle), the tension rows of the host's empire
// and of the opposing slot's, one playing team per character and the matcher's values.
//
// Body, one layout: the date nested, the mission name, value E, the campaign time and
// the hex nested, the map name, host address, session name and session text, value H,
// side values 1 and 2, both tension rows nested, the playing teams (a u32 count and
// nested teams), values G and F, the human players, and the location nested last.
#include "Meta/MetaDatabase/PlayingTeamInfo.h"
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"
#include "Meta/Servers/Values/CurrentTime.h"
#include "Meta/Servers/Values/HexPoint.h"
#include "common/DataStore/Streamable.h"
#include "common/Timer/DateAndTime.h"
#include "missions/records/MetaLocationSpec.h"

#include <cstdint>
#include <string>
#include <vector>

class tMatchedMission : public nDataStore::tStreamable {
    QV_CLASS_KEY(tMatchedMission, ".?AVtMatchedMission@@")

    using tTensionRow = tPoliticalTensionMatrix::tPoliticalTensionVector;

    static constexpr uint8_t kVersion = 0;
    static constexpr const char* kDefaultMapName = "space00.mod";
    static constexpr int32_t kNoSideValue = -2;
    static constexpr int32_t kDefaultValueH = 5;

    // Made now.
    tMatchedMission() : tStreamable(kVersion) {}
    tMatchedMission(const tMatchedMission& other) = default;
    tMatchedMission& operator=(const tMatchedMission& other) = default;
    tMatchedMission(tMatchedMission&& other) = default;
    tMatchedMission& operator=(tMatchedMission&& other) = default;
    ~tMatchedMission() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    tDateAndTime fDate;
    std::string fMissionName;
    int32_t fValueE = 0;
    tCurrentTime fCampaignTime;
    tHexPoint fHex;
    std::string fMapName = kDefaultMapName;
    tMetaLocationSpec fLocation;
    std::vector<tPlayingTeamInfo> fPlayingTeams;
    int32_t fSideValue1 = kNoSideValue;
    int32_t fSideValue2 = kNoSideValue;
    tTensionRow fHostTensions;
    tTensionRow fOpposingTensions;
    int32_t fValueF = 0;
    int32_t fValueG = 0;
    std::string fHostAddress;
    std::string fSessionName;
    std::string fSessionText;
    int32_t fValueH = kDefaultValueH;
    int32_t fHumanPlayers = 0;
};
