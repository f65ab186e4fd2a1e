/*
 * Turns a face name and a size into a loaded font by trying names in order until one loads. The
 * face buffer is shared by the whole process: SelectUIFont and ClearUIFontFace write it and
 * FindUIFont reads it, so a new face affects later lookups, not fonts already handed out.
 */
#include "ui/UIFont.h"

#include "Vantor/UI/Text/BitmapFont.h"

#include <cstdio>
#include <cstring>

namespace {

char gFace[kUIFontFaceSize] = {};

constexpr const char* kFaces[kUIFontFaceCount] = {"sans", "sans", "sans", "sans", "sans", "sans", "sans", "sans"};

bool HasSizedName(int32_t size)
{
    return size >= kUIFontMinSize && size <= kUIFontMaxSize;
}

tBitmapFont* LoadSized(const char* face, int32_t size)
{
    // The face is at most the buffer's 79 characters; the size at most two digits.
    char name[kUIFontFaceSize + 16];
    std::snprintf(name, sizeof name, "%s%d", face, static_cast<int>(size));
    return tBitmapFont::Load(name);
}

}  // namespace

void ReleaseUIFont(tBitmapFont*& font)
{
    if (font != nullptr && font->mRelease())
        delete font;
    // Cleared even when other references remain, so the same variable cannot give its reference
    // back twice.
    font = nullptr;
}

tBitmapFont* FindUIFont(const char* face, int32_t size)
{
    const bool sized = HasSizedName(size);
    tBitmapFont* font = nullptr;
    if (face != nullptr) {
        font = tBitmapFont::Load(face);
        if (font == nullptr && sized)
            font = LoadSized(face, size);
    }
    // With an empty current face the name is the digits alone, such as "12" for size 12.
    if (font == nullptr && sized)
        font = LoadSized(gFace, size);
    if (font == nullptr && sized)
        font = LoadSized("Sans", size);
    if (font == nullptr)
        font = tBitmapFont::Load("Sans8");
    return font;
}

void SelectUIFont(int32_t index)
{
    if (index < 0 || index >= kUIFontFaceCount) {
        ClearUIFontFace();
        return;
    }
    std::snprintf(gFace, sizeof gFace, "%s", kFaces[index]);
}

void ClearUIFontFace()
{
    gFace[0] = '\0';
}

const char* GetUIFontFace()
{
    return gFace;
}
