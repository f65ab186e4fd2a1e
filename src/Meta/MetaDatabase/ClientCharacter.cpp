/*
 * Moves a campaign character's data between server records, other characters and byte streams
 * while several threads may use it. A server record enters through CopyServCharacter, another
 * character through assignment and bytes through ReadBody; the first two gather local copies
 * before they write this object's members. The macro-made accessors lock fLock for a single field
 * at a time. The explored hexes are apart from all this: they grow from the current location
 * through the Explore methods, take no lock, and are neither copied nor streamed.
 */
#include "Meta/MetaDatabase/ClientCharacter.h"

#include "Meta/MetaDatabase/Ship.h"
#include "Meta/Servers/Values/VQXThreadState.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "platform/Socket.h"
#include "shipsys/records/RecordList.h"

#include <utility>

// The ship list and the hex are made at once because the copying and streaming methods dereference
// both holders without a null check. The spin count of fLock is read from tVQXThreadState when the
// object is made.
tClientCharacter::tClientCharacter()
    : tStreamable(kVersion),
      fLock(tVQXThreadState::Instance()->GetValue()),
      fShipCache(new tShipList),
      fCurrentHex(new tMetaMapHex)
{
}

tClientCharacter::tClientCharacter(const tServCharacter& record) : tClientCharacter()
{
    // CopyServCharacter enters fLock again on the same thread, so this relies on tOptex letting
    // its holder in a second time.
    const tOptexLock lock(&fLock);
    CopyServCharacter(record);
}

// Delegating first gives the new object slot kNoSlot and no explored hexes, and assignment leaves
// both alone. A copy of a character in slot 2 therefore has slot -1.
tClientCharacter::tClientCharacter(const tClientCharacter& other) : tClientCharacter()
{
    *this = other;
}

// With a = b on one thread and b = a on another, neither waits for the other while holding a lock
// the other wants, because the source's parts are parked in locals. The parts are read one lock at
// a time, so a writer working on the source in between can make fields, ships and hex stem from
// different moments.
tClientCharacter& tClientCharacter::operator=(const tClientCharacter& other)
{
    if (this == &other)
        return *this;
    // The source first, under its own locks one at a time; then ours.
    const tFields fields = other.FieldsCopy();
    tShipList ships = other.ShipsCopy();
    tMetaMapHex hex;
    {
        // The inner block ends this guard before fLock is entered below. Held any longer, it would
        // bring back the deadlock between crossed assignments.
        const tLockedPtrGuard<tMetaMapHex> theirs = other.fCurrentHex.LockAndGetPointer();
        hex = *theirs;
    }
    // Held until the return, so a reader that enters fLock first, such as WriteBody or GetShipIDs,
    // meets either none or all of the new parts.
    const tOptexLock lock(&fLock);
    TakeFields(fields);
    ReplaceShips(std::move(ships));
    const tLockedPtrGuard<tMetaMapHex> ours = fCurrentHex.LockAndGetPointer();
    *ours = hex;
    return *this;
}

tClientCharacter::~tClientCharacter()
{
    // Waits for a thread that still holds the fields.
    fLock.Enter();
    // fLock is a member and is destroyed right after this body, so it must be free again. Entering
    // waits only for a thread already inside; callers must see to it that no new call starts.
    fLock.Leave();
    fCurrentHex.Clear();
    fShipCache.Clear();
}

tClientCharacter::tFields tClientCharacter::FieldsCopy() const
{
    // The returned copy is built before the guard is destroyed, so it is made wholly under the
    // lock.
    const tOptexLock lock(&fLock);
    return fFields;
}

// Takes no lock: the caller must hold fLock, as operator= does. The whole struct is assigned and
// the slot put back, so a field added to tFields is copied without a change here. With slot 3 here
// and slot 2 in the source, 3 stays.
void tClientCharacter::TakeFields(const tFields& fields)
{
    const int32_t slot = fFields.fMissionSlot;
    fFields = fields;
    fFields.fMissionSlot = slot;
}

tClientCharacter::tShipList tClientCharacter::ShipsCopy() const
{
    const tLockedPtrGuard<tShipList> ships = fShipCache.LockAndGetPointer();
    return *ships;
}

// The list comes by value and is moved in, so the time under the lock does not go into copying
// entries. Callers already hold fLock, which keeps the order object before ship list.
void tClientCharacter::ReplaceShips(tShipList ships)
{
    const tLockedPtrGuard<tShipList> ours = fShipCache.LockAndGetPointer();
    *ours = std::move(ships);
}

