/*
 * Runs the controller's life cycle, gives locked access to its grid and shared state, and feeds
 * queued computer characters to the character server. Construction loads settings and addresses,
 * FinishInit starts the timer, and from then on OnHeartbeat drains both queues once per beat from
 * the timer's thread. Operations call one another while holding fLock and so depend on its being
 * recursive. Most getters return copies that stay valid after the lock is gone, whereas VisitHexes
 * and the locked pointer guards expose live data.
 */
#include "Meta/Servers/Map/MapCtlrS.h"

#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CreateAICharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Relay.h"
#include "Meta/Servers/ReportNewsStory.h"
#include "common/Debug/Validate.h"
#include "common/Thread/ThreadState.h"
#include "common/Timer/HeartbeatTimer.h"
#include "platform/CrtRand.h"
#include "switch/SwitchAccess.h"

#include <algorithm>
#include <limits>

namespace {

// The removal allowance of every controller of the process and the queue length the
// last removal found.
struct tRemovalAllowance {
    // Controllers each have their own fLock, so state shared between them needs this separate
    // mutex.
    std::mutex fMutex;
    uint32_t fAllowance = 1;
    size_t fLastFound = 0;
};

// A function-local static is built on first use, and the language makes that safe when several
// threads arrive together.
tRemovalAllowance& RemovalAllowance()
{
    static tRemovalAllowance allowance;
    return allowance;
}

uint32_t SaturatingAdd(uint32_t a, uint32_t b)
{
    // Tests the room left above a before adding, since the sum itself would already have wrapped.
    return b > std::numeric_limits<uint32_t>::max() - a ? std::numeric_limits<uint32_t>::max() : a + b;
}

// The last count entries of the queue, taken out of it (all of them when it holds no
// more).
template <class T>
std::vector<T> TakeLast(std::vector<T>& queue, uint32_t count)
{
    const size_t taken = std::min<size_t>(queue.size(), count);
    // Taking from the end means no remaining entry has to shift. The order inside the taken part
    // is kept: 3 from {a, b, c, d, e} gives {c, d, e} and leaves {a, b}.
    std::vector<T> last(queue.end() - static_cast<std::ptrdiff_t>(taken), queue.end());
    queue.resize(queue.size() - taken);
    return last;
}

// Stops a negative setting from turning into a huge unsigned limit or interval.
uint32_t ToCount(int32_t value)
{
    return value < 0 ? 0u : static_cast<uint32_t>(value);
}

}  // namespace

tMapCtlrS::tMapCtlrS(tRelay* relay)
    : fLock(tThreadState::Instance()->GetValue()),
      fRelay(relay),
      fEconomicStatus(new tEconomicStatusList),
      fHeartbeatTimer(std::make_unique<tHeartbeatTimer>()),
      fHeartbeatCallback(std::make_unique<tMemberCallback<tMapCtlrS, uint32_t>>(this, &tMapCtlrS::OnHeartbeat)),
      fCampaignInfo(new tCampaignInfo),
      fRandom([] { return nPlatform::CrtRand(); })
{
    // These arrays have no default values in the class, so until the fill their contents are
    // indeterminate.
    fRegionEmpires.fill(kNone);
    fTerrainClasses.fill(kNone);
    fPlanetClasses.fill(kNone);
    fBaseClasses.fill(kNone);
    // Must come before the three interval and chance values below, which are copied out of the
    // settings once here.
    fSettings.Load();
    fRacesWithShips = ReadRacesWithShips();
    fCharacterRelay = tAddressMgr::Instance()->GetCharacterRelayAddress();
    fRandomNewsInterval = ToCount(fSettings.GetRandomNewsInterval());
    fRandomNewsChance = ToCount(fSettings.GetRandomNewsChance());
    fEconomicReportInterval = ToCount(fSettings.GetEconomicReportInterval());
}

