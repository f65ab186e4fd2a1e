#pragma once
// For the tests of the campaign records: one case per record class, with a filled
// record, a fresh one to read into and the comparison of the record's own fields.
#include "Meta/MetaDatabase/MetaMapDesc.h"
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/Notify.h"
#include "Meta/MetaDatabase/Turn.h"
#include "common/Database/Database.h"
#include "common/Database/DatabaseObject.h"

#include <memory>
#include <ostream>
#include <string>

namespace nRecordTest {

struct tRecordCase {
    const char* fName;
    // A record with fields away from their defaults.
    std::unique_ptr<nDatabase::tDatabaseObject> (*fFilled)();
    std::unique_ptr<nDatabase::tDatabaseObject> (*fFresh)();
    // The own fields of two records of the class are equal.
    bool (*fSameFields)(const nDatabase::tDatabaseObject&, const nDatabase::tDatabaseObject&);
    // Adds a copy of the record to the database; answers the new id.
    uint32_t (*fCreateIn)(nDatabase::tDatabase&, const nDatabase::tDatabaseObject&);
};

inline void PrintTo(const tRecordCase& c, std::ostream* os)
{
    *os << c.fName;
}

inline std::string CaseName(const tRecordCase& c)
{
    return c.fName;
}

inline std::unique_ptr<nDatabase::tDatabaseObject> FilledMapDesc()
{
    return std::make_unique<tMetaMapDesc>(40, 30, true);
}

inline bool SameMapDesc(const nDatabase::tDatabaseObject& a, const nDatabase::tDatabaseObject& b)
{
    const auto& x = dynamic_cast<const tMetaMapDesc&>(a);
    const auto& y = dynamic_cast<const tMetaMapDesc&>(b);
    return x.GetWidth() == y.GetWidth() && x.GetHeight() == y.GetHeight() &&
           x.GetCorrectedBaseAIs() == y.GetCorrectedBaseAIs();
}

// Every field away from its default.
inline std::unique_ptr<nDatabase::tDatabaseObject> FilledMapHex()
{
    auto hex = std::make_unique<tMetaMapHex>();
    hex->SetPosition(tHexPoint(4, 5));
    hex->SetPoliticalControl(2);
    hex->SetTerrainType(64);
    hex->SetPlanetType(1);
    hex->SetStarbaseType(1);
    hex->SetBaseEconomicPoints(10);
    hex->SetCurrentEconomicPoints(9);
    hex->SetBaseVictoryPoints(5);
    hex->SetCurrentVictoryPoints(4);
    hex->SetBaseSpeedPoints(1.5);
    hex->SetCurrentSpeedPoints(2.25);
    return hex;
}

inline bool SameMapHexFields(const tMetaMapHex& x, const tMetaMapHex& y)
{
    return x.GetPosition() == y.GetPosition() && x.GetPoliticalControl() == y.GetPoliticalControl() &&
           x.GetTerrainType() == y.GetTerrainType() && x.GetPlanetType() == y.GetPlanetType() &&
           x.GetStarbaseType() == y.GetStarbaseType() && x.GetBaseEconomicPoints() == y.GetBaseEconomicPoints() &&
           x.GetCurrentEconomicPoints() == y.GetCurrentEconomicPoints() &&
           x.GetBaseVictoryPoints() == y.GetBaseVictoryPoints() &&
           x.GetCurrentVictoryPoints() == y.GetCurrentVictoryPoints() &&
           x.GetBaseSpeedPoints() == y.GetBaseSpeedPoints() && x.GetCurrentSpeedPoints() == y.GetCurrentSpeedPoints();
}

inline bool SameMapHex(const nDatabase::tDatabaseObject& a, const nDatabase::tDatabaseObject& b)
{
    return SameMapHexFields(dynamic_cast<const tMetaMapHex&>(a), dynamic_cast<const tMetaMapHex&>(b));
}

inline std::unique_ptr<nDatabase::tDatabaseObject> FilledTurn()
{
    auto turn = std::make_unique<tTurn>();
    turn->SetTurn(123456);
    return turn;
}

inline bool SameTurn(const nDatabase::tDatabaseObject& a, const nDatabase::tDatabaseObject& b)
{
    return dynamic_cast<const tTurn&>(a).GetTurn() == dynamic_cast<const tTurn&>(b).GetTurn();
}

inline std::unique_ptr<nDatabase::tDatabaseObject> FilledNotify()
{
    return std::make_unique<tNotify>(kNotifyNews, 255, 77, nSwitch::tUniqueName("", "it's a name"), 0x80000001u);
}

inline bool SameNotify(const nDatabase::tDatabaseObject& a, const nDatabase::tDatabaseObject& b)
{
    return dynamic_cast<const tNotify&>(a) == dynamic_cast<const tNotify&>(b);
}

template <class T>
std::unique_ptr<nDatabase::tDatabaseObject> Fresh()
{
    return std::make_unique<T>();
}

template <class T>
uint32_t CreateIn(nDatabase::tDatabase& database, const nDatabase::tDatabaseObject& record)
{
    T prototype = dynamic_cast<const T&>(record);
    database.Create(prototype);
    return prototype.GetID().Get();
}

inline const tRecordCase kMapDescCase{"MetaMapDesc", &FilledMapDesc, &Fresh<tMetaMapDesc>, &SameMapDesc,
                                      &CreateIn<tMetaMapDesc>};
inline const tRecordCase kMapHexCase{"MetaMapHex", &FilledMapHex, &Fresh<tMetaMapHex>, &SameMapHex,
                                     &CreateIn<tMetaMapHex>};
inline const tRecordCase kNotifyCase{"Notify", &FilledNotify, &Fresh<tNotify>, &SameNotify, &CreateIn<tNotify>};
inline const tRecordCase kTurnCase{"Turn", &FilledTurn, &Fresh<tTurn>, &SameTurn, &CreateIn<tTurn>};

}  // namespace nRecordTest