// Unlike assignment, this takes over the mission slot too. The fields are built from a fresh
// tFields, so a field added to the struct needs a line here; without one, each call would reset it
// to its default.
void tClientCharacter::CopyServCharacter(const tServCharacter& record)
{
    tFields fields;
    fields.fIPAddress = record.GetIPAddress();
    fields.fLogonName = record.GetWONLogon();
    fields.fID = record.GetID().Get();
    fields.fCharacterName = record.GetCharacterName();
    fields.fRace = record.GetRace();
    fields.fPoliticalControl = record.GetPoliticalControl();
    fields.fRank = record.GetRank();
    fields.fRating = record.GetRating();
    fields.fCurrentPrestige = record.GetCurrentPrestige();
    fields.fLifetimePrestige = record.GetLifetimePrestige();
    fields.fMissionSlot = record.GetMissionSlotIdx();
    fields.fLocation = record.GetLocation();
    fields.fHomeWorldLocation = record.GetHomeWorldLocation();
    fields.fMoveDestination = record.GetMoveDestination();
    fields.fMedals = record.GetMedals();
    fields.fAI = record.IsAI();
    tShipList ships;
    {
        // The record's list is copied and its lock let go before this object's own list is locked.
        const tLockedPtrGuard<tShipList> theirs = record.GetShipCache();
        ships = *theirs;
    }
    const tOptexLock lock(&fLock);
    // Fields and ships change under one hold of fLock, so a reader that holds it does not see new
    // fields with old ships.
    fFields = fields;
    ReplaceShips(std::move(ships));
}

#define QV_LOCKED_SETTER(Name, Type, field)                                                                            \
    void tClientCharacter::Set##Name(Type value)                                                                       \
    {                                                                                                                  \
        const tOptexLock lock(&fLock);                                                                                 \
        fFields.field = value;                                                                                         \
    }
// Type must be a value type, since a reference would outlive the lock. Two getter calls are two
// separate locks, and the values may come from different moments.
#define QV_LOCKED_GETTER(Name, Type, field)                                                                            \
    Type tClientCharacter::Get##Name() const                                                                           \
    {                                                                                                                  \
        const tOptexLock lock(&fLock);                                                                                 \
        return fFields.field;                                                                                          \
    }

// The method name need not match the field: Team is kept in fMissionSlot. The two names ending in
// Locked sit beside setters in the header that write the same fields without the lock.
QV_LOCKED_SETTER(LogonName, const std::string&, fLogonName)
QV_LOCKED_SETTER(CharacterName, const std::string&, fCharacterName)
QV_LOCKED_SETTER(Race, int32_t, fRace)
QV_LOCKED_SETTER(PoliticalControl, int32_t, fPoliticalControl)
QV_LOCKED_SETTER(Rank, int32_t, fRank)
QV_LOCKED_SETTER(Rating, uint32_t, fRating)
QV_LOCKED_SETTER(CurrentPrestige, int32_t, fCurrentPrestige)
QV_LOCKED_SETTER(LifetimePrestige, int32_t, fLifetimePrestige)
QV_LOCKED_SETTER(Team, int32_t, fMissionSlot)
QV_LOCKED_SETTER(Location, const tHexPoint&, fLocation)
QV_LOCKED_SETTER(MedalsLocked, uint32_t, fMedals)
QV_LOCKED_SETTER(MoveDestinationLocked, const tHexPoint&, fMoveDestination)
// Copies, so that no caller reads a text or hex after the lock is left.
QV_LOCKED_GETTER(IPAddress, std::string, fIPAddress)
QV_LOCKED_GETTER(LogonName, std::string, fLogonName)
QV_LOCKED_GETTER(CharacterName, std::string, fCharacterName)
QV_LOCKED_GETTER(Race, int32_t, fRace)
QV_LOCKED_GETTER(PoliticalControl, int32_t, fPoliticalControl)
QV_LOCKED_GETTER(Rank, int32_t, fRank)
QV_LOCKED_GETTER(Rating, uint32_t, fRating)
QV_LOCKED_GETTER(CurrentPrestige, int32_t, fCurrentPrestige)
QV_LOCKED_GETTER(LifetimePrestige, int32_t, fLifetimePrestige)
QV_LOCKED_GETTER(Team, int32_t, fMissionSlot)
QV_LOCKED_GETTER(Location, tHexPoint, fLocation)
QV_LOCKED_GETTER(HomeWorldLocation, tHexPoint, fHomeWorldLocation)

#undef QV_LOCKED_SETTER
#undef QV_LOCKED_GETTER

void tClientCharacter::SetLocalIPAddress()
{
    // Looked up before the lock is entered, so other threads do not wait for the host look-up.
    const std::string address = nPlatform::LocalIPv4Text();
    const tOptexLock lock(&fLock);
    fFields.fIPAddress = address;
}

bool tClientCharacter::SetID(const nDatabase::tID& id)
{
    const tOptexLock lock(&fLock);
    fFields.fID = id.Get();
    // There is no failing case; the answer is true for whatever id is given.
    return true;
}

nDatabase::tID tClientCharacter::GetID() const
{
    const tOptexLock lock(&fLock);
    return nDatabase::tID(fFields.fID);
}

void tClientCharacter::SetCurrentHex(const tMetaMapHex& hex)
{
    // fLock comes before the hex's own lock, the same order as in operator= and the stream
    // methods.
    const tOptexLock lock(&fLock);
    const tLockedPtrGuard<tMetaMapHex> ours = fCurrentHex.LockAndGetPointer();
    *ours = hex;
}

