/*
 * Holds one character's record: its state, its binary form and its SQL texts. The constructor
 * stamps the time and takes the starting prestige from a setting that is read once and shared by
 * later records. The mission and ship lists sit behind lockable pointers; methods lock them for
 * each use or work on a copy. WriteBody and ReadBody must keep the same field order, and ReadBody
 * skips fields that older versions lack. The kAI flag splits the record: a computer's character
 * has no log-on name, missions or home location in its bytes.
 */
#include "Meta/MetaDatabase/ServCharacter.h"

#include "Meta/MetaDatabase/RecordAllocators.h"
#include "Meta/MetaDatabase/RecordForm.h"
#include "Meta/MetaDatabase/SQLBlobWriter.h"
#include "Meta/MetaDatabase/Ship.h"
#include "common/DataStore/Encoding.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Timer/DateAndTime.h"
#include "shipsys/records/RecordList.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>

tClassAllocator<tServCharacter> gServCharacterAllocator;

namespace {

// The starting prestige, read by the first record made. Pool threads make records at
// once, so the read is guarded; a reset makes the next record read again.
std::mutex gPrestigeMutex;
bool gPrestigeRead = false;
int32_t gStartingPrestige = 0;

int32_t StartingPrestige()
{
    const std::lock_guard<std::mutex> guard(gPrestigeMutex);
    if (!gPrestigeRead) {
        // Starts at 0, so a lookup that leaves the variable alone still caches a defined value.
        int32_t prestige = 0;
        tServerSettings::Instance()->GetInt(tServCharacter::kStartingPrestigeKey, &prestige);
        gStartingPrestige = prestige;
        gPrestigeRead = true;
    }
    return gStartingPrestige;
}

// Null stands for the system time. The pointer is atomic because records are made, and so stamped,
// on several threads.
std::atomic<tServCharacter::tStampClock> gStampClock{nullptr};

uint32_t Now()
{
    // One load serves both the test and the call, so a SetStampClock(nullptr) in between cannot
    // lead to a call through null.
    const tServCharacter::tStampClock clock = gStampClock.load();
    return clock != nullptr ? clock() : static_cast<uint32_t>(tDateAndTime().GetTime());
}

// A list as the blob columns hold it: the count and the elements, under the default
// output flags.
template <class T>
nDataStore::tBuffer ListBlob(const std::vector<T>& list)
{
    nDataStore::tBuffer buffer;
    nDataStore::tOutput output(&buffer);
    nDataStore::WriteSequence(output, list);
    return buffer;
}

}  // namespace

// Takes a snapshot of the ship; later changes to the ship show only after UpdateShipInCache.
// Health is the undamaged share: a damage fraction of 0.25 is kept as 0.75.
tServCharacter::tShipCache::tShipCache(const tShip& ship)
    : tStreamable(kVersion),
      fShipID(ship.GetID()),
      fBPV(static_cast<uint32_t>(ship.GetBPV())),
      fClassType(static_cast<uint32_t>(ship.GetClassType())),
      fShipClassName(ship.GetShipClassName()),
      fHealth(static_cast<float>(1.0 - ship.GetDamageFraction())),
      fName(ship.GetName()),
      fFlags(static_cast<uint32_t>(ship.GetFlags()))
{
}

tServCharacter::tShipCache::~tShipCache() = default;

bool tServCharacter::tShipCache::operator==(const tShipCache& other) const
{
    return fShipID == other.fShipID && fBPV == other.fBPV && fClassType == other.fClassType &&
           fShipClassName == other.fShipClassName && fHealth == other.fHealth && fName == other.fName &&
           fFlags == other.fFlags;
}

// ReadBody takes the fields in this same order. A change to the layout must also be carried into
// kLeastBodySize, which the list reader gets as the smallest size of an entry.
void tServCharacter::tShipCache::WriteBody(nDataStore::tOutput& output) const
{
    nDataStore::WriteStreamable(output, fShipID);
    output.WriteU32(fBPV).WriteU32(fClassType).WriteString(fShipClassName).WriteU32(fHealth).WriteString(fName);
    output.WriteU32(fFlags);
}

