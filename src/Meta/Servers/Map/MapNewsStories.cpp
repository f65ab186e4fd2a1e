/*
 * Turns facts about a map event, such as names, ranks, a hex or a sector, into one finished news
 * text in two languages. A method writes its variable parts as text, joins them with fixed English
 * and German fragments, and hands both results to Story, which packs them into one idiom. Stories
 * that vary only by their sector go through SectorStory, so both languages carry the same
 * coordinates. The class keeps no data, so its methods can be called in any order. The exact
 * wording, spacing included, is what the tests compare.
 */
#include "Meta/Servers/Map/MapNewsStories.h"

#include "Meta/MetaDatabase/MetaMapHex.h"

#include <sstream>

namespace {

// Language 0 is set by the constructor and language 1 by SetText. The two arguments have the same
// type, so swapping them compiles and silently exchanges the languages.
tIdiom Story(const std::string& english, const std::string& german)
{
    tIdiom idiom(0, english);
    idiom.SetText(1, german);
    return idiom;
}

// "(c,r)", or "(r,c)" when the row goes first.
std::string Sector(int32_t column, int32_t row, bool rowFirst = false)
{
    std::ostringstream text;
    // Both conditions test the same flag, so the numbers swap as a pair: column 3 and row 7 give
    // "(3,7)", or "(7,3)" with rowFirst. The values aren't checked against the map and are written
    // as given.
    text << '(' << (rowFirst ? row : column) << ',' << (rowFirst ? column : row) << ')';
    return text.str();
}

// Unpacks the point so that the bracket and comma format lives in the other overload alone.
std::string Sector(const tHexPoint& sector, bool rowFirst = false)
{
    return Sector(sector.GetColumn(), sector.GetRow(), rowFirst);
}

// The sector between two fixed fragments in each language.
tIdiom SectorStory(const char* englishBefore, const char* englishAfter, const char* germanBefore,
                   const char* germanAfter, const tHexPoint& sector, bool rowFirst = false)
{
    // The sector must be a std::string here: it makes each + below a string concatenation, where
    // two bare char pointers couldn't be added. The fragments bring their own spaces, as none are
    // added around the sector.
    const std::string written = Sector(sector, rowFirst);
    return Story(englishBefore + written + englishAfter, germanBefore + written + germanAfter);
}

// The first name alone, the last after the last separator, the others after the
// separator.
std::string JoinNames(const std::vector<std::string>& names, const char* separator, const char* lastSeparator)
{
    std::ostringstream text;
    // With A, B and C and the separators ", the " and ", and the ", index 1 takes the ordinary one
    // and index 2 the last one, giving "A, the B, and the C". Two names use only the last
    // separator, one name uses neither, and an empty list gives an empty string.
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text << (i + 1 == names.size() ? lastSeparator : separator);
        text << names[i];
    }
    return text.str();
}

}  // namespace

// Defined here rather than in the header, which gives the class's one virtual function a single
// home in this source file.
tMapNewsStories::~tMapNewsStories() = default;

// The article before the first ally belongs to the fixed sentence, while the separators carry it
// for the later ones. Changing the article therefore means changing it in three places for each
// language.
tIdiom tMapNewsStories::AllianceStory(const std::string& empire, const std::vector<std::string>& allies) const
{
    return Story("The " + empire + " is in ALLIANCE with the " + JoinNames(allies, ", the ", ", and the ") + ".",
                 "Die " + empire +
                     " sind Verb\xFC"
                     "ndetet der " +
                     JoinNames(allies, ", der ", ", und der ") + ".");
}

tIdiom tMapNewsStories::WarStory(const std::string& empire, const std::vector<std::string>& enemies) const
{
    // Same scheme as the alliance text, but the German article differs, so the separators can't be
    // shared between the two stories.
    return Story("The " + empire + " is at WAR with the " + JoinNames(enemies, ", the ", ", and the ") + ".",
                 "Die " + empire + " befinden sich im Krieg mit den " + JoinNames(enemies, ", den ", ", und den ") +
                     ".");
}

