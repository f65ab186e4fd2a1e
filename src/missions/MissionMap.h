#pragma once
// The battle's arena: a grid of 256 by 256 cells of which the map's height and width are
// in use, each holding at most one map object. Placing an object stores it and acts by
// its kind: the natural bodies are created as creation messages (id 9) to this machine's
// own queue under ids of the shared range below 1024, a ship (kind 20) on the host as a
// create-ship message (id 12) to all, team starts and named locations fill their tables.
// The map converts between grid points and world positions, answers whether a point is
// free for a new ship and finds the free point nearest to another.
//
// What comes from outside is bounded: an object outside the grid, a team start of a team
// outside 0 to 19 and a location outside 32 to 51 change no table (the cell inside the
// grid is still stored), a size of 257 or more, or below 0, is ignored, a world position too far for a
// 16-bit point gives no point (-1, -1), and the spiral of FindFreePointNear ends once it
// has covered the grid, answering (-1, -1). Main thread only.
#include "CORE/vxr3d/math/Vector3.h"
#include "missions/ScriptCommandHost.h"
#include "missions/records/MapCell.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class tEntityMgr;
class tMissionDescription;
class tNetMsgQueue;
class tShipSpecs;

// A grid point; (-1, -1) is no point. Packed: x in the low half, y in the high half.
struct tMapPoint {
    int16_t fX = -1;
    int16_t fY = -1;

    bool operator==(const tMapPoint& other) const = default;
    bool IsNone() const { return fX == -1 && fY == -1; }
    uint32_t Packed() const { return uint32_t(uint16_t(fX)) | (uint32_t(uint16_t(fY)) << 16); }
    static tMapPoint FromPacked(uint32_t packed) { return {int16_t(packed & 0xFFFF), int16_t(packed >> 16)}; }
};

// The map objects' kinds.
enum eMapObjectKind : int32_t {
    kMapEmpty = 0,
    kMapNebula = 1,
    kMapHypermass = 2,
    kMapFissure = 3,
    kMapNonCorporeal = 4,
    kMapPulsar = 5,
    kMapWormhole = 6,
    kMapSun = 7,
    kMapKeepOut = 8,
    kMapAsteroidField = 9,
    kMapDustCloud = 10,
    kMapWreck = 11,
    kMapTeamStart = 17,
    kMapLocation = 18,
    kMapOutside = 19,
    kMapShip = 20,
};

// The kinds of the body-creation message (id 9) that the map asks for.
enum eBodyKind : int32_t {
    kBodyWreck = 6,
    kBodySun = 7,
    kBodyHypermass = 8,
    kBodyUpperEdge = 9,
    kBodyLowerEdge = 10,
    kBodyDust = 11,
    kBodyWormhole = 14,
    kBodyFissure = 15,
    kBodyNonCorporeal = 16,
    kBodyPulsar = 17,
};

// What the map reaches of the game. The session binds it over the program's parts; a
// test over its own.
class tMissionMapWorld {
public:
    virtual ~tMissionMapWorld() = default;
    // The battle's entities: the ids of new bodies and the bodies near a point; null
    // while there are none (no body is created, every body test passes).
    virtual tEntityMgr* Entities() = 0;
    // The local player's queue takes the bodies (QueueMsgToPlayer with LocalPlayer), the
    // common queue the ships.
    virtual tNetMsgQueue& Queue() = 0;
    virtual bool IsHost() = 0;
    // The selected mission's description; null when none is selected.
    virtual const tMissionDescription* SelectedDescription() = 0;
    virtual bool NebulaOn() = 0;
    virtual void SetNebula(bool on) = 0;
    // The specification of the class and a ship name picked for it; false when the
    // class has no specification.
    virtual bool FindShipClass(const std::string& className, tShipSpecs& spec, std::string& shipName) = 0;
};

struct tMissionMapData {
    static constexpr int32_t kGrid = 256;
    static constexpr int32_t kTables = 20;

