// Procedure 27: one random colour story for the news; it changes nothing on the map.
#include "Meta/Servers/Map/AsyncMapProcedures/MapProcedures.h"
#include "Meta/Servers/Map/MapCtlrS.h"
#include "Meta/Servers/ReportNewsStory.h"
#include "common/Debug/Validate.h"

namespace nAsyncMapProcedures {

namespace {

// Draws a story kind, an empire's name and a sector from the controller's random numbers and
// reports the resulting story as news. The procedure's single state calls DrawRandomStory, which
// makes the random choices and passes them to BuildRandomStory; that function depends on its
// arguments alone, so a given kind can be built without any draw. The kinds are rows of a table of
// member pointers, and which pointer a row sets decides the arguments its story gets.
constexpr int32_t kDrawnEmpires = 8;

using tSectorStory = tIdiom (tMapNewsStories::*)(const tHexPoint&) const;

// A row of the story table. At most one pointer is set; a row with none stands for the
// ambassador's story, which needs both the name and the sector.
struct tKind {
    // One of the three: a sector story, a name story, or one without arguments.
    tSectorStory fSector = nullptr;
    tIdiom (tMapNewsStories::*fName)(const std::string&) const = nullptr;
    tIdiom (tMapNewsStories::*fPlain)() const = nullptr;
    uint8_t fUrgency = 0;
};

// Fills a row by position, so the order of the values must match the order of tKind's members, as
// must the braces in KindAt.
tKind Sector(tSectorStory story, uint8_t urgency)
{
    return {story, nullptr, nullptr, urgency};
}

// Does not check kind, which must lie from 0 to kRandomStoryKinds - 1; BuildRandomStory tests that
// before it calls.
const tKind& KindAt(int32_t kind)
{
    using S = tMapNewsStories;
    // Too many rows would not compile, but too few would leave empty ones at the end, and those
    // would read as further ambassador stories of urgency 0.
    static const tKind kinds[kRandomStoryKinds] = {
        {nullptr, nullptr, nullptr, 2},  // the ambassador: name and sector
        Sector(&S::PlagueStory, 3),
        Sector(&S::ConvoyLostStory, 0),
        Sector(&S::NewGovernorStory, 4),
        Sector(&S::TerroristsStory, 0),
        {nullptr, nullptr, &S::MarauthActivityStory, 5},
        Sector(&S::AlienRuinsStory, 4),
        Sector(&S::SpacehulkStory, 4),
        Sector(&S::GravityWavesStory, 3),
        Sector(&S::PopulationGrowthStory, 4),
        Sector(&S::PopulationDeclineStory, 4),
        Sector(&S::RemoteLifeformStory, 4),
        Sector(&S::DecayingMoonStory, 3),
        Sector(&S::SupernovaStory, 2),
        Sector(&S::LumenarMalfunctionStory, 3),
        Sector(&S::DistressCallStory, 2),
        Sector(&S::MineralDepositsStory, 4),
        Sector(&S::RebelsCapturedStory, 4),
        {nullptr, &S::TerraformingStory, nullptr, 4},
        Sector(&S::TemporalVortexStory, 3),
        {nullptr, nullptr, &S::MindControlStory, 2},
    };
    return kinds[kind];
}

class tRandomNews : public nSwitch::tAsyncProcedure {
public:
    explicit tRandomNews(tMapCtlrS* controller) : fpMapCtlrS(controller)
    {
        QV_VALIDATE_TEXT(controller != nullptr, "fpMapCtlrS");
        AddState(kRandomNews, [this](const nDataStore::tBuffer*) {
            // Comes before the early return and the draw, so the procedure is finished even when
            // no story results.
            Finish();
            if (fpMapCtlrS == nullptr)
                return;
            if (const std::optional<tRandomStory> story = DrawRandomStory(*fpMapCtlrS))
                ReportNewsStory(story->fStory, kRandomNewsCategory, story->fUrgency, kRandomNewsPersistence,
                                nNews::kDefaultColour);
        });
        Next();
    }

private:
    tMapCtlrS* fpMapCtlrS;
};

}  // namespace

std::optional<tRandomStory> BuildRandomStory(int32_t kind, const std::string& name, const tHexPoint& sector)
{
    if (kind < 0 || kind >= kRandomStoryKinds)
        return std::nullopt;
    const tMapNewsStories stories;
    const tKind& row = KindAt(kind);
    tRandomStory story;
    story.fUrgency = row.fUrgency;
    // Kind 1 sets fSector and gets the sector, kind 18 sets fName and gets the name, kind 5 sets
    // fPlain and gets neither. Kind 0 sets nothing and falls through to the last branch.
    if (row.fSector != nullptr)
        story.fStory = (stories.*row.fSector)(sector);
    else if (row.fName != nullptr)
        story.fStory = (stories.*row.fName)(name);
    else if (row.fPlain != nullptr)
        story.fStory = (stories.*row.fPlain)();
    else
        story.fStory = stories.AmbassadorKilledStory(name, sector);
    return story;
}

std::optional<tRandomStory> DrawRandomStory(tMapCtlrS& controller)
{
    // The numbers are drawn in the order kind, empire, row, column. Reordering these lines would
    // change the story that a given sequence of numbers leads to.
    const int32_t kind = controller.Random() % kRandomStoryKinds;
    const std::string name = controller.GetEmpireFullName(controller.Random() % kDrawnEmpires);
    const uint32_t width = controller.GetWidth();
    const uint32_t height = controller.GetHeight();
    // Nothing to name on an empty map: no sector is drawn and nothing published.
    if (width == 0 || height == 0)
        return std::nullopt;
    // As an unsigned number the draw cannot leave a negative remainder, so the row lies from 0 to
    // height - 1. The check above also keeps the remainder from dividing by zero.
    const int32_t row = static_cast<int32_t>(static_cast<uint32_t>(controller.Random()) % height);
    const int32_t column = static_cast<int32_t>(static_cast<uint32_t>(controller.Random()) % width);
    return BuildRandomStory(kind, name, tHexPoint(column, row));
}

tMade MakeRandomNews(tMapCtlrS* controller)
{
    return tMade(new tRandomNews(controller));
}

}  // namespace nAsyncMapProcedures
