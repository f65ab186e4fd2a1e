#pragma once
// The ship server's news texts in English (language 0) and German (language 1).
#include "Meta/Servers/Values/Idiom.h"

#include <string>

class tShipServerTexts {
public:
    tIdiom ReceivedNewShip() const;
    // "New ship available: " and the text.
    tIdiom NewShipAvailable(const std::string& text) const;
    // "New fighter available: " and the text.
    tIdiom NewFighterAvailable(const std::string& text) const;
};
