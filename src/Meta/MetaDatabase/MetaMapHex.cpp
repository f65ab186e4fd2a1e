/*
 * Holds a map hex's values behind a lock of its own and moves them between memory, streams and
 * SQL-like text. A second, process-wide mutex guards the start values taken from the settings,
 * which the constructor copies before it fills the points. The getters and setters of the plain
 * fields come from one macro, so they lock alike. The assignment, the two texts and the stream
 * body each list the fields by hand and have to be extended together when a field is added.
 */
#include "Meta/MetaDatabase/MetaMapHex.h"

#include "Meta/MetaDatabase/RecordAllocators.h"
#include "Meta/MetaDatabase/RecordForm.h"
#include "Meta/Servers/Values/VQXThreadState.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/SettingsInstances.h"

#include <mutex>

tClassAllocator<tMetaMapHex> gMetaMapHexAllocator;

namespace {

// The first "HexValues" values, read by the first hex that asks for them. Pool threads
// make hexes at once, so the read is guarded; a reset makes the next one read again.
struct tHexDefaults {
    uint32_t fEconomy = 0;
    uint32_t fVictory = 0;
    double fSpeed = 0.0;
};

std::mutex gDefaultsMutex;
bool gDefaultsRead = false;
tHexDefaults gDefaults;

// Returns a copy made while the mutex is held, so a reset on another thread cannot change the
// values the caller works with.
tHexDefaults HexDefaults()
{
    const std::lock_guard<std::mutex> guard(gDefaultsMutex);
    if (!gDefaultsRead) {
        const tServerSettings* settings = tServerSettings::Instance();
        std::vector<int32_t> economy;
        std::vector<int32_t> victory;
        std::vector<float> speed;
        settings->GetIntValues("HexValues/Economy", &economy);
        settings->GetIntValues("HexValues/Victory", &victory);
        settings->GetFloatValues("HexValues/Speed", &speed);
        // Only the first number of a list counts: with 4, 5, 6 a hex starts from 4. A negative one
        // wraps, so -1 becomes 4294967295.
        gDefaults.fEconomy = economy.empty() ? 0 : static_cast<uint32_t>(economy.front());
        gDefaults.fVictory = victory.empty() ? 0 : static_cast<uint32_t>(victory.front());
        gDefaults.fSpeed = speed.empty() ? 0.0 : static_cast<double>(speed.front());
        // Set last, so a read that throws is tried again by the next call.
        gDefaultsRead = true;
    }
    return gDefaults;
}

}  // namespace

tMetaMapHex::tMetaMapHex(bool settingsDefaults)
    : tDatabaseObject(kVersion),
      fLock(tVQXThreadState::Instance()->GetValue())
{
    if (!settingsDefaults)
        return;
    const tHexDefaults defaults = HexDefaults();
    fBaseEconomicPoints = fCurrentEconomicPoints = defaults.fEconomy;
    fBaseVictoryPoints = fCurrentVictoryPoints = defaults.fVictory;
    fBaseSpeedPoints = fCurrentSpeedPoints = defaults.fSpeed;
}

// Serves the copy constructor: the spin count is a constant, so a copy does not ask
// tVQXThreadState, and the values set here are overwritten by the assignment that follows.
tMetaMapHex::tMetaMapHex(tCopyTag) : tDatabaseObject(0), fPosition(), fLock(kCopySpinCount) {}

// The copy gets a lock of its own; going through the assignment keeps the list of copied fields in
// one place.
tMetaMapHex::tMetaMapHex(const tMetaMapHex& other) : tMetaMapHex(tCopyTag{})
{
    *this = other;
}

tMetaMapHex& tMetaMapHex::operator=(const tMetaMapHex& other)
{
    if (this == &other)
        return *this;
    tDatabaseObject::operator=(other);
    fPoliticalControl = other.fPoliticalControl;
    fTerrainType = other.fTerrainType;
    fPlanetType = other.fPlanetType;
    fStarbaseType = other.fStarbaseType;
    fBaseEconomicPoints = other.fBaseEconomicPoints;
    fCurrentEconomicPoints = other.fCurrentEconomicPoints;
    fBaseVictoryPoints = other.fBaseVictoryPoints;
    fCurrentVictoryPoints = other.fCurrentVictoryPoints;
    fBaseSpeedPoints = other.fBaseSpeedPoints;
    fCurrentSpeedPoints = other.fCurrentSpeedPoints;
    fPosition = other.fPosition;
    return *this;
}

tMetaMapHex::~tMetaMapHex()
{
    // Waits for a thread that still holds the fields.
    fLock.Enter();
    fLock.Leave();
}

// Hexes made before keep their points; the next one made with settings defaults reads the lists
// again.
void tMetaMapHex::ResetHexDefaults()
{
    const std::lock_guard<std::mutex> guard(gDefaultsMutex);
    gDefaultsRead = false;
    gDefaults = {};
}

