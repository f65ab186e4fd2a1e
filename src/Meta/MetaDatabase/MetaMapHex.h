#pragma once
// One hex of the campaign map: its position, the empire in political control (11 by
// default), terrain, planet and starbase kinds, and economic, victory and speed points
// each as the map gave them (Base) and as they are now (Current). The fields have a
// recursive lock of their own, taken by every accessor but SetPosition, by the stream
// and SQL-like operations and by the neighbour computation; copying takes none.
//
// Made with defaults requested, the points start from the first values of the server
// settings' "HexValues/Economy", "HexValues/Victory" and "HexValues/Speed" (0 for an
// empty list), read once per process (again only after ResetHexDefaults).
//
// Current version 1: the position as a nested hex point, eight u32 and two doubles.
// Version 0 holds the position as two plain u32 words; another version reads nothing
// after the base part. Table "MapHex".
#include "Meta/Servers/Values/HexPoint.h"
#include "common/Database/DatabaseObject.h"
#include "common/Thread/Optex.h"

#include <cstdint>
#include <ostream>
#include <vector>

class tMetaMapHex : public nDatabase::tDatabaseObject {
    QV_CLASS_KEY(tMetaMapHex, ".?AVtMetaMapHex@@")

public:
    // The hex's fields under one taking of its lock, held for as long as the view lives:
    // a procedure that reads or writes several fields takes the lock once. A hex's lock
    // is the innermost, as with every accessor; a view of a const hex reads only.
    template <class tHex>
    class tFields {
    public:
        explicit tFields(tHex& hex) : fHex(hex), fGuard(&hex.fLock) {}
        tFields(const tFields&) = delete;
        tFields& operator=(const tFields&) = delete;

        auto& PoliticalControl() const { return fHex.fPoliticalControl; }
        auto& PlanetType() const { return fHex.fPlanetType; }
        auto& StarbaseType() const { return fHex.fStarbaseType; }
        auto& BaseEconomicPoints() const { return fHex.fBaseEconomicPoints; }
        auto& CurrentEconomicPoints() const { return fHex.fCurrentEconomicPoints; }
        auto& BaseVictoryPoints() const { return fHex.fBaseVictoryPoints; }
        auto& CurrentVictoryPoints() const { return fHex.fCurrentVictoryPoints; }
        auto& Position() const { return fHex.fPosition; }

    private:
        tHex& fHex;
        const tOptexLock fGuard;
    };
    tFields<tMetaMapHex> Lock() { return tFields<tMetaMapHex>(*this); }
    tFields<const tMetaMapHex> Lock() const { return tFields<const tMetaMapHex>(*this); }

    static constexpr uint8_t kVersion = 1;
    static constexpr uint32_t kCopySpinCount = 4000;
    static constexpr uint32_t kNoControl = 11;
    static constexpr uint32_t kUnbounded = 0xFFFFFFFFu;
    static constexpr const char* kTableName = "MapHex";
    static constexpr const char* kFieldNames =
        " ( ID, Locked, LockID, X, Y, PoliticalControl, TerrainType, PlanetType, StarbaseType, BaseEconomicPoints, "
        "CurrentEconomicPoints, BaseVictoryPoints, CurrentVictoryPoints, BaseSpeedPoints, CurrentSpeedPoints ) ";

    explicit tMetaMapHex(bool settingsDefaults = false);
    tMetaMapHex(const tMetaMapHex& other);
    tMetaMapHex& operator=(const tMetaMapHex& other);
    ~tMetaMapHex() override;

    // Forgets the "HexValues" defaults read so far.
    static void ResetHexDefaults();

    int32_t GetX() const;
    int32_t GetY() const;
    void SetX(int32_t x);
    void SetY(int32_t y);
    tHexPoint GetPosition() const;
    void SetPosition(const tHexPoint& position) { fPosition = position; }
    uint32_t GetPoliticalControl() const;
    void SetPoliticalControl(uint32_t value);
    uint32_t GetTerrainType() const;
    void SetTerrainType(uint32_t value);
    uint32_t GetPlanetType() const;
    void SetPlanetType(uint32_t value);
    uint32_t GetStarbaseType() const;
    void SetStarbaseType(uint32_t value);
    uint32_t GetBaseEconomicPoints() const;
    void SetBaseEconomicPoints(uint32_t value);
    uint32_t GetCurrentEconomicPoints() const;
    void SetCurrentEconomicPoints(uint32_t value);
    uint32_t GetBaseVictoryPoints() const;
    void SetBaseVictoryPoints(uint32_t value);
    uint32_t GetCurrentVictoryPoints() const;
    void SetCurrentVictoryPoints(uint32_t value);
    double GetBaseSpeedPoints() const;
    void SetBaseSpeedPoints(double value);
    double GetCurrentSpeedPoints() const;
    void SetCurrentSpeedPoints(double value);
    uint32_t GetSpinCount() const { return fLock.GetSpinCount(); }

    // x >= 0 and y >= 0 as signed, below width and height as unsigned.
    bool IsInside(const tHexPoint& point, uint32_t width, uint32_t height) const;
    // The six neighbours from the upper left round, those inside the map only unless
    // width or height is kUnbounded; computed in 64 bits, a neighbour beyond 32 bits
    // is left out.
    std::vector<tHexPoint> GetNeighbours(uint32_t width, uint32_t height) const;

    // The base's values, then X, Y and the ten values and " )", whatever last.
    void WriteSQLValues(std::ostream& stream, bool last) const override;
    // "X=x, Y=y, PoliticalControl=..., StarBaseType=..., ... CurrentSpeedPoints=s".
    void WriteSQLAssignments(std::ostream* stream, bool last) const override;
    const char* GetSQLTableName() const override { return kTableName; }
    const char* GetSQLFieldNames() const override { return kFieldNames; }

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    struct tCopyTag {};
    explicit tMetaMapHex(tCopyTag);

    uint32_t fPoliticalControl = kNoControl;
    uint32_t fTerrainType = 0;
    uint32_t fPlanetType = 0;
    uint32_t fStarbaseType = 0;
    uint32_t fBaseEconomicPoints = 0;
    uint32_t fCurrentEconomicPoints = 0;
    uint32_t fBaseVictoryPoints = 0;
    uint32_t fCurrentVictoryPoints = 0;
    double fBaseSpeedPoints = 0.0;
    double fCurrentSpeedPoints = 0.0;
    tHexPoint fPosition{0, 0};
    mutable tOptex fLock;
};
