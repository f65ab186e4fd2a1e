/*
 * Cuts a script text into timed pieces with one pass over a moving window. Each round takes the
 * text up to the earliest marker in the window, or else the rest, or else a cut at a space, and
 * moves the position past what it used. The delay is a running sum, so each piece's time counts
 * from the start of the text.
 */
#include "missions/TextPieceList.h"

#include <array>

namespace {

// The closing bracket belongs to the marker, so "[1]" does not match the start of "[10]".
const std::array<std::string_view, 11> kMarkers = {"[0]", "[1]", "[2]", "[3]", "[4]", "[5]",
                                                   "[6]", "[7]", "[8]", "[9]", "[10]"};

struct tMarkerAt {
    std::size_t fAt = std::string_view::npos;
    int32_t fNumber = -1;
};

// The marker that starts first in the window; at one place the lower number.
tMarkerAt FirstMarker(std::string_view window)
{
    tMarkerAt first;
    for (std::size_t m = 0; m < kMarkers.size(); ++m) {
        const std::size_t at = window.find(kMarkers[m]);
        // A marker that is not found gives npos, the largest value, and so cannot pass this test.
        if (at < first.fAt) {
            first.fAt = at;
            first.fNumber = static_cast<int32_t>(m);
        }
    }
    return first;
}

}  // namespace

void tTextPieceList::Split(std::string_view text)
{
    if (fCount != 0)
        return;
    // The added marker yields the empty first piece, even for an empty text.
    std::string s = "[0]";
    s += text;
    const std::string_view all(s);
    std::size_t p = 0;
    int32_t delay = 0;
    while (p < all.size() && fCount < kMaxPieces) {
        const std::string_view window = all.substr(p, kWindow);
        const tMarkerAt marker = FirstMarker(window);
        std::string_view piece;
        int32_t pause = 0;
        if (marker.fNumber >= 0) {
            piece = window.substr(0, marker.fAt);
            pause = marker.fNumber * 1000;
            p += marker.fAt + kMarkers[static_cast<std::size_t>(marker.fNumber)].size();
        } else if (p + window.size() >= all.size()) {
            // The rest of the text fits: one piece.
            piece = window;
            p += window.size();
        } else {
            const std::size_t space = window.rfind(' ');
            if (space == std::string_view::npos) {
                piece = window;
                p += window.size();
            } else {
                piece = window.substr(0, space);
                p += space + 1;
            }
        }
        // The delay is stored before this marker's pause is added: in "a[2]b", a gets 0 and b gets
        // 2000.
        fDelays[fCount] = delay;
        fTexts[fCount] = std::string(piece);
        ++fCount;
        delay += pause;
    }
}