// The getter returns by value, and the result is copied before the lock's destructor runs. A new
// plain field needs a line below and its two declarations in the class.
#define QV_LOCKED_FIELD(Name, Type, field)                                                                             \
    Type tMetaMapHex::Get##Name() const                                                                                \
    {                                                                                                                  \
        const tOptexLock lock(&fLock);                                                                                 \
        return field;                                                                                                  \
    }                                                                                                                  \
    void tMetaMapHex::Set##Name(Type value)                                                                            \
    {                                                                                                                  \
        const tOptexLock lock(&fLock);                                                                                 \
        field = value;                                                                                                 \
    }

QV_LOCKED_FIELD(PoliticalControl, uint32_t, fPoliticalControl)
QV_LOCKED_FIELD(TerrainType, uint32_t, fTerrainType)
QV_LOCKED_FIELD(PlanetType, uint32_t, fPlanetType)
QV_LOCKED_FIELD(StarbaseType, uint32_t, fStarbaseType)
QV_LOCKED_FIELD(BaseEconomicPoints, uint32_t, fBaseEconomicPoints)
QV_LOCKED_FIELD(CurrentEconomicPoints, uint32_t, fCurrentEconomicPoints)
QV_LOCKED_FIELD(BaseVictoryPoints, uint32_t, fBaseVictoryPoints)
QV_LOCKED_FIELD(CurrentVictoryPoints, uint32_t, fCurrentVictoryPoints)
QV_LOCKED_FIELD(BaseSpeedPoints, double, fBaseSpeedPoints)
QV_LOCKED_FIELD(CurrentSpeedPoints, double, fCurrentSpeedPoints)

#undef QV_LOCKED_FIELD

int32_t tMetaMapHex::GetX() const
{
    const tOptexLock lock(&fLock);
    return fPosition.GetColumn();
}

int32_t tMetaMapHex::GetY() const
{
    const tOptexLock lock(&fLock);
    return fPosition.GetRow();
}

void tMetaMapHex::SetX(int32_t x)
{
    const tOptexLock lock(&fLock);
    fPosition.SetColumn(x);
}

void tMetaMapHex::SetY(int32_t y)
{
    const tOptexLock lock(&fLock);
    fPosition.SetRow(y);
}

// Column and row are taken under one lock, which GetX followed by GetY cannot promise.
tHexPoint tMetaMapHex::GetPosition() const
{
    const tOptexLock lock(&fLock);
    return fPosition;
}

namespace {

// Takes no lock, as it uses only its arguments. The signs are tested first because a negative
// number turns into a huge unsigned one: -2 becomes 4294967294, which would pass against a width
// of 4294967295. On a map 40 by 30, (39, 29) is inside and (40, 29) is not.
bool MapHexPointInside(const tHexPoint& point, uint32_t width, uint32_t height)
{
    return point.GetColumn() >= 0 && point.GetRow() >= 0 && static_cast<uint32_t>(point.GetColumn()) < width &&
           static_cast<uint32_t>(point.GetRow()) < height;
}

}  // namespace

bool tMetaMapHex::IsInside(const tHexPoint& point, uint32_t width, uint32_t height) const
{
    const tOptexLock lock(&fLock);
    return MapHexPointInside(point, width, height);
}

std::vector<tHexPoint> tMetaMapHex::GetNeighbours(uint32_t width, uint32_t height) const
{
    const tOptexLock lock(&fLock);
    // A single kUnbounded lifts both limits and the lower bounds too, so negative neighbours are
    // then kept.
    const bool bounded = width != kUnbounded && height != kUnbounded;
    const int64_t x = fPosition.GetColumn();
    const int64_t y = fPosition.GetRow();
    // Even columns sit half a hex higher than odd ones, so their side neighbours are in rows y - 1
    // and y, those of an odd column in y and y + 1. From (2, 2) the six are (1, 1), (2, 1), (3,
    // 1), (3, 2), (2, 3), (1, 2); from (3, 2) they are (2, 2), (3, 1), (4, 2), (4, 3), (3, 3), (2,
    // 3). A negative odd x has the remainder -1, not 0, and so counts as odd.
    const int64_t d = x % 2 == 0 ? -1 : 0;
    const int64_t candidates[6][2] = {{x - 1, y + d},     {x, y - 1}, {x + 1, y + d},
                                      {x + 1, y + d + 1}, {x, y + 1}, {x - 1, y + d + 1}};
    std::vector<tHexPoint> neighbours;
    neighbours.reserve(6);
    for (const auto& [column, row] : candidates) {
        // The narrowing below needs this: at x = 2147483647 the two neighbours in column x + 1 are
        // dropped.
        if (column < INT32_MIN || column > INT32_MAX || row < INT32_MIN || row > INT32_MAX)
            continue;
        const tHexPoint point(static_cast<int32_t>(column), static_cast<int32_t>(row));
        // The lock is held already: the test of the point is made without it.
        if (!bounded || MapHexPointInside(point, width, height))
            neighbours.push_back(point);
    }
    // In a corner few are left: (0, 0) on a map 40 by 30 gives (1, 0) and (0, 1).
    return neighbours;
}

