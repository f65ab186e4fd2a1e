/*
 * Builds each news item as an idiom with both languages filled in, appending the caller's text
 * unchanged to the English and the German sentence.
 */
#include "Meta/Servers/Ship/ShipServerTexts.h"

namespace {

// The constructor sets language 0 and SetText adds language 1, so the order of the arguments
// decides which reader sees which text.
tIdiom Both(const std::string& english, const std::string& german)
{
    tIdiom idiom(0, english);
    idiom.SetText(1, german);
    return idiom;
}

}  // namespace

tIdiom tShipServerTexts::ReceivedNewShip() const
{
    return Both("You have received a new ship!", "Sie haben ein neues Schiff erhalten!");
}

// German texts in Windows-1252.
tIdiom tShipServerTexts::NewShipAvailable(const std::string& text) const
{
    return Both("New ship available: " + text, "Neues Schiff verf\xFC"
                                               "gbar: " +
                                                   text);
}

tIdiom tShipServerTexts::NewFighterAvailable(const std::string& text) const
{
    return Both("New fighter available: " + text, "Neuer Kampfj\xE4ger verf\xFC"
                                                  "gbar: " +
                                                      text);
}
