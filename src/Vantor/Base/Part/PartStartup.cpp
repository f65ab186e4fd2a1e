#include "Vantor/Base/Part/PartStartup.h"

#include "Vantor/Base/Part/Part.h"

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