void tServCharacter::tShipCache::ReadBody(nDataStore::tInput& input)
{
    nDataStore::ReadStreamable(input, fShipID);
    input.BufferTransfer32(fBPV).BufferTransfer32(fClassType).ReadString(fShipClassName).BufferTransfer32(fHealth);
    input.ReadString(fName).BufferTransfer32(fFlags);
}

tServCharacter::tServCharacter(bool ai)
    : tDatabaseObject(0),
      fLastLoggedOn(Now()),
      fMissionsPlayed(new tMissionList),
      fShipCache(new tShipList)
{
    // One lookup feeds both totals, so they start equal even if the setting is reset meanwhile.
    fCurrentPrestige = fLifetimePrestige = StartingPrestige();
    SetVersion(kVersion);
    SetAI(ai);
}

// The lists that the assignment replaces are not made first: only a computer's copy,
// whose missions it leaves, starts with an empty list of them.
tServCharacter::tServCharacter(const tServCharacter& other)
    : tDatabaseObject(other),
      fLastLoggedOn(Now()),
      fMissionsPlayed((other.fFlags & kAI) != 0 ? new tMissionList : nullptr)
{
    *this = other;
}

// Copies all of a player's record, but from a computer's character only the fields both kinds
// share. The fields left out, such as the last log-on time and the missions, keep the values they
// had here. The flags are copied whole, so the target becomes a computer's or a player's character
// like its source.
tServCharacter& tServCharacter::operator=(const tServCharacter& other)
{
    if (this == &other)
        return *this;
    tDatabaseObject::operator=(other);
    // The test must look at the source's flags, since our own still describe the old content until
    // the end of the method.
    if ((other.fFlags & kAI) == 0) {
        // The source's list is copied under its lock, then replaces ours under ours.
        fMissionsPlayed.Reset(new tMissionList(other.MissionsCopy()));
        fWONLogon = other.fWONLogon;
        fLastLoggedOn = other.fLastLoggedOn;
        fIPAddress = other.fIPAddress;
        fNextMissionTitle = other.fNextMissionTitle;
        fNextMissionScore = other.fNextMissionScore;
        fHomeWorldLocation = other.fHomeWorldLocation;
        fLastMustPlayLocation = other.fLastMustPlayLocation;
        fPreparedMissionsID = other.fPreparedMissionsID;
    } else if (fWONLogon.empty()) {
        fWONLogon = kAILogOnName;
    }
    fOpenShipBids = other.fOpenShipBids;
    // ShipsCopy has let go of the source's lock before Reset runs. The two locks are never held
    // together, so two threads assigning a pair of records to each other cannot deadlock on them.
    fShipCache.Reset(new tShipList(other.ShipsCopy()));
    fCharacterName = other.fCharacterName;
    fRace = other.fRace;
    fRating = other.fRating;
    fRank = other.fRank;
    fCurrentPrestige = other.fCurrentPrestige;
    fLifetimePrestige = other.fLifetimePrestige;
    fPoliticalControl = other.fPoliticalControl;
    fBattlesPlayed = other.fBattlesPlayed;
    fLastBattleResult = other.fLastBattleResult;
    fLocation = other.fLocation;
    fMoveCompletes = other.fMoveCompletes;
    fMoveDestination = other.fMoveDestination;
    fMissionSlotIdx = other.fMissionSlotIdx;
    fMedals = other.fMedals;
    fFlags = other.fFlags;
    return *this;
}

tServCharacter::~tServCharacter()
{
    fMissionsPlayed.Clear();
    fShipCache.Clear();
}

// Records already made keep their prestige; only the next one constructed looks the setting up
// again.
void tServCharacter::ResetStartingPrestige()
{
    const std::lock_guard<std::mutex> guard(gPrestigeMutex);
    gPrestigeRead = false;
    gStartingPrestige = 0;
}

void tServCharacter::SetStampClock(tStampClock clock)
{
    gStampClock.store(clock);
}

tServCharacter::tMissionList tServCharacter::MissionsCopy() const
{
    // The returned list is built before the guard is destroyed, so the whole copy happens under
    // the lock. A pointer without a list gives an empty one.
    const tLockedPtrGuard<tMissionList> missions = fMissionsPlayed.LockAndGetPointer();
    return missions.Get() != nullptr ? *missions : tMissionList();
}

