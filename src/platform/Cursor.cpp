/*
 * Turns a program image into the SDL pointer and owns the resulting cursor through fCursor, which
 * is null while none is set. A new cursor is complete and current before the old one is freed, so
 * a failed Set leaves the previous pointer in place. The error text keeps the last failure of the
 * thread; a success does not clear it.
 */
#include "platform/Cursor.h"

#include "platform/SdlVideo.h"

#include <SDL2/SDL.h>
#include <vector>

namespace nPlatform {

namespace {

thread_local std::string tlCursorError;

bool CursorFail(const char* what)
{
    tlCursorError = std::string(what) + ": " + SDL_GetError();
    return false;
}

}  // namespace

std::string CursorErrorText()
{
    return tlCursorError;
}

tColourCursor::~tColourCursor()
{
    Reset();
}

bool tColourCursor::Set(const uint32_t* pixels, int32_t width, int32_t height, int32_t hotX, int32_t hotY)
{
    if (pixels == nullptr || width <= 0 || height <= 0) {
        tlCursorError = "no cursor image";
        return false;
    }
    if (!StartSdlVideo())
        return CursorFail("SDL video");
    // SDL reads the pixels while it makes the cursor; a copy keeps the caller's const.
    std::vector<uint32_t> copy(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    // The surface uses the memory of copy without owning it, so copy must outlive it; a row takes
    // width × 4 bytes.
    SDL_Surface* image =
        SDL_CreateRGBSurfaceWithFormatFrom(copy.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (image == nullptr)
        return CursorFail("SDL_CreateRGBSurfaceWithFormatFrom");
    // The hot spot is held inside the image: for 8 × 8 pixels, (100, -5) becomes (7, 0).
    const int x = hotX < 0 ? 0 : (hotX >= width ? width - 1 : hotX);
    const int y = hotY < 0 ? 0 : (hotY >= height ? height - 1 : hotY);
    SDL_Cursor* cursor = SDL_CreateColorCursor(image, x, y);
    SDL_FreeSurface(image);
    if (cursor == nullptr)
        return CursorFail("SDL_CreateColorCursor");
    SDL_SetCursor(cursor);
    if (fCursor != nullptr)
        SDL_FreeCursor(static_cast<SDL_Cursor*>(fCursor));
    fCursor = cursor;
    return true;
}

void tColourCursor::Reset()
{
    if (fCursor == nullptr)
        return;
    // The default pointer returns only if this cursor is showing; one that was set by other code
    // stays.
    if (SDL_GetCursor() == fCursor)
        SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(static_cast<SDL_Cursor*>(fCursor));
    fCursor = nullptr;
}

bool tColourCursor::IsCurrent() const
{
    return fCursor != nullptr && SDL_GetCursor() == fCursor;
}

}  // namespace nPlatform
