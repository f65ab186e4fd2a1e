// The map's news texts in both languages, and the random news procedure.
#include "Meta/Servers/Map/MapNewsStories.h"

#include "Meta/Servers/Map/AsyncMapProcedures/MapProcedures.h"
#include "Meta/Servers/Map/testing/MapTest.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace nMapNewsTest {

using nMapTest::kEnd;

// One instance serves all the cases. The builders are const and the class has no data, so no case
// can affect another.
const tMapNewsStories kStories;

// Sets the four values that the hex stories read: column, row, planet and starbase. The third and
// fourth fields stay at 1 and 0 in each case and don't show in the texts.
tMetaMapHex HexAt(int32_t column, int32_t row, uint32_t planet, uint32_t base)
{
    return nMapTest::Hex({column, row, 1, 0, planet, base});
}

// One row of the table: a finished story and the two texts it must hold.
struct tTextCase {
    // Becomes the last part of the test's name through the lambda that closes each suite.
    // GoogleTest requires such names to be unique within an instantiation and made of letters and
    // digits, so no spaces or hyphens.
    const char* fName;
    // Built while the parameter list is evaluated, before the test body runs; the body only reads
    // the result.
    tIdiom fStory;
    std::string fEnglish;
    std::string fGerman;
};

// Needs no set-up of its own. The two instantiations below feed it, and their prefixes keep their
// test names apart.
class tMapStoryTextTest : public testing::TestWithParam<tTextCase> {};

TEST_P(tMapStoryTextTest, BothLanguagesAsWritten)
{
    // EXPECT rather than ASSERT, so a wrong English text doesn't hide a wrong German one. The
    // comparison is byte for byte, so the German expectations need the same single-byte escapes as
    // the stories.
    EXPECT_EQ(GetParam().fStory.GetText(0), GetParam().fEnglish);
    EXPECT_EQ(GetParam().fStory.GetText(1), GetParam().fGerman);
}

// The two coordinates differ on purpose for the checks: "(3,7)" and "(7,3)" tell column-first from
// row-first, which a sector such as (4,4) could not.
const tHexPoint kSector(3, 7);