tServCharacter::tShipList tServCharacter::ShipsCopy() const
{
    const tLockedPtrGuard<tShipList> ships = fShipCache.LockAndGetPointer();
    return ships.Get() != nullptr ? *ships : tShipList();
}

// The time is stamped on logging off as well as on, so it tells when the state was last set.
void tServCharacter::SetLoggedOn(bool on)
{
    SetFlag(kLoggedOn, on);
    fLastLoggedOn = Now();
}

// Clearing the flag works at any time, while setting it is refused with a base ship in the cache
// or when this hex was the last to set it. Clearing leaves the remembered hex alone: after on and
// off at one hex, a second on does nothing until SetLocation has moved the character.
void tServCharacter::SetMustPlay(bool on)
{
    if (!on) {
        SetFlag(kMustPlay, false);
        return;
    }
    if (HasBaseShip() || fLastMustPlayLocation == fLocation)
        return;
    SetFlag(kMustPlay, true);
    fLastMustPlayLocation = fLocation;
}

bool tServCharacter::SetLocation(const tHexPoint& hex)
{
    // Only a real move forgets the must-play hex; setting the same location again must not, or
    // SetMustPlay could raise the flag twice at one hex.
    if (hex != fLocation) {
        fLocation = hex;
        fLastMustPlayLocation = tHexPoint();
    }
    return true;
}

// Stops at 0: taking 30 from 100 leaves 70, taking 100 or more leaves 0. The amount is widened
// before the minus sign, as the lowest int32_t has no positive counterpart in 32 bits. The
// lifetime total stays as it is.
void tServCharacter::SubtractCurrentPrestige(int32_t amount)
{
    fCurrentPrestige = amount < fCurrentPrestige ? nRecordForm::SaturatedAdd(fCurrentPrestige, -int64_t(amount)) : 0;
}

bool tServCharacter::AddRating(int32_t amount)
{
    // The sum is made in signed 64 bits and then clamped. A rating of 10 with an amount of -25
    // gives -15 and so 0, where unsigned 32-bit arithmetic would wrap to 4294967281.
    fRating =
        static_cast<uint32_t>(std::clamp<int64_t>(int64_t(fRating) + amount, 0, std::numeric_limits<uint32_t>::max()));
    return true;
}

bool tServCharacter::IncrementBattlesPlayed()
{
    fBattlesPlayed = nRecordForm::SaturatedAdd(fBattlesPlayed, uint64_t(1));
    return true;
}

bool tServCharacter::HasOpenShipBid(const nDatabase::tID& ship) const
{
    return std::find(fOpenShipBids.begin(), fOpenShipBids.end(), ship) != fOpenShipBids.end();
}

// Skipping an ID already present keeps the list free of repeats, which is what lets
// RemoveOpenShipBid erase just the first match.
void tServCharacter::AddOpenShipBid(const nDatabase::tID& ship)
{
    if (!HasOpenShipBid(ship))
        fOpenShipBids.push_back(ship);
}

void tServCharacter::RemoveOpenShipBid(const nDatabase::tID& ship)
{
    const auto found = std::find(fOpenShipBids.begin(), fOpenShipBids.end(), ship);
    if (found != fOpenShipBids.end())
        fOpenShipBids.erase(found);
}

// No check for an existing entry is made: a ship added twice has two entries, of which
// RemoveShipFromCache erases both and UpdateShipInCache renews the first.
bool tServCharacter::AddShipToCache(const tShip& ship)
{
    const tLockedPtrGuard<tShipList> ships = fShipCache.LockAndGetPointer();
    ships->emplace_back(ship);
    return true;
}

void tServCharacter::RemoveShipFromCache(const nDatabase::tID& ship)
{
    const tLockedPtrGuard<tShipList> ships = fShipCache.LockAndGetPointer();
    std::erase_if(*ships, [&ship](const tShipCache& entry) { return entry.GetID() == ship; });
}

void tServCharacter::ClearShipCache()
{
    const tLockedPtrGuard<tShipList> ships = fShipCache.LockAndGetPointer();
    ships->clear();
}