void tMetaMapHex::WriteSQLValues(std::ostream& stream, bool) const
{
    const tOptexLock lock(&fLock);
    nRecordForm::WriteBaseValues(*this, stream);
    // The values carry no names, so their order has to be that of the columns in kFieldNames.
    stream << nRecordForm::Number(fPosition.GetColumn()) << ", " << nRecordForm::Number(fPosition.GetRow()) << ", "
           << nRecordForm::Number(fPoliticalControl) << ", " << nRecordForm::Number(fTerrainType) << ", "
           << nRecordForm::Number(fPlanetType) << ", " << nRecordForm::Number(fStarbaseType) << ", "
           << nRecordForm::Number(fBaseEconomicPoints) << ", " << nRecordForm::Number(fCurrentEconomicPoints) << ", "
           << nRecordForm::Number(fBaseVictoryPoints) << ", " << nRecordForm::Number(fCurrentVictoryPoints) << ", "
           << nRecordForm::Real(fBaseSpeedPoints) << ", " << nRecordForm::Real(fCurrentSpeedPoints) << " )";
}

void tMetaMapHex::WriteSQLAssignments(std::ostream* stream, bool last) const
{
    const tOptexLock lock(&fLock);
    // Called before the null test, so the base part runs without a stream as well.
    tDatabaseObject::WriteSQLAssignments(stream, last);
    if (stream == nullptr)
        return;
    *stream << "X=" << nRecordForm::Number(fPosition.GetColumn()) << ", Y=" << nRecordForm::Number(fPosition.GetRow())
            << ", PoliticalControl=" << nRecordForm::Number(fPoliticalControl)
            << ", TerrainType=" << nRecordForm::Number(fTerrainType)
            << ", PlanetType=" << nRecordForm::Number(fPlanetType)
            << ", StarBaseType=" << nRecordForm::Number(fStarbaseType)
            << ", BaseEconomicPoints=" << nRecordForm::Number(fBaseEconomicPoints)
            << ", CurrentEconomicPoints=" << nRecordForm::Number(fCurrentEconomicPoints)
            << ", BaseVictoryPoints=" << nRecordForm::Number(fBaseVictoryPoints)
            << ", CurrentVictoryPoints=" << nRecordForm::Number(fCurrentVictoryPoints)
            << ", BaseSpeedPoints=" << nRecordForm::Real(fBaseSpeedPoints)
            << ", CurrentSpeedPoints=" << nRecordForm::Real(fCurrentSpeedPoints);
}

void tMetaMapHex::WriteBody(nDataStore::tOutput& output) const
{
    const tOptexLock lock(&fLock);
    tDatabaseObject::WriteBody(output);
    nDataStore::WriteStreamable(output, fPosition);
    // Eight words and two values of eight bytes, 48 bytes in all, which ReadBody takes in this
    // order for version 0 as well as version 1.
    output.WriteU32(fPoliticalControl)
        .WriteU32(fTerrainType)
        .WriteU32(fPlanetType)
        .WriteU32(fStarbaseType)
        .WriteU32(fBaseEconomicPoints)
        .WriteU32(fCurrentEconomicPoints)
        .WriteU32(fBaseVictoryPoints)
        .WriteU32(fCurrentVictoryPoints)
        .WriteU64(fBaseSpeedPoints)
        .WriteU64(fCurrentSpeedPoints);
}

void tMetaMapHex::ReadBody(nDataStore::tInput& input)
{
    const tOptexLock lock(&fLock);
    tDatabaseObject::ReadBody(input);
    const uint8_t version = nRecordForm::TakeReadVersion(*this, kVersion);
    if (version == 0) {
        // Read into locals first, so fPosition changes only once both words are in.
        int32_t column = 0;
        int32_t row = 0;
        input.BufferTransfer32(column).BufferTransfer32(row);
        fPosition.Set(column, row);
    } else if (version == 1) {
        nDataStore::ReadStreamable(input, fPosition);
    } else {
        nRecordForm::ReportUnknownVersion(*this, version);
        // Leaves before the values both known versions share, so the hex keeps its position, kinds
        // and points.
        return;
    }
    input.BufferTransfer32(fPoliticalControl)
        .BufferTransfer32(fTerrainType)
        .BufferTransfer32(fPlanetType)
        .BufferTransfer32(fStarbaseType)
        .BufferTransfer32(fBaseEconomicPoints)
        .BufferTransfer32(fCurrentEconomicPoints)
        .BufferTransfer32(fBaseVictoryPoints)
        .BufferTransfer32(fCurrentVictoryPoints)
        .ReadU64(fBaseSpeedPoints)
        .ReadU64(fCurrentSpeedPoints);
}
