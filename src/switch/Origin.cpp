/*
 * Puts an origin into words for log lines; a kind outside the three named ones prints as a number,
 * int() keeping it from printing as a character.
 */
#include "switch/Origin.h"

namespace nSwitch {

std::ostream& operator<<(std::ostream& out, const tOrigin& origin)
{
    switch (origin.fKind) {
    case tOrigin::kLocal:
        return out << "local";
    case tOrigin::kServer:
        return out << "server on link " << origin.fLinkSwitchID;
    case tOrigin::kClient:
        return out << "client \"" << origin.fAccount << "\" on link " << origin.fLinkSwitchID;
    }
    return out << "origin " << int(origin.fKind);
}

}  // namespace nSwitch