// Replaces the whole entry by a new snapshot. A ship that is not in the cache is ignored, not
// added.
void tServCharacter::UpdateShipInCache(const tShip& ship)
{
    const tLockedPtrGuard<tShipList> ships = fShipCache.LockAndGetPointer();
    const auto found = std::find_if(ships->begin(), ships->end(),
                                    [&ship](const tShipCache& entry) { return entry.GetID() == ship.GetID(); });
    if (found != ships->end())
        *found = tShipCache(ship);
}

bool tServCharacter::IsShipInCache(const nDatabase::tID& ship) const
{
    const tLockedPtrGuard<tShipList> ships = fShipCache.LockAndGetPointer();
    return std::any_of(ships->begin(), ships->end(),
                       [&ship](const tShipCache& entry) { return entry.GetID() == ship; });
}

// Takes the ship list's lock itself, as do the other cache methods; SetMustPlay calls it while
// holding none.
bool tServCharacter::HasBaseShip() const
{
    const tLockedPtrGuard<tShipList> ships = fShipCache.LockAndGetPointer();
    return std::any_of(ships->begin(), ships->end(), [](const tShipCache& entry) { return entry.IsBase(); });
}

std::map<tServCharacter::tHexKey, tHexPoint> tServCharacter::GetNeighbourHexes() const
{
    std::vector<tHexPoint> around;
    fLocation.GetNeighbours(around, -1, -1);
    std::map<tHexKey, tHexPoint> neighbours;
    // The key is column and row, so the map is ordered by column first, and a hex listed twice is
    // kept once.
    for (const tHexPoint& hex : around)
        neighbours.emplace(tHexKey(hex.GetColumn(), hex.GetRow()), hex);
    return neighbours;
}

// The values carry no column names, so their order is the contract; it matches the order of names
// in WriteSQLAssignments. Each list fills two places, its size and its bytes. The closing bracket
// is written here, after the last value.
void tServCharacter::WriteSQLValues(std::ostream& stream, bool) const
{
    using nRecordForm::Number;
    using nRecordForm::Text;
    const tSQLBlobWriter* blobs = tSQLBlobWriter::Instance();
    nRecordForm::WriteBaseValues(*this, stream);
    // The stamp is unsigned but goes out as signed, so 0x80000000 reaches Number as -2147483648.
    // The flags, medals and move time are treated alike, while the two prestige totals go the
    // other way, from signed to unsigned.
    stream << Text(fWONLogon) << ", " << Number(int32_t(fLastLoggedOn)) << ", ";
    // The lock is held just for the copy; encoding the list and writing its digits happen after
    // its release.
    blobs->WriteBlobValue(stream, ListBlob(MissionsCopy()), false);
    stream << Text(fIPAddress) << ", " << Text(fNextMissionTitle) << ", " << Number(fNextMissionScore) << ", "
           << Number(fHomeWorldLocation.GetColumn()) << ", " << Number(fHomeWorldLocation.GetRow()) << ", "
           << Number(fLastMustPlayLocation.GetColumn()) << ", " << Number(fLastMustPlayLocation.GetRow()) << ", "
           << Number(fPreparedMissionsID.Get()) << ", ";
    blobs->WriteBlobValue(stream, ListBlob(fOpenShipBids), false);
    stream << Text(fCharacterName) << ", ";
    blobs->WriteBlobValue(stream, ListBlob(ShipsCopy()), false);
    stream << Number(fRace) << ", " << Number(fRank) << ", " << Number(fPoliticalControl) << ", "
           << Number(int32_t(fFlags)) << ", " << nRecordForm::Real(fLastBattleResult) << ", "
           << Number(fLocation.GetColumn()) << ", " << Number(fLocation.GetRow()) << ", " << Number(fRating) << ", "
           << Number(int32_t(fMedals)) << ", " << Number(uint32_t(fCurrentPrestige)) << ", "
           << Number(uint32_t(fLifetimePrestige)) << ", " << Number(fBattlesPlayed) << ", " << Number(fMissionSlotIdx)
           << ", " << Number(int32_t(fMoveCompletes)) << ", " << Number(fMoveDestination.GetColumn()) << ", "
           << Number(fMoveDestination.GetRow()) << " )";
}

