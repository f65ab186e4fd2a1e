#pragma once
// For the ship server's tests: table lines of a class or fighter by name and first
// year, and the names of the rows a schedule (or the relay) hands out as new.
#include "Meta/MetaDatabase/FighterSpecEntry.h"
#include "Meta/MetaDatabase/SpecEntry.h"
#include "Meta/MetaDatabase/testing/SpecTableLines.h"

#include <string>
#include <vector>

namespace nShipTest {

inline std::string Row(const std::string& name, const std::string& classType, int firstYear)
{
    return nSpecTableTest::ShipLine({{3, name}, {4, classType}, {7, std::to_string(firstYear)}});
}

inline std::string Fighter(const std::string& name, int firstYear)
{
    return "Vehlani\t" + name +
           "\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t1\t0\t0\t0\t0\t5\t0\t" +
           std::to_string(firstYear);
}

template <class tSource>
std::vector<std::string> NewShipNames(tSource& source)
{
    std::vector<tSpecEntry> rows;
    source.TakeNewShips(rows);
    std::vector<std::string> names;
    for (const tSpecEntry& row : rows)
        names.push_back(row.fClassName);
    return names;
}

template <class tSource>
std::vector<std::string> NewFighterNames(tSource& source)
{
    std::vector<tFighterSpecEntry> rows;
    source.TakeNewFighters(rows);
    std::vector<std::string> names;
    for (const tFighterSpecEntry& row : rows)
        names.push_back(row.fName);
    return names;
}

}  // namespace nShipTest
