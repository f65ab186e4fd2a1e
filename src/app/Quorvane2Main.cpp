// Entry point of the game program.
//
// With the environment variable QV_PART_TRACE set, the program writes a trace of its
// engine parts to the debugger output: "part registered <n> <name>" for each part in
// registration order, then "part pass <n>" before each start pass and
// "part start <name>" / "part stop <name>" as the parts start and stop.
#include <cstdlib>
#include <string>

#include "Vantor/Base/File/ErrInfo.h"
#include "Vantor/Base/Part/PartStartup.h"
#include "app/EngineParts.h"
#include "platform/DebugOutput.h"

namespace {

tEngineParts gEngineParts;

int gPass = 0;

std::string NameOf(tPart* part)
{
    const char* name = gEngineParts.mNameOf(part);
    return name ? name : "(unknown)";
}

void TracePart(tPart::tEvent event, tPart* part)
{
    switch (event) {
    case tPart::tEvent::kPass:
        nPlatform::DebuggerOutput("part pass " + std::to_string(++gPass) + "\n");
        break;
    case tPart::tEvent::kStart:
        nPlatform::DebuggerOutput("part start " + NameOf(part) + "\n");
        break;
    case tPart::tEvent::kStop:
        nPlatform::DebuggerOutput("part stop " + NameOf(part) + "\n");
        break;
    }
}

void StartTrace()
{
    for (int32_t i = 0; i < tPart::mRegisteredCount(); ++i)
        nPlatform::DebuggerOutput("part registered " + std::to_string(i + 1) + " " +
                                  NameOf(tPart::mRegisteredPart(i)) + "\n");
    tPart::mSetObserver(TracePart);
}

}  // namespace

int main()
{
    if (std::getenv("QV_PART_TRACE"))
        StartTrace();

    int result = 0;
    try {
        std::string failure;
        if (!StartEngine(failure)) {
            nPlatform::DebuggerOutput(failure);
            result = 1;
        }
    } catch (const tErrInfo& info) {
        nPlatform::DebuggerOutput(std::string(info.fLocation) + info.fMessage + "\n");
        result = 1;
    } catch (...) {
        nPlatform::DebuggerOutput("Engine parts could not be started\n");
        result = 1;
    }
    try {
        StopEngine();
    } catch (...) {
        nPlatform::DebuggerOutput("Engine parts could not be stopped\n");
        result = 1;
    }
    return result;
}