void tServCharacter::WriteSQLAssignments(std::ostream* stream, bool last) const
{
    using nRecordForm::Number;
    using nRecordForm::Text;
    // The base gets the pointer before the null test, and it alone gets the last flag: the text
    // below ends without a separator in either case.
    tDatabaseObject::WriteSQLAssignments(stream, last);
    if (stream == nullptr)
        return;
    const tSQLBlobWriter* blobs = tSQLBlobWriter::Instance();
    std::ostream& out = *stream;
    out << "WONLogon=" << Text(fWONLogon) << ", LastLoggedOn=" << Number(int32_t(fLastLoggedOn)) << ", ";
    blobs->WriteBlobAssignment(out, "MissionsPlayedVectorSize", "MissionsPlayedVector", ListBlob(MissionsCopy()),
                               false);
    out << "IPAddress=" << Text(fIPAddress) << ", NextMissionTitle=" << Text(fNextMissionTitle)
        << ", NextMissionScore=" << Number(fNextMissionScore)
        << ", HomeWorldLocationX=" << Number(fHomeWorldLocation.GetColumn())
        << ", HomeWorldLocationY=" << Number(fHomeWorldLocation.GetRow())
        << ", LastMustPlayLocationX=" << Number(fLastMustPlayLocation.GetColumn())
        << ", LastMustPlayLocationY=" << Number(fLastMustPlayLocation.GetRow())
        << ", PreparedMissionsID=" << Number(fPreparedMissionsID.Get()) << ", ";
    blobs->WriteBlobAssignment(out, "OpenShipBidsSize", "OpenShipBids", ListBlob(fOpenShipBids), false);
    out << "CharacterName=" << Text(fCharacterName) << ", ";
    blobs->WriteBlobAssignment(out, "ShipCacheVectorSize", "ShipCacheVector", ListBlob(ShipsCopy()), false);
    out << "CharacterRace=" << Number(fRace) << ", CharacterRank=" << Number(fRank)
        << ", CharacterPoliticalControl=" << Number(fPoliticalControl) << ", Flags=" << Number(int32_t(fFlags))
        << ", CharacterLastBattleResult=" << nRecordForm::Real(fLastBattleResult)
        << ", CharacterLocationX=" << Number(fLocation.GetColumn())
        << ", CharacterLocationY=" << Number(fLocation.GetRow()) << ", CharacterRating=" << Number(fRating)
        << ", Medals=" << Number(int32_t(fMedals))
        << ", CharacterCurrentPrestige=" << Number(uint32_t(fCurrentPrestige))
        << ", CharacterLifetimePrestige=" << Number(uint32_t(fLifetimePrestige))
        << ", CharacterBattlesPlayed=" << Number(fBattlesPlayed) << ", MissionSlotIdx=" << Number(fMissionSlotIdx)
        << ", MoveCompletes=" << Number(int32_t(fMoveCompletes))
        << ", MoveDestinationX=" << Number(fMoveDestination.GetColumn())
        << ", MoveDestinationY=" << Number(fMoveDestination.GetRow());
}

// Writes the shared fields first, then the flags, then the player's tail. The flags have to come
// before the tail because their kAI bit tells the reader whether a tail follows.
void tServCharacter::WriteBody(nDataStore::tOutput& output) const
{
    tDatabaseObject::WriteBody(output);
    output.WriteU32(fLastLoggedOn);
    nShipRecords::WriteRecordList(output, fOpenShipBids);
    {
        // The inner block ends the lock as soon as the list is written, before the remaining
        // fields.
        const tLockedPtrGuard<tShipList> ships = fShipCache.LockAndGetPointer();
        nShipRecords::WriteRecordList(output, *ships);
    }
    output.WriteString(fCharacterName);
    output.WriteU32(fRating).WriteU32(fCurrentPrestige).WriteU32(fLifetimePrestige).WriteU32(fBattlesPlayed);
    output.WriteU32(fLastBattleResult);
    nDataStore::WriteStreamable(output, fLocation);
    output.WriteU32(fMoveCompletes);
    nDataStore::WriteStreamable(output, fMoveDestination);
    output.WriteU32(fMissionSlotIdx).WriteU32(fMedals).WriteU32(fPoliticalControl).WriteU32(fRank).WriteU32(fRace);
    output.WriteU32(fFlags);
    if ((fFlags & kAI) != 0)
        return;
    output.WriteString(fWONLogon);
    {
        const tLockedPtrGuard<tMissionList> missions = fMissionsPlayed.LockAndGetPointer();
        nDataStore::WriteSequence(output, *missions);
    }
    output.WriteString(fIPAddress).WriteString(fNextMissionTitle).WriteU32(fNextMissionScore);
    nDataStore::WriteStreamable(output, fHomeWorldLocation);
    nDataStore::WriteStreamable(output, fLastMustPlayLocation);
    nDataStore::WriteStreamable(output, fPreparedMissionsID);
}

