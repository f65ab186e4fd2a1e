/*
 * A ship streams exactly what its physical base does, with no fields added.
 */
#include "entity/EntityShip.h"

void tEntityShip::Stream(tFieldStream& stream, uint32_t mode) { tPhysicalEntity::Stream(stream, mode); }
