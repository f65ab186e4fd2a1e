#include "Vantor/Base/Part/PartStartup.h"

#include "Vantor/Base/File/BasicFile.h"
#include "Vantor/Base/File/ErrInfo.h"
#include "Vantor/Base/FileInterface/File.h"
#include "Vantor/Base/Part/Part.h"

namespace {

bool gStopped = false;

// Room for start-up work ahead of the parts; nothing to do on this system.
bool BeforePartsStart()
{
    return true;
}

}  // namespace

bool StartEngineParts(std::string& failureText)
{
    try {
        tPart::mSelectAll();
        tPart::mStartAll();
        return true;
    } catch (const tPart::tPartBindingException&) {
        failureText += "Vantor bind part exception was thrown\n";
        failureText += "A needed part was probably not instantiated\n";
    } catch (const tPart::tPartStartupException&) {
        failureText += "Vantor part startup exception was thrown\n";
    }
    return false;
}

void StopEngineParts()
{
    tPart::mStopAll();
}

bool StartEngine(std::string& failureText)
{
    gStopped = false;
    if (!BeforePartsStart() || !StartEngineParts(failureText))
        return false;
    if (!InitCRTFileRoot(true)) {
        tErrInfo info;
        throw FormatLocatedMessage(info, __FILE__, __LINE__, "Could not initialize file system");
    }
    return true;
}

void StopEngine()
{
    if (gStopped)
        return;
    gStopped = true;
    // The sessions of the file layers end before the cookie part goes, so that it finds
    // every reference given back.
    ShutdownFileSearchPaths();
    ShutdownCRTFileRoot();
    StopEngineParts();
}
