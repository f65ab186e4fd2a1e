// Arbitrary texts through the splitter into timed pieces and through the script's
// keyword expansion over fixed sources (values missing or outside the tables among
// them). The pieces start with an empty one at delay 0, hold at most 500 characters,
// delay in order and lose nothing of a text without markers or spaces; a text without a
// "[" ... "]" pair expands unchanged, and plain text around a text stays around its
// expansion.
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/MatchedMission.h"
#include "missions/NameLists.h"
#include "missions/ScriptTexts.h"
#include "missions/TextPieceList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

class tFixedSources : public tTokenSources {
public:
    tFixedSources()
    {
        MakeEmptyMatchedMission(fMission);
        tPlayingTeamInfo team;
        team.fSlotIndex = 3;
        team.fRace = 40;  // outside every table
        fMission.fPlayingTeams.push_back(team);
    }
    std::string PlayerName() override { return "Pilot"; }
    int32_t PlayerRace() override { return 21; }
    int32_t PlayerRankLevel(int32_t) override { return 2; }
    std::string RankText(int32_t variant) override { return "R" + std::to_string(variant); }
    int32_t PlayerShipType() override { return -5; }
    bool ControlledShipName(std::string& name) override
    {
        name = "Ship";
        return true;
    }
    bool OfficerName(int32_t officer, std::string& name) override
    {
        name = "O" + std::to_string(officer);
        return officer % 2 == 0;
    }
    const tMatchedMission* MatchedMission() override { return &fMission; }
    bool TeamRace(int32_t team, int32_t& race) override
    {
        race = team - 2;
        return team % 3 != 0;
    }
    const std::vector<std::string>& FullEmpireNames() override { return fNames; }
    int32_t CharacterMissionTeam() override { return 0; }

    tMatchedMission fMission;
    std::vector<std::string> fNames{"One", "Two", "Three"};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static tFixedSources sources;
    static std::unique_ptr<tNameLists> lists = std::make_unique<tNameLists>();
    static tScriptTexts texts(sources, *lists);
    const std::string text(reinterpret_cast<const char*>(data), size);
    tTextPieceList pieces;
    pieces.Split(text);
    if (pieces.fCount < 1 || pieces.fCount > tTextPieceList::kMaxPieces || !pieces.fTexts[0].empty() ||
        pieces.fDelays[0] != 0)
        nFuzz::Fail("the pieces do not start with an empty one");
    std::string joined;
    for (int32_t i = 0; i < pieces.fCount; ++i) {
        if (pieces.fTexts[i].size() > tTextPieceList::kWindow || (i > 0 && pieces.fDelays[i] < pieces.fDelays[i - 1]))
            nFuzz::Fail("a piece is too long or comes before its pause");
        joined += pieces.fTexts[i];
    }
    if (text.find_first_of("[ ") == std::string::npos && pieces.fCount < tTextPieceList::kMaxPieces && joined != text)
        nFuzz::Fail("the pieces lost characters of a plain text");

    const std::string expanded = texts.ExpandTokens(text);
    const size_t open = text.find('[');
    const size_t close = open == std::string::npos ? std::string::npos : text.find(']', open);
    if ((open == std::string::npos || close == std::string::npos) && expanded != text)
        nFuzz::Fail("a text without a pair changed");
    // Text without brackets before or after a text expands to itself around its
    // expansion: pairs are found in order, and the rest is copied as it is.
    if (texts.ExpandTokens("x" + text + "x") != "x" + expanded + "x")
        nFuzz::Fail("plain text around a text changed its expansion");
    nFuzz::Observe(expanded);
    return 0;
}