// Lists of one, two and three names cover each path through the separators: none, the last alone,
// and both. The lost stories cover planet 0 for the bare sentence, 0x40 with base 1 for planet and
// starbase, and 7 for the capital. The rank pair runs 2 to 4 and 4 to 2, so both sides of the
// comparison are seen.
INSTANTIATE_TEST_SUITE_P(
    Political, tMapStoryTextTest,
    testing::Values(
        tTextCase{"AllianceOfOne", kStories.AllianceStory("X", {"A"}), "The X is in ALLIANCE with the A.",
                  "Die X sind Verb\xFC"
                  "ndetet der A."},
        tTextCase{"AllianceOfTwo", kStories.AllianceStory("X", {"A", "B"}),
                  "The X is in ALLIANCE with the A, and the B.",
                  "Die X sind Verb\xFC"
                  "ndetet der A, und der B."},
        tTextCase{"WarOfThree", kStories.WarStory("X", {"A", "B", "C"}),
                  "The X is at WAR with the A, the B, and the C.",
                  "Die X befinden sich im Krieg mit den A, den B, und den C."},
        tTextCase{"Taken", kStories.SectorTakenStory(HexAt(3, 7, 0, 0), "W"), "Sector (3,7) has been taken by the W.",
                  "Sektor (3,7) wurde von den W erobert."},
        tTextCase{"Attacked", kStories.SectorAttackedStory(HexAt(3, 7, 0, 0), "W"),
                  "Sector (3,7) has been attacked by the W.", "Sektor (3,7) wurde von den W angegriffen."},
        tTextCase{"LostAlone", kStories.SectorLostStory("L", HexAt(3, 7, 0, 0), "W"),
                  "The L has lost control of sector (3,7) due to the successful attack by the W.",
                  "Die L hat die Kontrolle \xFC"
                  "ber Sektor (3,7) durch den erfolgreichen Angriff der W verloren."},
        tTextCase{"LostPlanetAndBase", kStories.SectorLostStory("L", HexAt(3, 7, 0x40, 1), "W"),
                  "The L has lost control of sector (3,7) due to the successful attack by the W.  The W have "
                  "successfully taken the planet from the L.  In addition, the L has lost their starbase at sector "
                  "(3,7) to the W.",
                  "Die L hat die Kontrolle \xFC"
                  "ber Sektor (3,7) durch den erfolgreichen Angriff der W verloren.  Die "
                  "W haben den Planeten der L erobert.  Des weiteren haben die L ihre Raumbasis im Sektor (3,7) an "
                  "die W verloren."},
        tTextCase{"LostCapital", kStories.SectorLostStory("L", HexAt(3, 7, 7, 0), "W"),
                  "The L has lost control of sector (3,7) due to the successful attack by the W.  As a result, the L "
                  "has lost their capital to the W!",
                  "Die L hat die Kontrolle \xFC"
                  "ber Sektor (3,7) durch den erfolgreichen Angriff der W verloren.  "
                  "Dadurch haben die L ihre Hauptstadt an die W verloren!"},
        tTextCase{"Dominance", kStories.DominanceStory("A", "B", "C"),
                  "Warning!  Empire A now has more economic points than the next two combined (B and C).",
                  "Achtung!  A Haben jetzt mehr Wirtschaftspunkte als die ihnen folgenden zusammen (B und C)."},
        tTextCase{"TwoToFourIsALoss", kStories.RankChangeStory("E", 4, 2), "The E has lost rank, going from 2 to 4.",
                  "Die E mussten einen Rangverlust von 2 zu 4 hinnehmen."},
        tTextCase{"FourToTwoIsAGain", kStories.RankChangeStory("E", 2, 4), "The E has gained rank, going from 4 to 2.",
                  "Die E haben eine Rangaufwertung von 4 zu 2 erreicht."},
        tTextCase{"RankReport", kStories.RankReportStory("E", 3, 120),
                  "The E ranks at 3 with 120 total economic points.",
                  "Die E halten den Rang 3 mit 120 Wirtschaftspunkten."}),
    [](const testing::TestParamInfo<tTextCase>& info) { return std::string(info.param.fName); });

