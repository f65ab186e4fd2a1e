#pragma once
// Test support: the score server's settings in a test profile ("Score.gf" and a
// "MetaMap.gf"), and the score server on the bench over the fakes a test adds first.
#include "Meta/Servers/Score/DataWatchdog.h"
#include "Meta/Servers/testing/ServerBenchTest.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace nScoreTest {

inline const std::string kEnd = "\r\n";

// The sample's ranks, victory levels and ratings, and each line of more appended.
inline std::string ScoreProfile(const std::string& more = "")
{
    return "Name = Score" + kEnd + "[General]" + kEnd + "TurnFrequency = 2" + kEnd + "[Rank]" + kEnd + "Ensign = 0" +
           kEnd + "Lieutenant = 100" + kEnd + "LieutenantCommander = 300" + kEnd + "Captain = 600" + kEnd +
           "Commodore = 1000" + kEnd + "RearAdmiral = 1500" + kEnd + "Admiral = 2100" + kEnd + "FleetAdmiral = 2800" +
           kEnd + "[RankNames]" + kEnd + "LieutenantCommander = \"Lieutenant Commander\"" + kEnd +
           "Captain = \"Captain\"" + kEnd + "Commodore = \"Commodore\"" + kEnd + "[RankBonusPrestige]" + kEnd +
           "Commodore = 150" + kEnd + "[VictoryLevels]" + kEnd + "Loss = 0.0" + kEnd + "Low = 0.03" + kEnd +
           "Half = 0.5" + kEnd + "Most = 0.75" + kEnd + "Win = 1.0" + kEnd + "[Rating]" + kEnd + "FermiTemp = 100.0" +
           kEnd + "MaximumGain = 32" + kEnd + "[Hex]" + kEnd + "WinThreshold = 0.5" + kEnd + more;
}

template <class tWatchdog = tDataWatchdog>
class tScoreTest : public nServerTest::tServerBenchTest<tWatchdog> {
protected:
    void WriteProfile(const std::string& score, const std::string& metaMap = "")
    {
        this->fFolder.Write("Profiles/Test/Score.gf", score);
        this->fFolder.Write("Profiles/Test/MetaMap.gf", "Name = MetaMap" + kEnd + metaMap);
    }
};

}  // namespace nScoreTest
