/*
 * Shows a modal message box: both Windows-1252 texts become UTF-8, the kind picks buttons and
 * icon, the UI clock stands still around the blocking platform call, and the platform's answer is
 * mapped back to the UI's own numbers. The tString form narrows its texts and then goes through
 * the 8-bit form, so the mapping of kinds and answers exists only once.
 */
#include "Vantor/UI/Text/UIMessageBox.h"

#include "Vantor/Base/String/Cp1252.h"
#include "Vantor/UI/Core/UIClock.h"
#include "Vantor/UI/Text/MultiByte.h"
#include "platform/MessageBox.h"

#include <string>

namespace {

// The platform box takes UTF-8.
std::string Utf8OfCp1252(const char* text)
{
    std::string out;
    // A null text never enters the loop and gives an empty string.
    for (const char* p = text; p != nullptr && *p != 0; ++p) {
        const char32_t c = WidenCp1252(static_cast<unsigned char>(*p));
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes, six low bits in the second: 0xE9 gives 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Three bytes are enough, as Windows-1252 has no character above U+FFFF: the euro
            // sign, U+20AC, gives 0xE2 0x82 0xAC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

int32_t ShowMessageBox(const char* caption, const char* message, int32_t kind)
{
    nPlatform::tMessageBoxRequest request;
    request.fCaption = Utf8OfCp1252(caption);
    request.fText = Utf8OfCp1252(message);
    switch (kind) {
    case kUIBoxOkCancel:
        request.fButtons = nPlatform::tMessageButtons::kOkCancel;
        request.fIcon = nPlatform::tMessageIcon::kWarning;
        break;
    case kUIBoxYesNo:
        request.fButtons = nPlatform::tMessageButtons::kYesNo;
        request.fIcon = nPlatform::tMessageIcon::kQuestion;
        break;
    case kUIBoxYesNoCancel:
        request.fButtons = nPlatform::tMessageButtons::kYesNoCancel;
        request.fIcon = nPlatform::tMessageIcon::kQuestion;
        break;
    default:
        request.fButtons = nPlatform::tMessageButtons::kOk;
        request.fIcon = nPlatform::tMessageIcon::kWarning;
        break;
    }
    // Freeze and thaw must stay paired around the call; a return between them would leave the UI
    // clock stopped.
    FreezeUITime();
    const int32_t answer = nPlatform::ShowMessageBox(request);
    ThawUITime();
    switch (answer) {
    case nPlatform::kAnswerCancel:
        return kUIAnswerCancel;
    case nPlatform::kAnswerYes:
        return kUIAnswerYes;
    case nPlatform::kAnswerNo:
        return kUIAnswerNo;
    default:
        return kUIAnswerOk;
    }
}

int32_t ShowMessageBox(const tString& caption, const tString& message, int32_t kind)
{
    // StringToMultiByte's buffer is shared: each text gets its own copy first.
    const std::string captionText = StringToMultiByte(caption);
    const std::string messageText = StringToMultiByte(message);
    return ShowMessageBox(captionText.c_str(), messageText.c_str(), kind);
}