// One case for each of the 21 colour stories. Most share kSector, and the remote lifeform case
// expects "(7,3)" from it where the others expect "(3,7)". A new story needs its row here as well
// as an entry in the urgency table below.
INSTANTIATE_TEST_SUITE_P(
    Random, tMapStoryTextTest,
    testing::Values(
        tTextCase{"Ambassador", kStories.AmbassadorKilledStory("N", kSector),
                  "N ambassador killed en route to system (3,7).",
                  "Botschafter derN auf dem Weg zum System (3,7) get\xF6"
                  "tet."},
        tTextCase{"Plague", kStories.PlagueStory(kSector), "Plague outbreak in sector (3,7).",
                  "Seuche in Sektor (3,7) ausgebrochen."},
        tTextCase{"Convoy", kStories.ConvoyLostStory(kSector), "Convoy lost in sector (3,7).",
                  "Konvoi in Sektor  (3,7)  verschollen."},
        tTextCase{"Governor", kStories.NewGovernorStory(kSector), "New governor elected to system (3,7).",
                  "Neuer Gouverneur im System (3,7) gew\xE4"
                  "hlt."},
        tTextCase{"Terrorists", kStories.TerroristsStory(kSector),
                  "Marauth terrorists blow up factory in sector (3,7).",
                  "Marauthische Terroristen sprengen Fabrik in Sektor (3,7)."},
        tTextCase{"MarauthActivity", kStories.MarauthActivityStory(), "Marauth activity is on the rise.",
                  "Marauthische Aktivit\xE4"
                  "ten nehmen zu."},
        tTextCase{"Ruins", kStories.AlienRuinsStory(kSector), "Ancient alien ruins discovered in sector (3,7).",
                  "Antike Alien-Ruinen in Sektor (3,7) entdeckt."},
        tTextCase{"Spacehulk", kStories.SpacehulkStory(kSector), "Ancient alien spacehulk found in sector (3,7).",
                  "Antikes Alien-Raumschiffwrack in Sektor (3,7) gefunden."},
        tTextCase{"Gravity", kStories.GravityWavesStory(kSector),
                  "Strange gravity waves were detected in sector (3,7).",
                  "Seltsame Schwerkraftwellen in Sektor (3,7) entdeckt."},
        tTextCase{"Growth", kStories.PopulationGrowthStory(kSector), "The population of sector (3,7) is on the rise.",
                  "Bev\xF6"
                  "lkerungszahl in Sektor (3,7) steigt an."},
        tTextCase{"Decline", kStories.PopulationDeclineStory(kSector),
                  "The population of sector (3,7) is on the decline.",
                  "Bev\xF6"
                  "lkerungszahl in Sektor (3,7) nimmt ab."},
        tTextCase{"RemoteLifeformRowFirst", kStories.RemoteLifeformStory(kSector),
                  "New alien lifeform found on remote planet in sector (7,3).",
                  "Neue Lebensform auf abgelegenem Planeten in Sektor (7,3) entdeckt."},
        tTextCase{"Moon", kStories.DecayingMoonStory(kSector), "A moon is in a decaying orbit in sector (3,7).",
                  "Abnehmende Umlaufbahn eines Mondes in Sektor (3,7)."},
        tTextCase{"Supernova", kStories.SupernovaStory(kSector), "A star has gone supernova in sector (3,7).",
                  "Stern in Sektor (3,7) wurde zur Supernova."},
        tTextCase{"Lumenar", kStories.LumenarMalfunctionStory(kSector),
                  "There have been reports of lumenar malfunctions in sector (3,7).",
                  "Berichte \xFC"
                  "ber Lumenar-Funktionsst\xF6"
                  "rungen in Sektor (3,7)."},
        tTextCase{"Distress", kStories.DistressCallStory(kSector), "Distress call sent out from sector (3,7).",
                  "Notruf aus Sektor (3,7) empfangen."},
        tTextCase{"Minerals", kStories.MineralDepositsStory(kSector), "Rich mineral deposits found in sector (3,7).",
                  "Reiche Mineralvorkommen in Sektor (3,7) gefunden."},
        tTextCase{"Rebels", kStories.RebelsCapturedStory(kSector), "Rebel forces captured in sector (3,7).",
                  "Rebellenstreitkr\xE4"
                  "fte in Sektor (3,7) gefasst."},
        tTextCase{"Terraforming", kStories.TerraformingStory("N"), "The N has discovered new terraforming techniques.",
                  "N entdecken neue Terraforming-Techniken."},
        tTextCase{"Vortex", kStories.TemporalVortexStory(kSector), "Temporal vortex found in sector (3,7).",
                  "Vor\xFC"
                  "bergehender Wirbel in Sektor (3,7) gefunden."},
        tTextCase{"MindControl", kStories.MindControlStory(),
                  "New alien lifeform discovered to be taking control of the minds of starship crews and making them "
                  "fight their own race.",
                  "Neu entdeckte Lebensform \xFC"
                  "bernimmt Kontrolle \xFC"
                  "ber Gehirne von Raumschiffbesatzungen und "
                  "zwingt sie, ihr eigenes Volk zu bek\xE4"
                  "mpfen."}),
    [](const testing::TestParamInfo<tTextCase>& info) { return std::string(info.param.fName); });

