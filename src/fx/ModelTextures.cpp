/*
 * Turns a texture name from a model file into a texture handle: the name is checked, joined to the
 * model's folder and tried under two extensions until the texture manager gives a handle other
 * than 0. LoadModelTexture makes the plain-name check itself, while FolderOf and
 * IsMarkerTextureName are left for the caller to apply.
 */
#include "fx/ModelTextures.h"

#include "fx/VQXTexMgr.h"
#include "platform/TextCase.h"

namespace nModelTextures {
namespace {

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = nPlatform::LowerAscii(c);
    return lower;
}

std::string_view FilePart(std::string_view path)
{
    // A '\' counts just when there is no '/': "a/b\c" gives "b\c".
    size_t cut = path.rfind('/');
    if (cut == std::string_view::npos)
        cut = path.rfind('\\');
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::string FolderOf(std::string_view modelName)
{
    const size_t cut = modelName.rfind('/');
    return cut == std::string_view::npos ? std::string() : std::string(modelName.substr(0, cut + 1));
}

bool IsMarkerTextureName(std::string_view name)
{
    const std::string lower = Lower(name);
    return lower.find("hardpoint") != std::string::npos || lower.find("pivot") != std::string::npos ||
           lower.find("vqxlod") != std::string::npos;
}

bool IsPlainTextureName(std::string_view name)
{
    return !name.empty() && name.find_first_of("/\\:") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

uint32_t LoadModelTexture(std::string_view name, std::string_view folder)
{
    if (!IsPlainTextureName(name))
        return 0;
    for (const char* extension : {"bmp", "pcx"}) {
        std::string file(folder);
        file.append(name).append(".").append(extension);
        // Judged on the joined path; with a folder from FolderOf, empty or ending in '/', the
        // prefix tested is the name's own.
        const uint8_t flag = FilePart(file).starts_with("xxx_") ? 1 : 0;
        if (const uint32_t handle = gVQXTexMgr->mLoad(file.c_str(), 1, flag, 0))
            return handle;
    }
    return 0;
}

}  // namespace nModelTextures
