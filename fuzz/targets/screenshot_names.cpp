// The screenshot numbering over a folder listing of any names (the bytes split at line
// breaks): the first number is above every number a matching name holds, and 0 without
// one.
#include "FuzzSupport.h"
#include "fx/Screenshot.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> names(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            names.emplace_back();
        else
            names.back().push_back(static_cast<char>(data[i]));
    }
    const int64_t first = FirstScreenshotNumber(names);
    nFuzz::Observe(static_cast<uint64_t>(first));
    if (first < 0 || first > 100000)
        std::abort();
    bool matched = false;
    for (const std::string& name : names) {
        std::string upper = name;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper.size() != 12 || upper.compare(0, 3, "SCR") != 0 || upper.compare(8, 4, ".BMP") != 0)
            continue;
        matched = true;
        int64_t number = 0;
        for (size_t i = 3; i < 8 && name[i] >= '0' && name[i] <= '9'; ++i)
            number = number * 10 + (name[i] - '0');
        if (first <= number)
            std::abort();
    }
    if (!matched && first != 0)
        std::abort();
    return 0;
}