// Each kind gets its story and urgency; the table's every kind is one story.
TEST(tRandomStoryTest, EveryKindBuildsItsStoryWithItsUrgency)
{
    // Indexed by kind, so the order matters: entry 0 belongs to the ambassador story and entry 13
    // to the supernova. The loop runs up to kRandomStoryKinds, so the table must grow together
    // with that constant.
    const uint8_t urgencies[] = {2, 3, 0, 4, 0, 5, 4, 4, 3, 4, 4, 4, 3, 2, 3, 2, 4, 4, 4, 3, 2};
    // A set drops duplicates, so its size at the end counts the different English texts.
    std::set<std::string> texts;
    for (int32_t kind = 0; kind < nAsyncMapProcedures::kRandomStoryKinds; ++kind) {
        const auto story = nAsyncMapProcedures::BuildRandomStory(kind, "N", kSector);
        // Stops the test at a kind without a story, since the next lines dereference the result.
        // The kind is printed to show which one failed.
        ASSERT_TRUE(story) << kind;
        EXPECT_EQ(story->fUrgency, urgencies[kind]) << kind;
        texts.insert(story->fStory.GetText(0));
    }
    // Two kinds that shared a builder would leave 20 texts. This can't notice two kinds that have
    // changed places, which is why some are pinned by number below.
    EXPECT_EQ(texts.size(), 21u);
    // Kinds 0, 18 and 11 are tied to their builders. They cover the three ways the arguments are
    // used: name and sector, name alone, and sector with the row first.
    EXPECT_EQ(nAsyncMapProcedures::BuildRandomStory(0, "N", kSector)->fStory.GetText(0),
              kStories.AmbassadorKilledStory("N", kSector).GetText(0));
    EXPECT_EQ(nAsyncMapProcedures::BuildRandomStory(18, "N", kSector)->fStory.GetText(0),
              kStories.TerraformingStory("N").GetText(0));
    EXPECT_EQ(nAsyncMapProcedures::BuildRandomStory(11, "N", kSector)->fStory.GetText(0),
              kStories.RemoteLifeformStory(kSector).GetText(0));
    // The first number past the end and a negative one both give no story. Kinds aren't wrapped at
    // this point, whereas the drawn 34 in the next test does come out as kind 13, so the wrapping
    // belongs to the draw.
    EXPECT_FALSE(nAsyncMapProcedures::BuildRandomStory(21, "N", kSector));
    EXPECT_FALSE(nAsyncMapProcedures::BuildRandomStory(-1, "N", kSector));
}

class tRandomNewsTest : public nMapTest::tMapTest {
protected:
    // The procedure's one state run as the relay would run it.
    void RunRandomNews()
    {
        // A fresh procedure is made for each run, because the one run ends it. It takes its map
        // and its random source from the controller, so both have to be set before this call.
        nAsyncMapProcedures::tMade procedure = nAsyncMapProcedures::MakeRandomNews(fCtlr.get());
        // The null data shows that this state works without any incoming message.
        procedure->HandleData(nAsyncMapProcedures::kRandomNews, nullptr);
        // The procedure must finish within this single step. A failure is recorded but doesn't
        // stop the calling test.
        EXPECT_TRUE(procedure->IsDead());
    }
};

