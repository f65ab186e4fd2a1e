/*
 * Keeps one process-wide pointer that is never null, so callers can draw without checking.
 */
#include "entity/binding/EntityPresentation.h"

namespace {

tEntityPresentation gEmptyPresentation;
tEntityPresentation* gPresentation = &gEmptyPresentation;

}  // namespace

tEntityPresentation& EntityPresentation()
{
    return *gPresentation;
}

void InstallEntityPresentation(tEntityPresentation* presentation)
{
    // Stores the pointer alone; the installer keeps ownership.
    gPresentation = presentation != nullptr ? presentation : &gEmptyPresentation;
}
