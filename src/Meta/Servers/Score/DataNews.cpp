/*
 * Builds the score server's news sentences by joining names and numbers, then wraps the result in
 * an idiom under languages 0 and 1. The sentences about bases share one ending for the sector.
 */
#include "Meta/Servers/Score/DataNews.h"

namespace {

tIdiom InBothLanguages(const std::string& text)
{
    tIdiom idiom(0, text);
    idiom.SetText(1, text);
    return idiom;
}

// Brings its own leading space and full stop, so callers append it straight after their last word.
std::string Sector(const tHexPoint& hex)
{
    return " in sector (" + std::to_string(hex.GetColumn()) + "," + std::to_string(hex.GetRow()) + ").";
}

}  // namespace

tIdiom tDataNews::PromotionNews(const std::string& name, const std::string& rankName, int32_t bonus) const
{
    return InBothLanguages(name + " has been promoted to " + rankName + " and has earned " + std::to_string(bonus) +
                           " bonus prestige points.");
}

tIdiom tDataNews::BasePlacedNews(const std::string& empireName, const tHexPoint& hex) const
{
    return InBothLanguages(empireName + " has been placed a base" + Sector(hex));
}

tIdiom tDataNews::BaseLostNews(const std::string& empireName, const tHexPoint& hex) const
{
    return InBothLanguages(empireName + " has lost a base" + Sector(hex));
}
