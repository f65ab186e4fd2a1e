/*
 * Answers the entity core's questions about time, session and map by asking the object that holds
 * the answer on each call. Rates and game time come from the clock, lag and network time from the
 * network control, and the rest largely from the process binding behind Process(). The map queries
 * pick their source per call, so they move from the binding to the mission map as soon as the
 * set-up has one. No answer is cached here.
 */
#include "network/session/SessionServices.h"

#include "entity/binding/EntityProcessServices.h"
#include "fx/Nebula.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"
#include "network/session/BattleSetUp.h"
#include "network/session/GameSession.h"

namespace {
tEntityProcessServices& Process()
{
    return EntityProcessServices();
}
}  // namespace

// The game clock's real timer (the application's, which runs on while the game is
// paused): the AI and throttled work read the same time as the frame clock, so a program
// that steps its timer gets the same battle on every run.
double tSessionServices::RealMicros() const
{
    // Seconds to microseconds: 0.25 s becomes 250000.0.
    return fClock.RealSeconds() * 1000000.0;
}
double tSessionServices::AppSeconds() const
{
    return Process().AppSeconds();
}
double tSessionServices::GameSeconds() const
{
    return fClock.GetGameTime();
}
float tSessionServices::FrameStep() const
{
    return fClock.GetScaledDelta();
}
float tSessionServices::TimeScale() const
{
    return fClock.ReadRate();
}
float tSessionServices::TurnRate() const
{
    return fClock.GetTurnRate();
}
// Comes from the process binding, while TurnRate reads the game clock, so a change to one source
// does not reach the other.
double tSessionServices::TurnFraction() const
{
    return Process().TurnFraction();
}
float tSessionServices::ChargeRate() const
{
    return fClock.GetChargeRate();
}
bool tSessionServices::FullStepCharging() const
{
    return Process().FullStepCharging();
}

double tSessionServices::AverageLag() const
{
    // Filled through the reference; starting at 0 keeps the answer defined even if the call leaves
    // it untouched.
    uint32_t lag = 0;
    fNet.mGetAverageLag(lag);
    return lag;
}

std::optional<double> tSessionServices::NetworkMillis() const
{
    // An empty result tells the caller there is no session, which a time of 0 could not. Further
    // down, GetNetTime is called even when the step has its own time, since value_or evaluates its
    // argument first.
    if (!fNet.mInSession()) {
        return std::nullopt;
    }
    // The time the ships' state stands for: a position correction run before the frame's
    // step is aged to the last step, which is when the sender's stamp was taken too.
    return static_cast<double>(fSession.StepNetTime().value_or(fNet.GetNetTime()));
}

double tSessionServices::NetTimeOffset() const
{
    return Process().NetTimeOffset();
}

bool tSessionServices::FilmPlayingBack() const
{
    return fNet.mPlayingFilm();
}
int32_t tSessionServices::RankValue(int32_t rank) const
{
    return Process().RankValue(rank);
}

void tSessionServices::PostScriptEvent(uint32_t event, const int32_t* values, int32_t count)
{
    Process().PostScriptEvent(event, values, count);
}

// Null in two cases, no set-up or a set-up without a map; callers treat both alike and fall back
// to the binding.
const tMissionMap* tSessionServices::mMap() const
{
    const tBattleSetUp* setUp = fSession.SetUp();
    return setUp != nullptr ? setUp->MissionMap() : nullptr;
}

bool tSessionServices::MapCellOf(const tVector3& point, int32_t& x, int32_t& y) const
{
    const tMissionMap* map = mMap();
    if (map == nullptr) {
        return Process().MapCellOf(point, x, y);
    }
    const tMapPoint cell = map->FrameToPoint(point);
    // A point outside the cells returns false and leaves x and y as the caller had them.
    if (cell.IsNone()) {
        return false;
    }
    x = cell.fX;
    y = cell.fY;
    return true;
}

void tSessionServices::MapCell(int32_t x, int32_t y, int32_t& kind, int32_t& density) const
{
    const tMissionMap* map = mMap();
    if (map == nullptr) {
        Process().MapCell(x, y, kind, density);
        return;
    }
    const tMapCell& cell = map->GetCell(x, y);
    kind = cell.fKind;
    density = cell.fValue;
}

// Unlike MapCellOf, this cannot report a miss: with a map, kind and density are overwritten for
// every point, from the cell CellAtPosition yields.
void tSessionServices::MissionRegion(const tVector3& point, int32_t& kind, int32_t& density) const
{
    const tMissionMap* map = mMap();
    if (map == nullptr) {
        Process().MissionRegion(point, kind, density);
        return;
    }
    const tMapCell& cell = map->CellAtPosition(point);
    kind = cell.fKind;
    density = cell.fValue;
}

int32_t tSessionServices::GameType() const
{
    return Process().GameType();
}
void tSessionServices::ClassDestroyed(const char* className)
{
    Process().ClassDestroyed(className);
}
bool tSessionServices::PlanetCollisionsOn() const
{
    return Process().PlanetCollisionsOn();
}
int32_t tSessionServices::SessionKind() const
{
    // The mode leaves as its plain number, so renumbering the modes changes what the entity core
    // sees. GameType is a separate value, from the binding.
    return static_cast<int32_t>(fSession.GetGameMode());
}
bool tSessionServices::NebulaActive() const
{
    // gNebula must be set before this is asked; fPlayer below, by contrast, may be null.
    return gNebula->mIsEnabled();
}
bool tSessionServices::NetworkGame() const
{
    return fPlayer != nullptr && fPlayer->IsNetworkGame();
}
bool tSessionServices::PassThePurrlets() const
{
    return Process().PassThePurrlets();
}
int32_t tSessionServices::TransportCaptain() const
{
    return Process().TransportCaptain();
}
void tSessionServices::ShowToTamperCheck(uint32_t value)
{
    Process().ShowToTamperCheck(value);
}
