#pragma once
// The abstract thread part: makes and ends the coroutines that run tClientThread objects.
#include "Vantor/Base/Part/Part.h"

#include <cstdint>

class tClientThread;

class tThreadPart : public tPart {
public:
    virtual void mCreateThread(tClientThread* client, int32_t stackBytes) = 0;
    virtual void mEndThread(tClientThread* client) = 0;
};
