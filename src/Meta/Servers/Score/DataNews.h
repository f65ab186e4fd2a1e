#pragma once
// The score server's news texts, the same English text in languages 0 and 1.
#include "Meta/Servers/Values/HexPoint.h"
#include "Meta/Servers/Values/Idiom.h"

#include <cstdint>
#include <string>

class tDataNews {
public:
    // "<name> has been promoted to <rank> and has earned <bonus> bonus prestige points."
    tIdiom PromotionNews(const std::string& name, const std::string& rankName, int32_t bonus) const;
    // "<empire> has been placed a base in sector (<column>,<row>)."
    tIdiom BasePlacedNews(const std::string& empireName, const tHexPoint& hex) const;
    // "<empire> has lost a base in sector (<column>,<row>)."
    tIdiom BaseLostNews(const std::string& empireName, const tHexPoint& hex) const;
};
