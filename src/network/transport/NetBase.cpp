/*
 * Supplies default bodies for three transport operations, which ignore their arguments and report
 * success.
 */
#include "network/transport/NetBase.h"

uint32_t tNetBase::mGetClockState(uint32_t&, uint32_t&)
{
    return kNetOk;
}

uint32_t tNetBase::mSetSessionType(const iString&, uint32_t)
{
    return kNetOk;
}

uint32_t tNetBase::mReserved(uint32_t, uint32_t, uint32_t, uint32_t)
{
    return kNetOk;
}
