// Stand-ins for the ship's mine, bomb and boarding helpers until their own bodies
// land; each makes nothing.
#include "entity/EntityShip.h"

void tEntityShip::LayMine(const tVector3& position, int32_t mineID, int32_t type, int32_t beamFlag)
{
    (void)position, (void)mineID, (void)type, (void)beamFlag;
}

void tEntityShip::TransportBomb(int32_t type, int32_t mineID, const tVector3& position, int32_t value)
{
    (void)type, (void)mineID, (void)position, (void)value;
}

void tEntityShip::TransportMen(int32_t mode, int32_t targetID, int32_t index, int32_t secondID, int32_t flag)
{
    (void)mode, (void)targetID, (void)index, (void)secondID, (void)flag;
}
