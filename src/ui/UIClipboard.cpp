/*
 * Passes text between the text fields' character buffers and the platform's clipboard.
 */
#include "ui/UIClipboard.h"

#include "platform/ClipboardText.h"

#include <cstring>
#include <string>

bool GetClipboardText(char* buffer, int32_t maximum)
{
    std::string text;
    // A negative maximum is turned away before the cast, which would make it a huge size.
    if (buffer == nullptr || maximum < 0 || !nPlatform::GetClipboardText(static_cast<size_t>(maximum), text))
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

void SetClipboardText(const char* text)
{
    if (text != nullptr)
        nPlatform::SetClipboardText(text);
}