tMapCtlrS::~tMapCtlrS()
{
    // A running beat waits for fLock: the timer stops before the lock is taken.
    fHeartbeatTimer->Stop();
    fHeartbeatTimer.reset();
    tOptexLock lock(&fLock);
    // The timer was given a raw pointer to this callback, so the callback may go only after the
    // timer has been destroyed.
    fHeartbeatCallback.reset();
    fEconomicStatus.Reset();
    fCampaignInfo.Reset();
}

bool tMapCtlrS::IsInitFinished()
{
    tOptexLock lock(&fLock);
    return fInitFinished;
}

void tMapCtlrS::FinishInit()
{
    {
        tOptexLock lock(&fLock);
        fInitFinished = true;
        if (fRelay != nullptr)
            fRelay->Register();
    }
    // Outside fLock: the timer's table lock is held while a beat waits for fLock.
    fHeartbeatTimer->StartCallback(kHeartbeatMs, kHeartbeatMs, fHeartbeatCallback.get(), 0);
}

bool tMapCtlrS::IsHeartbeatRunning()
{
    // The timer lives until the destructor; its state is read under its own lock only.
    return fHeartbeatTimer->IsRunning();
}

void tMapCtlrS::ProcessMap()
{
    tOptexLock lock(&fLock);
}

// The generator runs while the mutex is held. That mutex is not recursive, so a generator that
// calls Random or SetRandom would lock up its own thread.
int32_t tMapCtlrS::Random()
{
    std::scoped_lock lock(fRandomLock);
    return fRandom();
}

// An empty function is accepted here, but the next draw would then throw std::bad_function_call.
void tMapCtlrS::SetRandom(tRandom random)
{
    std::scoped_lock lock(fRandomLock);
    fRandom = std::move(random);
}

uint32_t tMapCtlrS::GetWidth()
{
    tOptexLock lock(&fLock);
    return fWidth;
}

uint32_t tMapCtlrS::GetHeight()
{
    tOptexLock lock(&fLock);
    return fHeight;
}

uint32_t tMapCtlrS::GetHexCount()
{
    tOptexLock lock(&fLock);
    return static_cast<uint32_t>(fHexes.size());
}

// At width 10, column 3 of row 2 gives 23. Only the resulting index is checked, so a column beyond
// the width lands in a later row; callers that care test the column first. The caller holds fLock.
int64_t tMapCtlrS::IndexOf(int64_t column, int64_t row) const
{
    const int64_t index = row * static_cast<int64_t>(fWidth) + column;
    return index >= 0 && index < static_cast<int64_t>(fHexes.size()) ? index : -1;
}

tMetaMapHex tMapCtlrS::GetHex(int32_t column, int32_t row)
{
    tOptexLock lock(&fLock);
    if (fHexes.empty())
        return tMetaMapHex();
    const int64_t index = IndexOf(column, row);
    return fHexes[static_cast<size_t>(index < 0 ? 0 : index)];
}

tMetaMapHex tMapCtlrS::GetHexAtPoint(const tHexPoint& point)
{
    return GetHex(point.GetColumn(), point.GetRow());
}

std::vector<tMetaMapHex> tMapCtlrS::GetHexes()
{
    tOptexLock lock(&fLock);
    return fHexes;
}

// The callback receives the live vector while fLock is held. It may call other operations from the
// same thread, but one that resizes the grid would invalidate its iteration, and a slow callback
// holds up everyone else.
void tMapCtlrS::VisitHexes(const std::function<void(uint32_t, uint32_t, const std::vector<tMetaMapHex>&)>& visit)
{
    tOptexLock lock(&fLock);
    visit(fWidth, fHeight, fHexes);
}

// The target cell comes from the hex's own coordinates, so a hex cannot be written to a position
// other than the one it carries.
bool tMapCtlrS::UpdateHex(const tMetaMapHex& hex)
{
    tOptexLock lock(&fLock);
    const int64_t index = IndexOf(hex.GetX(), hex.GetY());
    QV_VALIDATE_TEXT(index >= 0, "( index > -1 ) && ( index < size )");
    if (index < 0)
        return false;
    fHexes[static_cast<size_t>(index)] = hex;
    return true;
}