TEST_F(tRandomNewsTest, ScriptedDrawsBuildStoryKWithItsUrgencyKeptFour)
{
    // Maps the short name to the full one; the second story below must show "Ruvash Khanate", not
    // "Ruvash".
    Start("[FullEmpireNames]" + kEnd + "Ruvash = \"Ruvash Khanate\"" + kEnd);
    // Ten columns by eight rows. These sizes decide how the row and column draws wrap in the
    // expectations below.
    SetGrid(10, 8, nMapTest::Grid(10, 8, 15));
    // Kind 21 + 13 (supernova), empire 5, row 7 + 8, column 3 + 10.
    const nMapTest::tScriptedDraws draws({34, 13, 15, 13, 0, 8 + 5, 3, 6});
    // Each run takes four values in the order kind, empire, row, column. The second four are 0 for
    // the ambassador, 8 + 5 for empire 5 again, then row 3 and column 6, which are already in
    // range.
    fCtlr->SetRandom(draws.Seam());
    RunRandomNews();
    RunRandomNews();
    // Two runs at four draws each. A different total would mean that the second run read its
    // values from the wrong place in the script.
    EXPECT_EQ(draws.Draws(), 8u);
    fBench->Pump();
    const auto published = nServerTest::RecordsOf<nStoredProcedureArguments::tReportNewsRequest>(*fNews, kAcceptNews);
    // An ASSERT, since the lines below index both records.
    ASSERT_EQ(published.size(), 2u);
    // Kind 34 - 21 = 13 is the supernova, row 15 - 8 = 7 and column 13 - 10 = 3, written column
    // first. This story names no empire, though one was drawn.
    EXPECT_EQ(published[0].GetNewsStory().GetIdiom().GetText(0), "A star has gone supernova in sector (3,7).");
    EXPECT_EQ(published[0].GetNewsStory().GetCategory(), 1);
    // Agrees with entry 13 of the urgency table; the 2 expected for the second story is entry 0.
    EXPECT_EQ(published[0].GetNewsStory().GetUrgency(), 2);
    EXPECT_EQ(published[0].GetNewsStory().GetPersistence(), 4);
    // Drawn as row 3, column 6 and written "(6,3)", so mixing up the order of the draws would show
    // here.
    EXPECT_EQ(published[1].GetNewsStory().GetIdiom().GetText(0),
              "Ruvash Khanate ambassador killed en route to system (6,3).");
    EXPECT_EQ(published[1].GetNewsStory().GetUrgency(), 2);
}

TEST_F(tRandomNewsTest, SectorsLieOnTheMapAndAnEmptyMapPublishesNothing)
{
    Start();
    SetGrid(10, 8, nMapTest::Grid(10, 8, 15));
    // The row is drawn before the column: row draw, column draw, the sector written.
    const struct {
        // Draws are reduced modulo the map size, rows by 8 and columns by 10. Row 8 and column 10,
        // the first values off the map, come back to (0,0). For 32767 both remainders are 7, as 8
        // * 4095 and 10 * 3276 each fall 7 short of it. Row 17 and column 23 leave 1 and 3,
        // written "(3,1)".
        int32_t fRow, fColumn;
        const char* fSector;
    } cases[] = {{7, 9, "(9,7)"}, {8, 10, "(0,0)"}, {32767, 32767, "(7,7)"}, {15, 19, "(9,7)"}, {17, 23, "(3,1)"}};
    for (const auto& c : cases) {
        // Kind 1 is the plague story, whose text holds the sector and no name, so the empire draw
        // of 0 has no effect on it.
        const nMapTest::tScriptedDraws draws({1, 0, c.fRow, c.fColumn});
        fCtlr->SetRandom(draws.Seam());
        // Calls the drawing step directly, so the text can be read without publishing anything.
        const auto story = nAsyncMapProcedures::DrawRandomStory(*fCtlr);
        ASSERT_TRUE(story);
        EXPECT_EQ(story->fStory.GetText(0), std::string("Plague outbreak in sector ") + c.fSector + ".");
    }
    // All three draws are made for a story without a sector too.
    const nMapTest::tScriptedDraws plain({20, 3, 1, 1});
    fCtlr->SetRandom(plain.Seam());
    EXPECT_TRUE(nAsyncMapProcedures::DrawRandomStory(*fCtlr));
    // Kind, empire, row and column again. The fixed count of four means a story's kind never
    // shifts the draws that come after it.
    EXPECT_EQ(plain.Draws(), 4u);
    // With no rows or columns there is no sector to reduce a draw to. This comes last because the
    // checks above need the 10 by 8 grid.
    fCtlr->SetMapSize(0, 0);
    fCtlr->SetHexes({});
    // The procedure must still end on an empty map, which the helper checks; it may not stay alive
    // waiting for a sector.
    RunRandomNews();
    EXPECT_TRUE(Stories().empty());
}

}  // namespace nMapNewsTest
