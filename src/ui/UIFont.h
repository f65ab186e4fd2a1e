#pragma once
// The bitmap font a text widget asks for by an optional face name and a point size,
// and the current UI face that screens choose when they are entered. Main thread only.
#include <cstdint>

class tBitmapFont;

// The current face's buffer, terminator included.
constexpr uint32_t kUIFontFaceSize = 80;
constexpr int32_t kUIFontFaceCount = 8;
// Sizes outside this range have no sized font name.
constexpr int32_t kUIFontMinSize = 4;
constexpr int32_t kUIFontMaxSize = 48;

// The first font that loads of: the face itself and the face followed by the size (when
// one is given), the current face followed by the size, "Sans" followed by the size,
// "Sans8". Sized names only for sizes 4 to 48. Null only when "Sans8" cannot be loaded.
tBitmapFont* FindUIFont(const char* face, int32_t size);
// Gives back a font FindUIFont handed out (deleting it when that was its last
// reference) and clears the pointer.
void ReleaseUIFont(tBitmapFont*& font);
// Indexes 0 to 7 choose the face table's entry; any other index empties the face.
void SelectUIFont(int32_t index);
void ClearUIFontFace();
const char* GetUIFontFace();