bool tMapCtlrS::IsOnMap(const tHexPoint& point)
{
    // The signs are tested before the casts, because -1 as unsigned would be a very large number.
    return point.GetColumn() >= 0 && point.GetRow() >= 0 && static_cast<uint32_t>(point.GetColumn()) < GetWidth() &&
           static_cast<uint32_t>(point.GetRow()) < GetHeight();
}

bool tMapCtlrS::IsEmpirePresent(uint32_t empire)
{
    tOptexLock lock(&fLock);
    return std::any_of(fHexes.begin(), fHexes.end(),
                       [empire](const tMetaMapHex& hex) { return hex.GetPoliticalControl() == empire; });
}

uint32_t tMapCtlrS::CountEmpireNeighbours(uint32_t empire, const tMetaMapHex& hex)
{
    tOptexLock lock(&fLock);
    uint32_t count = 0;
    for (const tHexPoint& neighbour : hex.GetNeighbours(fWidth, fHeight)) {
        // Repeats the bounds test on each neighbour, so a position without a cell is passed over
        // instead of read.
        const int64_t index = IndexOf(neighbour.GetColumn(), neighbour.GetRow());
        if (index >= 0 && fHexes[static_cast<size_t>(index)].GetPoliticalControl() == empire)
            ++count;
    }
    return count;
}

// With replace set, creations still waiting are discarded; otherwise the new ones join the end,
// which CreateQueuedAIs takes from first.
void tMapCtlrS::QueueAICreations(const std::vector<tAICharacterParameters>& parameters, bool replace)
{
    tOptexLock lock(&fLock);
    if (replace)
        fAICreations = parameters;
    else
        fAICreations.insert(fAICreations.end(), parameters.begin(), parameters.end());
}

void tMapCtlrS::QueueAIRemovals(const std::vector<nDatabase::tID>& characters)
{
    tOptexLock lock(&fLock);
    fAIRemovals.insert(fAIRemovals.end(), characters.begin(), characters.end());
}

void tMapCtlrS::CreateQueuedAIs(uint32_t limit)
{
    tOptexLock lock(&fLock);
    if (fAICreations.empty())
        return;
    nStoredProcedureArguments::tCreateAICharactersRequest request;
    request.SetParameters(TakeLast(fAICreations, limit));
    nSwitch::tSwitchAccess::Get().SendIfAddressed(fCharacterRelay, kCreateAICharacters, request);
}

// Takes limit plus the shared allowance from the end of the queue, and doubles the allowance when
// the backlog grows. With limit 2, allowance 1 and a first queue of 10, it takes 3 and leaves 7; 7
// exceeds the last found 0, so the allowance becomes 2. If nothing is added, the next call takes 4
// of the 7, and the remaining 3 is below 10, so it stays 2.
void tMapCtlrS::RemoveQueuedAIs(uint32_t limit)
{
    tOptexLock lock(&fLock);
    tRemovalAllowance& shared = RemovalAllowance();
    // Read before entries are taken, because the next call compares its remainder with this full
    // length.
    const size_t found = fAIRemovals.size();
    if (found == 0)
        return;
    nStoredProcedureArguments::tKillCharactersRequest request;
    {
        // Taken inside fLock and released before the send, so other controllers do not wait on the
        // switch.
        std::scoped_lock guard(shared.fMutex);
        request.SetCharacterIDs(TakeLast(fAIRemovals, SaturatingAdd(limit, shared.fAllowance)));
        // The allowance only grows here and stops at the 32-bit maximum; ResetRemovalAllowance is
        // what brings it back down.
        if (fAIRemovals.size() > shared.fLastFound)
            shared.fAllowance = SaturatingAdd(shared.fAllowance, shared.fAllowance);
        shared.fLastFound = found;
    }
    nSwitch::tSwitchAccess::Get().SendIfAddressed(fCharacterRelay, kKillCharacters, request);
}

