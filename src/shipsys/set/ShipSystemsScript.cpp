// The full set's door for the script managers' messages.
#include "shipsys/set/ShipSystemsExt.h"

bool tShipSystemsExt::OfferToSystemManager(const tNetMsg_Header& header, std::span<const uint8_t> data)
{
    return fSystemManager.HandleMessage(header, data);
}

bool tShipSystemsExt::OfferToStoresManager(const tNetMsg_Header& header, std::span<const uint8_t> data)
{
    return fStoresManager.HandleMessage(header, data);
}
