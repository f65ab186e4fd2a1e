#pragma once
// A pool of the last 500 message lines with their colours, oldest first: the news and
// the chat the campaign panels and the network session fill. A text wider than the box
// that shows it is wrapped into lines that fit: at the last space that fits (the next
// line begins with that space), else at the first character that no longer fits. No
// line of a wrapped text is empty and no part of it is lost. Main thread only.
#include "Vantor/Base/String/String.h"

#include <array>
#include <cstdint>
#include <vector>

class tBitmapFont;

class tMessagePool {
public:
    static constexpr int32_t kMaxLines = 500;

    struct tLine {
        tString fText;
        uint32_t fColour = 0;
    };

    // The measuring box: its width and font. A null font stands for a box that is not on
    // the stage: texts are then stored whole.
    struct tMeasure {
        int32_t fWidth = 0;
        tBitmapFont* fFont = nullptr;
    };

    tMessagePool() = default;

    // No lines; every text empty, every colour 0; changed.
    void Reset();
    void AddLine(const tString& text, uint32_t colour, const tMeasure& box);
    // The line at position i from the oldest, wrapped at 500; an empty line outside 0..499.
    const tLine& GetLine(int32_t index) const;
    int32_t GetCount() const { return fCount; }
    // True once after each change.
    bool TakeChangedFlag();

private:
    // Where text (count characters, its prefixes' widths in prefix) breaks in the box: -1 to
    // keep it whole (no font, a box of no width, a text narrower than the box, or one whose
    // break would be its end), else 1 up to count - 1.
    static int32_t FindBreak(const char16_t* text, const int32_t* prefix, int32_t count, int32_t newlineWidth,
                             const tMeasure& box);
    void Store(const char16_t* text, int32_t count, uint32_t colour);

    std::array<tLine, kMaxLines> fLines{};
    int32_t fFirst = 0;
    int32_t fNext = 0;
    int32_t fCount = 0;
    bool fChanged = true;
    // The widths of the prefixes of the text being added, kept for its storage.
    std::vector<int32_t> fPrefix;
};

// The process's news and chat pools.
tMessagePool& NewsPool();
tMessagePool& ChatPool();
// Both pools emptied, as at start-up.
void ResetMessagePools();