tIdiom tMapNewsStories::SectorTakenStory(const tMetaMapHex& hex, const std::string& conqueror) const
{
    // The hex's X is the column and its Y the row, so a hex at X 3, Y 7 reads "(3,7)", just as a
    // tHexPoint with those coordinates does.
    const std::string sector = Sector(hex.GetX(), hex.GetY());
    return Story("Sector " + sector + " has been taken by the " + conqueror + ".",
                 "Sektor " + sector + " wurde von den " + conqueror + " erobert.");
}

// Reports the attack alone and says nothing of its outcome; the taken and lost stories word that.
tIdiom tMapNewsStories::SectorAttackedStory(const tMetaMapHex& hex, const std::string& attacker) const
{
    const std::string sector = Sector(hex.GetX(), hex.GetY());
    return Story("Sector " + sector + " has been attacked by the " + attacker + ".",
                 "Sektor " + sector + " wurde von den " + attacker + " angegriffen.");
}

// Builds one base sentence and then appends up to two more, each starting with two spaces to part
// it from the one before. Loser and winner are both plain strings on either side of the hex, so
// swapping them compiles and reverses the report.
tIdiom tMapNewsStories::SectorLostStory(const std::string& loser, const tMetaMapHex& hex,
                                        const std::string& winner) const
{
    const std::string sector = Sector(hex.GetX(), hex.GetY());
    const uint32_t planet = hex.GetPlanetType();
    std::string english = "The " + loser + " has lost control of sector " + sector +
                          " due to the successful attack by the " + winner + ".";
    // The literal is split after \xFC because a hex escape takes in all the hex digits that
    // follow. Joined with "ber", it would read \xFCbe as a single character value, too large for a
    // char.
    std::string german = "Die " + loser +
                         " hat die Kontrolle \xFC"
                         "ber Sektor " +
                         sector + " durch den erfolgreichen Angriff der " + winner + " verloren.";
    // The capital test must come first, since 7 is also greater than 0 and would otherwise get the
    // ordinary planet sentence. It compares the whole value and isn't a mask: 0x40 goes to the
    // planet branch, and 0 adds no sentence.
    if (planet == kCapitalPlanet) {
        english += "  As a result, the " + loser + " has lost their capital to the " + winner + "!";
        german += "  Dadurch haben die " + loser + " ihre Hauptstadt an die " + winner + " verloren!";
    } else if (planet > 0) {
        english += "  The " + winner + " have successfully taken the planet from the " + loser + ".";
        german += "  Die " + winner + " haben den Planeten der " + loser + " erobert.";
    }
    // Independent of the planet branches, so a hex with planet 0x40 and base 1 yields three
    // sentences: sector, planet, starbase.
    if (hex.GetStarbaseType() > 0) {
        english +=
            "  In addition, the " + loser + " has lost their starbase at sector " + sector + " to the " + winner + ".";
        german += "  Des weiteren haben die " + loser + " ihre Raumbasis im Sektor " + sector + " an die " + winner +
                  " verloren.";
    }
    return Story(english, german);
}

// Only words the claim. No points are passed in or compared, so the caller must have established
// the order and the sum beforehand.
tIdiom tMapNewsStories::DominanceStory(const std::string& first, const std::string& second,
                                       const std::string& third) const
{
    return Story("Warning!  Empire " + first + " now has more economic points than the next two combined (" + second +
                     " and " + third + ").",
                 "Achtung!  " + first + " Haben jetzt mehr Wirtschaftspunkte als die ihnen folgenden zusammen (" +
                     second + " und " + third + ").");
}

