/*
 * Keeps two replaceable callbacks in file-level variables and falls back to the current UI stage
 * or an empty path while none is set.
 */
#include "Vantor/UI/Glue/ShellNeighbours.h"

#include "Vantor/UI/Core/ObjBase.h"

#include <algorithm>
#include <cstring>

namespace {

tUIStageSource gStageSource = nullptr;
tDefaultCastPathSource gCastPathSource = nullptr;

}  // namespace

void SetUIStageSource(tUIStageSource source)
{
    gStageSource = source;
}
void SetDefaultCastPathSource(tDefaultCastPathSource source)
{
    gCastPathSource = source;
}

tStageBase* GetUIStage()
{
    return gStageSource != nullptr ? gStageSource() : GetCurrentUIStage();
}

void GetDefaultCastPath(char* buffer)
{
    buffer[0] = 0;
    if (gCastPathSource == nullptr)
        return;
    char path[kDefaultCastPathSize * 4] = {};
    gCastPathSource(path);
    // Searching only the first 80 characters caps the copy: a path of 100 is cut to 80 and the
    // terminator lands at buffer[80], so the caller needs 81 bytes.
    const char* end = std::find(path, path + kDefaultCastPathSize, '\0');
    const auto length = static_cast<size_t>(end - path);
    std::memcpy(buffer, path, length);
    buffer[length] = 0;
}
