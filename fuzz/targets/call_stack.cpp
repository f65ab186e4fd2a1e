// Call-stack bodies: the input is a body (u32 count, then each line as a string) as a
// peer sends it; the stack read is filtered, printed, appended to another and written.
#include "FuzzSupport.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Debug/CallStack.h"

#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nDataStore::tBuffer buffer;
    buffer.Append(data, static_cast<uint32_t>(size));
    tCallStack stack;
    try {
        nDataStore::tInput input(&buffer);
        stack.ReadBody(input);
    } catch (const std::exception& error) {
        nFuzz::Observe(error.what());
    }
    for (uint32_t i = 0; i < stack.GetLineCount(); ++i)
        nFuzz::Observe(stack.GetLine(i));

    tCallStack combined;
    combined.Append(stack);
    combined.Append(stack);
    nFuzz::Observe(combined.GetLineCount());
    tCallStack::AddIgnoredText("ignored");
    std::ostringstream printed;
    combined.Print(printed);
    std::string text = printed.str();
    nFuzz::Observe(text);
    tCallStack::FilterText(text);
    nFuzz::Observe(text);
    tCallStack::ResetIgnoredTexts();

    nDataStore::tBuffer written;
    {
        nDataStore::tOutput output(&written);
        stack.WriteBody(output);
    }
    tCallStack again;
    nDataStore::tInput input(&written);
    again.ReadBody(input);
    if (again.GetLineCount() != stack.GetLineCount())
        __builtin_trap();
    for (uint32_t i = 0; i < again.GetLineCount(); ++i)
        if (again.GetLine(i) != stack.GetLine(i))
            __builtin_trap();
    return 0;
}