tIdiom tMapNewsStories::RankChangeStory(const std::string& empire, int32_t newRank, int32_t oldRank) const
{
    const std::string from = std::to_string(oldRank);
    const std::string to = std::to_string(newRank);
    // Rank 1 is the top, so a larger number is a worse place: old 2 and new 4 is a loss, old 4 and
    // new 2 a gain. Equal ranks take the gain text as well, so whether anything changed has to be
    // decided before the call. The parameters run new then old, while the sentence runs old then
    // new.
    if (newRank > oldRank)
        return Story("The " + empire + " has lost rank, going from " + from + " to " + to + ".",
                     "Die " + empire + " mussten einen Rangverlust von " + from + " zu " + to + " hinnehmen.");
    return Story("The " + empire + " has gained rank, going from " + from + " to " + to + ".",
                 "Die " + empire + " haben eine Rangaufwertung von " + from + " zu " + to + " erreicht.");
}

tIdiom tMapNewsStories::RankReportStory(const std::string& empire, int32_t rank, int32_t points) const
{
    // The numbers are converted once and used in both languages, without grouping of digits or
    // range checks.
    const std::string r = std::to_string(rank);
    const std::string p = std::to_string(points);
    return Story("The " + empire + " ranks at " + r + " with " + p + " total economic points.",
                 "Die " + empire + " halten den Rang " + r + " mit " + p + " Wirtschaftspunkten.");
}

tIdiom tMapNewsStories::AmbassadorKilledStory(const std::string& name, const tHexPoint& sector) const
{
    // The name varies as well as the sector, so this uses Story directly; SectorStory has room for
    // the sector alone.
    const std::string written = Sector(sector);
    return Story(name + " ambassador killed en route to system " + written + ".",
                 "Botschafter der" + name + " auf dem Weg zum System " + written +
                     " get\xF6"
                     "tet.");
}

tIdiom tMapNewsStories::PlagueStory(const tHexPoint& sector) const
{
    return SectorStory("Plague outbreak in sector ", ".", "Seuche in Sektor ", " ausgebrochen.", sector);
}

tIdiom tMapNewsStories::ConvoyLostStory(const tHexPoint& sector) const
{
    // The German fragments put two spaces on each side of the sector, and the test expects exactly
    // that.
    return SectorStory("Convoy lost in sector ", ".", "Konvoi in Sektor  ", "  verschollen.", sector);
}

tIdiom tMapNewsStories::NewGovernorStory(const tHexPoint& sector) const
{
    return SectorStory("New governor elected to system ", ".", "Neuer Gouverneur im System ",
                       " gew\xE4"
                       "hlt.",
                       sector);
}

tIdiom tMapNewsStories::TerroristsStory(const tHexPoint& sector) const
{
    return SectorStory("Marauth terrorists blow up factory in sector ", ".",
                       "Marauthische Terroristen sprengen Fabrik in Sektor ", ".", sector);
}

tIdiom tMapNewsStories::MarauthActivityStory() const
{
    return Story("Marauth activity is on the rise.", "Marauthische Aktivit\xE4"
                                                     "ten nehmen zu.");
}

tIdiom tMapNewsStories::AlienRuinsStory(const tHexPoint& sector) const
{
    return SectorStory("Ancient alien ruins discovered in sector ", ".", "Antike Alien-Ruinen in Sektor ", " entdeckt.",
                       sector);
}

tIdiom tMapNewsStories::SpacehulkStory(const tHexPoint& sector) const
{
    return SectorStory("Ancient alien spacehulk found in sector ", ".", "Antikes Alien-Raumschiffwrack in Sektor ",
                       " gefunden.", sector);
}

tIdiom tMapNewsStories::GravityWavesStory(const tHexPoint& sector) const
{
    return SectorStory("Strange gravity waves were detected in sector ", ".", "Seltsame Schwerkraftwellen in Sektor ",
                       " entdeckt.", sector);
}

