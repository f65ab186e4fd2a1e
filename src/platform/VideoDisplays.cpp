/*
 * Asks SDL about the connected displays, shows a message box with chosen buttons, and tells from a
 * renderer's name whether it draws in software. The first two start SDL video themselves and
 * return an empty list or -1 when that fails.
 */
#include "platform/VideoDisplays.h"

#include "platform/SdlVideo.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cctype>

namespace nPlatform {

std::vector<tVideoDisplay> ListVideoDisplays()
{
    std::vector<tVideoDisplay> displays;
    if (!StartSdlVideo())
        return displays;
    // On an error SDL gives a negative count, the loop does not run and the list stays empty.
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        tVideoDisplay display;
        display.fIndex = i;
        const char* name = SDL_GetDisplayName(i);
        // SDL may have no name for a display; the substitute counts from 1, so index 0 becomes
        // "Display 1".
        display.fName = name ? name : "Display " + std::to_string(i + 1);
        SDL_DisplayMode mode{};
        display.fHasDesktopMode = SDL_GetDesktopDisplayMode(i, &mode) == 0;
        display.fDesktopBits = display.fHasDesktopMode ? static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format)) : 0;
        // The usable area leaves out space the desktop reserves, such as panels. If the query
        // fails the display is still listed, with its position and size left as they were.
        if (SDL_Rect area{}; SDL_GetDisplayUsableBounds(i, &area) == 0) {
            display.fX = area.x;
            display.fY = area.y;
            display.fWidth = area.w;
            display.fHeight = area.h;
        }
        displays.push_back(display);
    }
    return displays;
}

int32_t ShowChoiceBox(const std::string& caption, const std::string& text, const std::vector<tChoiceButton>& buttons)
{
    if (buttons.empty() || !StartSdlVideo())
        return -1;
    std::vector<SDL_MessageBoxButtonData> data;
    data.reserve(buttons.size());
    // SDL gets pointers into the callers' strings, which stay alive until the box closes. Ids have
    // to be 0 or more, because a negative answer is taken as a closed box.
    for (const tChoiceButton& button : buttons)
        data.push_back({0, button.fId, button.fText.c_str()});
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        return -1;
    // SDL answers -1 for a box closed without a button.
    return pressed < 0 ? kChoiceClosed : pressed;
}

bool IsSoftwareRenderer(const std::string& renderer)
{
    std::string lower = renderer;
    // The marks are lower case, so the name is folded first: "Software Rasterizer" matches too.
    // Going through unsigned char matters, as tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* mark : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "software rasteriser"})
        if (lower.find(mark) != std::string::npos)
            return true;
    return false;
}

}  // namespace nPlatform
