// Entry point of the game program.
#include <string>

#include "Vantor/Base/Part/PartStartup.h"
#include "platform/DebugOutput.h"

int main()
{
    std::string failure;
    int result = 0;
    try {
        if (!StartEngineParts(failure)) {
            nPlatform::DebuggerOutput(failure);
            result = 1;
        }
    } catch (...) {
        nPlatform::DebuggerOutput("Engine parts could not be started\n");
        result = 1;
    }
    try {
        StopEngineParts();
    } catch (...) {
        nPlatform::DebuggerOutput("Engine parts could not be stopped\n");
        result = 1;
    }
    return result;
}
