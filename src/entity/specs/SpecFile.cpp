/*
 * Loads a file into a string with a single read, sized beforehand from the file's length.
 */
#include "entity/specs/SpecFile.h"

#include "Vantor/Base/File/BasicFileCRT.h"

bool ReadSpecFile(const std::string& path, std::string& text)
{
    text.clear();
    tBasicFileCRTNamespace::tBasicFileCRT file;
    if (!file.mOpenRead(path.c_str()))
        return false;
    const uint32_t size = file.mSize();
    text.resize(size);
    // A partial table is dropped whole rather than handed on.
    if (size > 0 && file.mRead(text.data(), size) != size)
        text.clear();
    file.mClose();
    return true;
}