    int16_t fHeight = kGrid;
    int16_t fWidth = kGrid;
    int16_t fSunCount = 0;
    std::array<tVector3, kTables> fLocations{};
    std::array<tVector3, kTables> fTeamStarts{};
    std::array<int16_t, kTables> fLocationCounts{};
    std::array<int16_t, kTables> fTeamStartCounts{};
    // [x][y]
    std::array<std::array<tMapCell, kGrid>, kGrid> fCells;

    tMissionMapData();
};

// The last size any map was given (256 by 256 before any): the AI and the sensors read it.
int32_t PublishedMapWidth();
int32_t PublishedMapHeight();

class tMissionMap : public tScriptMap {
public:
    static constexpr float kFreeRadius = 500.0f;
    static constexpr int32_t kKeepOutReach = 3;

    explicit tMissionMap(tMissionMapWorld& world);
    ~tMissionMap() override;
    tMissionMap(const tMissionMap&) = delete;
    tMissionMap& operator=(const tMissionMap&) = delete;

    // Stores and publishes the size when both are 0 to 256; else nothing (a negative
    // size could not bound the grid).
    void SetSize(int32_t height, int32_t width);
    int32_t Height() const { return fData->fHeight; }
    int32_t Width() const { return fData->fWidth; }
    int32_t SunCount() const { return fData->fSunCount; }
    bool HasHypermass() const { return fHasHypermass; }
    const tMissionMapData& Data() const { return *fData; }

    // The cell, or the kind-19 cell outside the map.
    const tMapCell& GetCell(int32_t x, int32_t y) const;
    const tMapCell& CellAtPosition(const tVector3& world) const { return GetCell(FrameToPoint(world)); }
    const tMapCell& GetCell(tMapPoint point) const { return GetCell(point.fX, point.fY); }

    void PlaceObject(const tMapCell& object, int16_t x, int16_t y);
    // The first cell equal to the object, rows from 0 and x from 0 within a row.
    tMapPoint FindCell(const tMapCell& object) const;
    tVector3 GetLocation(int32_t index, bool& placed) const;
    tVector3 GetTeamStart(int32_t team, bool& placed) const;

    bool IsPointFree(int32_t x, int32_t y) const;
    tMapPoint FindFreePointNear(int16_t x, int16_t y) const;

    tVector3 PointToFrame(tMapPoint point) const;
    tMapPoint FrameToPoint(const tVector3& world) const;

    // The mission description's map of the name placed: its size, the two edge corners,
    // the nebula turned off and its objects in order. False when no description is
    // selected or none of its maps has the name.
    bool PlaceDescription(const std::string& mapName);
    // The bodies of an 8-bit image of 256 by 256 pixels: the two edge corners of the
    // bounding box of the pixels of value 1. False for any other image.
    bool ScanImage(const uint8_t* pixels, int32_t width, int32_t height, int32_t pitch, bool bottomUp);

    // Queues the body-creation message of the kind at the point to this machine.
    void CreateBody(int32_t kind, tMapPoint point);

    // tScriptMap
    bool FindCell(int32_t kind, int32_t value, int16_t& column, int16_t& row) override;
    tVector3 MapPointToFrame(int16_t column, int16_t row) override { return PointToFrame({column, row}); }
    void FrameToMapPoint(const tVector3& point, int16_t& column, int16_t& row) override;
    void PlaceObject(int32_t kind, int32_t value, int16_t column, int16_t row) override;
    tVector3 GetLocation(int32_t number) override;

private:
    bool Is256() const { return fData->fHeight == tMissionMapData::kGrid && fData->fWidth == tMissionMapData::kGrid; }
    bool NearBlockingBody(const tVector3& world) const;
    void CreateShip(const std::string& className, tMapPoint point);

    tMapCell fOutside{kMapOutside, 0, kMapOutside, ""};
    std::unique_ptr<tMissionMapData> fData;
    bool fHasHypermass = false;
    tMissionMapWorld& fWorld;
};
