#pragma once
// A script text cut into timed pieces at the pause markers "[0]" to "[10]": the text
// before a marker is a piece, and the marker's number in seconds is added to the delay
// of the next one. The first piece is always empty with delay 0. A stretch longer than
// 500 characters without a marker is cut at its last space (the space is dropped) or,
// without one, after 500 characters; such a cut brings no pause. At most 62 pieces;
// the rest of the text is dropped.
#include <cstdint>
#include <string>
#include <string_view>

struct tTextPieceList {
    static constexpr int32_t kMaxPieces = 62;
    static constexpr std::size_t kWindow = 500;

    int32_t fCount = 0;
    int32_t fDelays[kMaxPieces] = {};  // milliseconds
    std::string fTexts[kMaxPieces];

    // Fills a new list (count 0) from the text; a list already filled stays as it is.
    void Split(std::string_view text);
};
