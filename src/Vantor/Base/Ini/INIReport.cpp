#include "Vantor/Base/Ini/INIReport.h"

#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Debug/Say.h"
#include "platform/DebugOutput.h"

#include <string>

void ReportUnsavedINIFile(const char* name)
{
    // Made on first use, so that only a process that loses changes has the channel.
    static tSay channel("INI", tDebugPart::kDebugger);
    const char* shown = name ? name : "";
    if (tDebugPart::IsAvailable()) {
        channel.mPrintf("INI file %s: changes could not be saved\n", shown);
        return;
    }
    // No debug part runs (early start-up or late shutdown), where the channel would drop
    // the line: straight to the debugger.
    nPlatform::DebuggerOutput(std::string("INI file ") + shown + ": changes could not be saved\n");
}