tIdiom tMapNewsStories::PopulationGrowthStory(const tHexPoint& sector) const
{
    // The English sentence goes on after the sector, so its closing fragment holds words and not
    // just the full stop.
    return SectorStory("The population of sector ", " is on the rise.",
                       "Bev\xF6"
                       "lkerungszahl in Sektor ",
                       " steigt an.", sector);
}

tIdiom tMapNewsStories::PopulationDeclineStory(const tHexPoint& sector) const
{
    return SectorStory("The population of sector ", " is on the decline.",
                       "Bev\xF6"
                       "lkerungszahl in Sektor ",
                       " nimmt ab.", sector);
}

tIdiom tMapNewsStories::RemoteLifeformStory(const tHexPoint& sector) const
{
    // The final true asks for the row first, in both languages: sector (3,7) is written "(7,3)".
    return SectorStory("New alien lifeform found on remote planet in sector ", ".",
                       "Neue Lebensform auf abgelegenem Planeten in Sektor ", " entdeckt.", sector, true);
}

tIdiom tMapNewsStories::DecayingMoonStory(const tHexPoint& sector) const
{
    return SectorStory("A moon is in a decaying orbit in sector ", ".", "Abnehmende Umlaufbahn eines Mondes in Sektor ",
                       ".", sector);
}

tIdiom tMapNewsStories::SupernovaStory(const tHexPoint& sector) const
{
    return SectorStory("A star has gone supernova in sector ", ".", "Stern in Sektor ", " wurde zur Supernova.",
                       sector);
}

tIdiom tMapNewsStories::LumenarMalfunctionStory(const tHexPoint& sector) const
{
    // Two splits in one German text: the one after \xFC is required, since "be" would be read as
    // hex digits, while the one after \xF6 precedes an "r", which ends the escape anyway.
    return SectorStory("There have been reports of lumenar malfunctions in sector ", ".",
                       "Berichte \xFC"
                       "ber Lumenar-Funktionsst\xF6"
                       "rungen in Sektor ",
                       ".", sector);
}

tIdiom tMapNewsStories::DistressCallStory(const tHexPoint& sector) const
{
    return SectorStory("Distress call sent out from sector ", ".", "Notruf aus Sektor ", " empfangen.", sector);
}

tIdiom tMapNewsStories::MineralDepositsStory(const tHexPoint& sector) const
{
    return SectorStory("Rich mineral deposits found in sector ", ".", "Reiche Mineralvorkommen in Sektor ",
                       " gefunden.", sector);
}

tIdiom tMapNewsStories::RebelsCapturedStory(const tHexPoint& sector) const
{
    // The split after \xE4 is required, as the "f" that follows is a hex digit.
    return SectorStory("Rebel forces captured in sector ", ".",
                       "Rebellenstreitkr\xE4"
                       "fte in Sektor ",
                       " gefasst.", sector);
}

tIdiom tMapNewsStories::TerraformingStory(const std::string& name) const
{
    // Takes a name and no sector, and the German sentence opens with that name, so the name's own
    // capital starts the sentence.
    return Story("The " + name + " has discovered new terraforming techniques.",
                 name + " entdecken neue Terraforming-Techniken.");
}

tIdiom tMapNewsStories::TemporalVortexStory(const tHexPoint& sector) const
{
    return SectorStory("Temporal vortex found in sector ", ".",
                       "Vor\xFC"
                       "bergehender Wirbel in Sektor ",
                       " gefunden.", sector);
}

tIdiom tMapNewsStories::MindControlStory() const
{
    // Nothing varies here, so the two literals are the whole story. Adjacent literals join without
    // a space, hence the space before the closing quote where a line ends between words.
    return Story("New alien lifeform discovered to be taking control of the minds of starship crews and making them "
                 "fight their own race.",
                 "Neu entdeckte Lebensform \xFC"
                 "bernimmt Kontrolle \xFC"
                 "ber Gehirne von Raumschiffbesatzungen und "
                 "zwingt sie, ihr eigenes Volk zu bek\xE4"
                 "mpfen.");
}