size_t tMapCtlrS::GetAICreationQueueLength()
{
    tOptexLock lock(&fLock);
    return fAICreations.size();
}

size_t tMapCtlrS::GetAIRemovalQueueLength()
{
    tOptexLock lock(&fLock);
    return fAIRemovals.size();
}

uint32_t tMapCtlrS::GetRemovalAllowance()
{
    std::scoped_lock guard(RemovalAllowance().fMutex);
    return RemovalAllowance().fAllowance;
}

// The last length is cleared too, so the next removal that leaves anything behind doubles the
// allowance at once.
void tMapCtlrS::ResetRemovalAllowance(uint32_t allowance)
{
    std::scoped_lock guard(RemovalAllowance().fMutex);
    RemovalAllowance().fAllowance = allowance;
    RemovalAllowance().fLastFound = 0;
}

void tMapCtlrS::SetHumanLocations(const std::vector<tHexPoint>& locations)
{
    tOptexLock lock(&fLock);
    fHumanLocations = locations;
}

std::vector<tHexPoint> tMapCtlrS::GetHumanLocations()
{
    tOptexLock lock(&fLock);
    return fHumanLocations;
}

void tMapCtlrS::OnHeartbeat(uint32_t)
{
    tOptexLock lock(&fLock);
    // Both limits are read from the settings on every beat, unlike the news interval and chance,
    // which are the copies made at construction.
    CreateQueuedAIs(ToCount(fSettings.GetCreateAIFrequency()));
    RemoveQueuedAIs(ToCount(fSettings.GetKillAIFrequency()));
    // The zero test must come first, or the remainder would divide by zero. An interval of 10
    // makes beats 0, 10 and 20 due, and only a due beat uses up a draw. A chance of 25 passes for
    // remainders 0 to 24, and 100 or more passes for any remainder from 0 to 99.
    if (fRandomNewsInterval != 0 && fHeartbeatCount % fRandomNewsInterval == 0 &&
        static_cast<uint32_t>(Random() % 100) < fRandomNewsChance) {
        const tRefPtr<nSwitch::tAddress> relay = tAddressMgr::Instance()->GetMapRelayAddress();
        if (relay.IsValid())
            nSwitch::tSwitchAccess::Get().SendBuffer(*relay, kRandomNews, nullptr);
    }
    // Counted after the news test, so the first beat is number 0 and is due at any nonzero
    // interval.
    ++fHeartbeatCount;
}

uint32_t tMapCtlrS::GetHeartbeatCount()
{
    tOptexLock lock(&fLock);
    return fHeartbeatCount;
}

void tMapCtlrS::SetPoliticalTensionMatrix(const tPoliticalTensionMatrix& matrix)
{
    tOptexLock lock(&fLock);
    fTensionMatrix = matrix;
}

tPoliticalTensionMatrix tMapCtlrS::GetPoliticalTensionMatrix()
{
    tOptexLock lock(&fLock);
    return fTensionMatrix;
}

void tMapCtlrS::SetCampaignInfo(const tCampaignInfo& info)
{
    tOptexLock lock(&fLock);
    *fCampaignInfo.LockAndGetPointer() = info;
}

// fLock is released on return while the guard keeps the campaign information locked. A caller that
// then asked for fLock could deadlock with a thread that holds fLock and waits for this pointer.
tLockedPtrGuard<tCampaignInfo> tMapCtlrS::GetCampaignInfo()
{
    tOptexLock lock(&fLock);
    return fCampaignInfo.LockAndGetPointer();
}

tLockedPtrGuard<tMapCtlrS::tEconomicStatusList> tMapCtlrS::GetEconomicStatusList()
{
    tOptexLock lock(&fLock);
    return fEconomicStatus.LockAndGetPointer();
}

// Reads no field of the controller, only class constants, so it needs no lock of its own.
void tMapCtlrS::Publish(const tIdiom& story) const
{
    ReportNewsStory(story, kEmpireNews, kEconomyUrgency, kEconomyPersistence, nNews::kDefaultColour);
}
