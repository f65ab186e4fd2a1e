// The campaign's ship yard and supply dock tabs in the campaign start program, driven by
// the X server's input on the sample tree, its probe (QV_CAMPAIGN_PROBE=1) telling what
// the client holds and its log (CampaignStart.log in its folder) what the servers
// answered: the new character, given a starting prestige that buys any offered ship,
// stands on its home world, so both tabs are available; "MetaMain_ShipYard" shows the
// single-player ship yard with the offered ships' rows and "BuyShip", greyed while no
// row is chosen, a click on a row chooses it and "BuyShip" buys it, which the economy
// server answers; "MetaMain_Supply" shows the character's ship in the first slot with its
// shuttle tab, "Shuttles_Plus" changes the total and "Done" sends the stores (the slots
// are cleared until the information is fetched again), which the ship server answers;
// "Leave Campaign" and "Quit" take the stack down. The PNGs are kept as CampaignDockRoad_*.png.
#include "app/testing/CampaignRoadSteps.h"
#include "app/testing/ScreenPixels.h"
#include "platform/testing/FolderTestSupport.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nCampaignDockRoadTest {

namespace {

using nProgramTest::Near;
using nProgramTest::tStep;
using nTesting::tScreenshot;

// A text button's face just inside its top left corner (window coordinates), enabled or
// greyed.
constexpr uint32_t kGreyedFace = 0x393839;
bool ButtonAt(const tScreenshot& shot, int32_t x, int32_t y, bool enabled = true)
{
    return Near(shot.At(x + 3, y + 10), enabled ? nProgramTest::kButtonFace : kGreyedFace);
}

// Text drawn in the rectangle: pixels light in every channel.
int LightPixels(const tScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h)
{
    return nProgramTest::CountPixels(shot, x, y, w, h, nProgramTest::IsLightPixel);
}

// The last count the probe printed after the text, -1 before any.
int LastCount(const std::string& output, const std::string& text)
{
    const size_t at = output.rfind(text);
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + text.size());
}

// The total's text field (window coordinates).
std::vector<uint32_t> TotalPixels(const tScreenshot& shot)
{
    std::vector<uint32_t> pixels;
    for (int32_t y = 304; y < 324; ++y)
        for (int32_t x = 134; x < 254; ++x)
            pixels.push_back(shot.At(x, y));
    return pixels;
}

// The map window's place shows the screen's background, as left of it, while another tab
// is chosen: the map is neither drawn there nor takes the tab's clicks.
bool MapHidden(const tScreenshot& shot)
{
    return shot.At(400, 365) == shot.At(105, 365);
}

class CampaignDockRoad : public nProgramTest::tCampaignRoadTest {
protected:
    CampaignDockRoad() : tCampaignRoadTest("CampaignDockRoad")
    {
        // A new character starts with prestige enough for any offered ship.
        fPrepareTree = [this](const nProgramTest::tProgramTree& tree) {
            fLogPath = tree.Path() + "/CampaignStart.log";
            std::string character = nPlatform::ReadFileText(tree.Path() + "/Profiles/Character.gf");
            const size_t general = character.find("[General]");
            const size_t lineEnd = character.find('\n', general);
            ASSERT_NE(lineEnd, std::string::npos);
            // The section's first line, with the file's line end.
            character.insert(lineEnd + 1,
                             "StartingPrestige = 100000" + character.substr(general + 9, lineEnd + 1 - general - 9));
            tree.Write("Profiles/Character.gf", character);
        };
    }

    // Whether the program's log holds the line: what the servers answered.
    bool Logged(const std::string& line) const { return nProgramTest::Holds(nPlatform::ReadFileText(fLogPath), line); }

    std::string fLogPath;
};

TEST_P(CampaignDockRoad, TheShipYardOffersItsShipsAndTheSupplyDockSendsTheStores)
{
    std::vector<uint32_t> total;
    const std::vector<tStep> steps = {
        {"Main", nullptr,
         [](const std::string& output, const tScreenshot&) {
             return nProgramTest::Holds(output, "dock ships 1") &&
                    nProgramTest::Holds(output, "supply dock available, ship yard available") &&
                    nProgramTest::Holds(output, "map size 10 x 8");
         }},
        {"ShipYard", ClickAt(457, 21),
         [](const std::string& output, const tScreenshot& shot) {
             // The offered ships' rows in the class column, and "BuyShip", greyed while
             // no row is chosen.
             return LastCount(output, "yard rows ") > 2 && LightPixels(shot, 10, 100, 200, 40) > 50 &&
                    ButtonAt(shot, 10, 330, false) && MapHidden(shot);
         }},
        {"ShipYardRow", ClickAt(60, 105),
         [](const std::string& output, const tScreenshot& shot) {
             // The first row chosen: "BuyShip" enabled.
             return LastCount(output, "yard selected row ") == 0 && ButtonAt(shot, 10, 330);
         }},
        {"BuyShip", ClickAt(60, 340),
         [this](const std::string&, const tScreenshot&) { return Logged("MetaClient: kBidResponse"); }},
        {"SupplyDock", ClickAt(347, 21),
         [&total](const std::string& output, const tScreenshot& shot) {
             total = TotalPixels(shot);
             // The first slot's selector and the shuttle tab's plus button.
             return LastCount(output, "dock slots ") >= 1 && ButtonAt(shot, 10, 80) && ButtonAt(shot, 440, 150) &&
                    MapHidden(shot);
         }},
        {"ShuttlesPlus", ClickAt(450, 160),
         [&total](const std::string&, const tScreenshot& shot) { return TotalPixels(shot) != total; }},
        {"Done", ClickAt(150, 340),
         [this](const std::string& output, const tScreenshot&) {
             return nProgramTest::Holds(output, "dock slots 0") && Logged("MetaClient: kUpdateStoresResponse");
         }},
    };
    // The economy server offers its first ships at the campaign's first turn, a minute in.
    RunAndQuit(steps, std::chrono::seconds(180));
}

INSTANTIATE_TEST_SUITE_P(GLView, CampaignDockRoad, nProgramTest::GLViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nCampaignDockRoadTest