// Reads what WriteBody wrote, in any version up to kVersion. Open bids came with version 1, the
// log-on stamp with 2, the move fields with 3 and the prepared missions' ID with 4. Bytes of
// version 2 thus hold stamp and bids but no move, and the move fields here keep their values.
void tServCharacter::ReadBody(nDataStore::tInput& input)
{
    tDatabaseObject::ReadBody(input);
    const uint8_t version = nRecordForm::TakeReadVersion(*this, kVersion);
    // The layout of a newer version is unknown, so reading stops after the base part and the
    // character's own fields stay as they were.
    if (version > kVersion) {
        nRecordForm::ReportUnknownVersion(*this, version);
        return;
    }
    if (version >= 2)
        input.BufferTransfer32(fLastLoggedOn);
    else
        fLastLoggedOn = Now();
    // Counts come from peers: each list checks its count against the bytes left.
    if (version >= 1)
        nShipRecords::ReadRecordList(input, fOpenShipBids, 4);
    {
        const tLockedPtrGuard<tShipList> ships = fShipCache.LockAndGetPointer();
        nShipRecords::ReadRecordList(input, *ships, tShipCache::kLeastBodySize);
    }
    input.ReadString(fCharacterName);
    input.BufferTransfer32(fRating).BufferTransfer32(fCurrentPrestige).BufferTransfer32(fLifetimePrestige);
    input.BufferTransfer32(fBattlesPlayed).BufferTransfer32(fLastBattleResult);
    nDataStore::ReadStreamable(input, fLocation);
    if (version >= 3) {
        input.BufferTransfer32(fMoveCompletes);
        nDataStore::ReadStreamable(input, fMoveDestination);
    }
    input.BufferTransfer32(fMissionSlotIdx).BufferTransfer32(fMedals).BufferTransfer32(fPoliticalControl);
    input.BufferTransfer32(fRank).BufferTransfer32(fRace).BufferTransfer32(fFlags);
    // This tests the flags just read from the input, not those the record had before, so a reused
    // record follows the kind of the incoming one.
    if ((fFlags & kAI) != 0) {
        // The bytes end here and hold no log-on name: a reader that has none takes the
        // computer's, one that has its own keeps it as every field not read.
        if (fWONLogon.empty())
            fWONLogon = kAILogOnName;
        return;
    }
    ReadTail(input, version);
}

// Reads the part that only a player's record has, in the order WriteBody gives it after the flags.
// ReadBody calls it last, once the kAI bit is known to be clear.
void tServCharacter::ReadTail(nDataStore::tInput& input, uint8_t version)
{
    input.ReadString(fWONLogon);
    {
        const tLockedPtrGuard<tMissionList> missions = fMissionsPlayed.LockAndGetPointer();
        nDataStore::ReadSequence(input, *missions);
    }
    input.ReadString(fIPAddress).ReadString(fNextMissionTitle).BufferTransfer32(fNextMissionScore);
    nDataStore::ReadStreamable(input, fHomeWorldLocation);
    nDataStore::ReadStreamable(input, fLastMustPlayLocation);
    // Bytes older than version 4 have no such ID; clearing it keeps a reused record from carrying
    // over the ID of its former content.
    if (version >= 4)
        nDataStore::ReadStreamable(input, fPreparedMissionsID);
    else
        fPreparedMissionsID.Clear();
}
