#include "shipsys/RepairableShipSystem.h"
