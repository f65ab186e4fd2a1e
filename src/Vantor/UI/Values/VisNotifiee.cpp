/*
 * Works through temporary connect managers, which is enough because the registry behind them is
 * global.
 */
#include "Vantor/UI/Values/VisNotifiee.h"

#include "Vantor/UI/Values/ConnectManager.h"

tVisNotifiee::~tVisNotifiee()
{
    if (fName.mLength() != 0)
        tConnectManager().mDisconnect(this, fName);
}

bool tVisNotifiee::mConnectByName(const tString& name)
{
    fName = name;
    return tConnectManager().mConnect(this, fName);
}

bool tVisNotifiee::mReconnect()
{
    // Comes first, so a name that no longer resolves leaves the notifiee unattached instead of on
    // its old notifier.
    Detach();
    if (fName.mLength() == 0)
        return false;
    return tConnectManager().mConnect(this, fName);
}
