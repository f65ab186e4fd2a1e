#pragma once
// The viewer's three large mouse cursors (arrow, hour glass, no entry), sprites made
// from bitmaps for the pixel format of the surface they are drawn on, so they are made
// again whenever that surface may have changed (after every resize). Drawn only while
// the show count is at least 1. A bitmap that cannot be read or a sprite that cannot be
// made leaves the set unloaded, never half loaded. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

class tGLSprite;
class tGLSurface;

class tLargeCursorSet {
public:
    static constexpr int32_t kCount = 3;
    struct tCursorFile {
        const char* fName;
        int32_t fHotX;
        int32_t fHotY;
    };
    static constexpr std::array<tCursorFile, kCount> kFiles{{
        {"assets/bitmaps/mouse/ArrowLarge.bmp", 0, 1},
        {"assets/bitmaps/mouse/HourGlassLarge.bmp", 16, 16},
        {"assets/bitmaps/mouse/NoLarge.bmp", 15, 16},
    }};

    // The bitmap names are taken beneath folder (empty: the file system's root, the
    // program's folder; ending in '/' otherwise).
    explicit tLargeCursorSet(std::string folder = "");
    ~tLargeCursorSet();
    tLargeCursorSet(const tLargeCursorSet&) = delete;
    tLargeCursorSet& operator=(const tLargeCursorSet&) = delete;

    // The three sprites for surface's pixel format; false (all released) on any failure.
    bool mLoad(tGLSurface* surface);
    void mRelease();
    // false unless loaded and 0 <= index < 3.
    bool mSelect(int32_t index);
    // Adds 1 (up) or -1 to the show count when loaded; answers the count.
    int32_t mStep(bool up);
    // The current cursor with its hot spot at (x, y); false unless loaded and shown.
    bool mDraw(tGLSurface* surface, int32_t x, int32_t y);

    bool mIsLoaded() const { return fLoaded != 0; }
    int32_t mShowCount() const { return fShowCount; }
    int32_t mCurrent() const { return fCurrent; }
    // The sprite of a cursor, or null when not loaded.
    const tGLSprite* mSprite(int32_t index) const;

private:
    std::string fFolder;
    std::array<std::unique_ptr<tGLSprite>, kCount> fSprites;
    int32_t fShowCount = 0;
    int32_t fLoaded = 0;
    int32_t fCurrent = 0;
};
