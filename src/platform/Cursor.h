#pragma once
// The window system's pointer drawn from the program's own image: a colour cursor of
// 32-bit pixels (0xAARRGGBB, alpha 0 transparent) with its hot spot, shown over every
// window of the program until reset. Main thread only; failures answer false and leave
// a text that CursorErrorText gives, per thread.
#include <cstdint>
#include <string>

namespace nPlatform {

class tColourCursor {
public:
    tColourCursor() = default;
    ~tColourCursor();
    tColourCursor(const tColourCursor&) = delete;
    tColourCursor& operator=(const tColourCursor&) = delete;

    // width × height pixels, rows top first, width pixels a row.
    bool Set(const uint32_t* pixels, int32_t width, int32_t height, int32_t hotX, int32_t hotY);
    // Back to the system's own pointer.
    void Reset();
    bool IsSet() const { return fCursor != nullptr; }
    // True while this cursor is the one the window system shows.
    bool IsCurrent() const;

private:
    void* fCursor = nullptr;
};

std::string CursorErrorText();

}  // namespace nPlatform
