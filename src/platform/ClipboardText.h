#pragma once
// The system clipboard's text in the program's 8-bit text (Windows-1252; characters
// it cannot hold become '?'), over SDL's UTF-8 clipboard. A test may put its own
// clipboard in place. Main thread only.
#include <cstddef>
#include <string>

namespace nPlatform {

class tClipboardSource {
public:
    virtual ~tClipboardSource() = default;
    // The clipboard's text as UTF-8; false when it holds none.
    virtual bool GetText(std::string& utf8) = 0;
    virtual bool SetText(const std::string& utf8) = 0;
};

// Null puts the system clipboard back.
void SetClipboardSource(tClipboardSource* source);

// False when the clipboard holds no text or more than maxLength characters.
bool GetClipboardText(size_t maxLength, std::string& out);
// Replaces the clipboard's content by the text; false when the clipboard refuses it.
bool SetClipboardText(const std::string& text);

}  // namespace nPlatform
