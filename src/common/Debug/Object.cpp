/*
 * Guards an object's integrity check against recursion: fInCheck is set around the call, so a
 * nested check of the same object returns true at once.
 */
#include "common/Debug/Object.h"

tObject::~tObject() = default;

bool tObject::CheckIntegrity()
{
    return true;
}

bool RunIntegrityCheck(tObject& object)
{
    if (object.fInCheck != 0)
        return true;
    object.fInCheck = 1;
    const bool result = object.CheckIntegrity();
    object.fInCheck = 0;
    return result;
}

tIntegrityCheck::tIntegrityCheck(tObject& object) : fObject(&object)
{
    RunIntegrityCheck(*fObject);
}

tIntegrityCheck::~tIntegrityCheck()
{
    RunIntegrityCheck(*fObject);
}
