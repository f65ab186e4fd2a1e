#pragma once
// Test support for the map tools: a map's "Objects" as text, and a small classes file
// for layouts (two regions, two terrains with their costs, a planet and a base), as the
// layout tests and the map fuzz targets use them.
#include "Meta/Servers/Values/DataFactory.h"

#include <sstream>
#include <string>

namespace nMvmcTest {

inline std::string ObjectsText(const tDataFactory& map)
{
    std::ostringstream out;
    if (map.GetObjects() != nullptr)
        map.GetObjects()->Write(&out, "");
    return out.str();
}

inline constexpr const char* kLayoutClasses =
    "[Version]\r\nFileVersion=1\r\nData/type=\"text\"\r\n"
    "[Classes/Regions]\r\n0=\"Vehlani\"\r\n1=\"Neutral\"\r\n"
    "[Classes/Terrain]\r\n0=\"(none)\"\r\n1=\"Nebula 1\"\r\n"
    "[Classes/Planets]\r\n0=\"(none)\"\r\n1=\"Homeworld 1\"\r\n"
    "[Classes/Bases]\r\n0=\"(none)\"\r\n1=\"Starbase\"\r\n"
    "[Classes/Cell]\r\ntype=\"class\"\r\n"
    "[Classes/Cell/Economic]\r\ntype=\"int\"\r\n[Classes/Cell/Strength]\r\ntype=\"int\"\r\n"
    "[Classes/Cell/Impedence]\r\ntype=\"float\"\r\n[Classes/Cell/Region]\r\ntype=\"index\"\r\n"
    "[Classes/Cell/Terrain]\r\ntype=\"index\"\r\n[Classes/Cell/Planet]\r\ntype=\"index\"\r\n"
    "[Classes/Cell/Base]\r\ntype=\"index\"\r\n"
    "[Classes/Galaxy]\r\ntype=\"class\"\r\n[Classes/Galaxy/Width]\r\ntype=\"int\"\r\n"
    "[Classes/Galaxy/Height]\r\ntype=\"int\"\r\n"
    "[Classes/Galaxy/Cells]\r\ntype=\"Cell\"\r\nrange=\"array\"\r\n"
    "[Declare/Name]\r\ntype=\"string\"\r\n[Declare/Galaxy]\r\ntype=\"Galaxy\"\r\n"
    "[Legend/Region]\r\nV=\"Vehlani\"\r\n.=\"Neutral\"\r\n"
    "[Legend/Terrain]\r\n.=\"(none)\"\r\nN=\"Nebula 1\"\r\n"
    "[Legend/Impedance]\r\n.=1\r\nN=1.5\r\n"
    "[Legend/Planet]\r\n.=\"(none)\"\r\nH=\"Homeworld 1\"\r\n"
    "[Legend/Base]\r\n.=\"(none)\"\r\nS=\"Starbase\"\r\n";

}  // namespace nMvmcTest