void tClientCharacter::GetShipIDs(std::vector<nDatabase::tID>& ids) const
{
    const tOptexLock lock(&fLock);
    const tLockedPtrGuard<tShipList> ships = fShipCache.LockAndGetPointer();
    ids.clear();
    for (const tShipCache& entry : *ships)
        ids.push_back(entry.GetID());
}

void tClientCharacter::SetShips(const std::vector<tShip>& ships)
{
    // Only the list's lock is taken, so this can run while another thread holds fLock.
    const tLockedPtrGuard<tShipList> ours = fShipCache.LockAndGetPointer();
    ours->clear();
    for (const tShip& ship : ships)
        ours->emplace_back(ship);
}

std::map<tClientCharacter::tHexKey, tHexPoint> tClientCharacter::GetNeighbourHexes() const
{
    std::vector<tHexPoint> around;
    // The limits -1, -1 switch off clipping to a map. For location (4,5) the hexes are (3,4),
    // (3,5), (4,4), (4,6), (5,4) and (5,5), and the map sorts them by column, then row.
    GetLocation().GetNeighbours(around, -1, -1);
    std::map<tHexKey, tHexPoint> neighbours;
    for (const tHexPoint& hex : around)
        neighbours.emplace(tHexKey(hex.GetColumn(), hex.GetRow()), hex);
    return neighbours;
}

// Leaves the location itself unmarked. The marks go into fExplored without a lock, so one thread
// at a time may explore or ask.
void tClientCharacter::ExploreNeighbourHexes()
{
    for (const auto& [key, hex] : GetNeighbourHexes())
        MarkHexExplored(key.first, key.second);
}

void tClientCharacter::ExploreAround()
{
    const tHexPoint location = GetLocation();
    MarkHexExplored(location.GetColumn(), location.GetRow());
    ExploreNeighbourHexes();
}

void tClientCharacter::GetVisibleArea(std::vector<tHexPoint>& out) const
{
    out.clear();
    const tHexPoint location = GetLocation();
    out.push_back(location);
    // The neighbours are appended behind the location, so out[0] stays the character's own hex and
    // seven entries result.
    location.GetNeighbours(out, -1, -1);
}

void tClientCharacter::WriteBody(nDataStore::tOutput& output) const
{
    // All three locks are held to the end, so the bytes show the character at one moment.
    const tOptexLock lock(&fLock);
    const tLockedPtrGuard<tShipList> ships = fShipCache.LockAndGetPointer();
    const tLockedPtrGuard<tMetaMapHex> hex = fCurrentHex.LockAndGetPointer();
    const tFields& f = fFields;
    output.WriteString(f.fIPAddress).WriteString(f.fLogonName).WriteU32(f.fID).WriteString(f.fCharacterName);
    // Signed numbers travel as their 32-bit pattern: the default rank -1 is written as FFFFFFFF.
    output.WriteU32(f.fRace).WriteU32(f.fPoliticalControl).WriteU32(f.fRank).WriteU32(f.fRating);
    output.WriteU32(f.fCurrentPrestige).WriteU32(f.fLifetimePrestige).WriteU32(f.fMissionSlot);
    nDataStore::WriteStreamable(output, f.fLocation);
    nDataStore::WriteStreamable(output, f.fHomeWorldLocation);
    nDataStore::WriteStreamable(output, f.fMoveDestination);
    nShipRecords::WriteRecordList(output, *ships);
    nDataStore::WriteStreamable(output, *hex);
    output.WriteU32(f.fMedals).WriteU8(f.fAI ? 1 : 0);
}

// Must read in exactly the order WriteBody writes, as the stream carries no field tags. Values go
// straight into the members, so when the input runs out and a read throws, the fields read before
// it already hold new values. The mission slot is replaced here, unlike in assignment.
void tClientCharacter::ReadBody(nDataStore::tInput& input)
{
    const tOptexLock lock(&fLock);
    const tLockedPtrGuard<tShipList> ships = fShipCache.LockAndGetPointer();
    const tLockedPtrGuard<tMetaMapHex> hex = fCurrentHex.LockAndGetPointer();
    tFields& f = fFields;
    input.ReadString(f.fIPAddress).ReadString(f.fLogonName).BufferTransfer32(f.fID).ReadString(f.fCharacterName);
    input.BufferTransfer32(f.fRace).BufferTransfer32(f.fPoliticalControl).BufferTransfer32(f.fRank);
    input.BufferTransfer32(f.fRating).BufferTransfer32(f.fCurrentPrestige).BufferTransfer32(f.fLifetimePrestige);
    input.BufferTransfer32(f.fMissionSlot);
    nDataStore::ReadStreamable(input, f.fLocation);
    nDataStore::ReadStreamable(input, f.fHomeWorldLocation);
    nDataStore::ReadStreamable(input, f.fMoveDestination);
    // The count comes from a peer: checked against the bytes left first.
    nShipRecords::ReadRecordList(input, *ships, tShipCache::kLeastBodySize);
    nDataStore::ReadStreamable(input, *hex);
    input.BufferTransfer32(f.fMedals).ReadBool(f.fAI);
}
