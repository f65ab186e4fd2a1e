/*
 * The channel is built on first use and shared afterwards.
 */
#include "Vantor/UI/Core/UITrace.h"

#include "Vantor/Base/Debug/Say.h"

tSay& UITrace()
{
    static tSay say("UI", 2);
    return say;
}
