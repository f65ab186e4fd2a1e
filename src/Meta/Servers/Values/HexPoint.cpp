/*
 * Answers geometry questions about one hex on an offset grid and streams the point as column, then
 * row. The range test and the neighbour list both take the parity of this point's column to decide
 * which rows of the side columns touch it, so a change to one needs the same change in the other.
 * Both widen to 64 bits before adding.
 */
#include "Meta/Servers/Values/HexPoint.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

#include <limits>

tHexPoint::~tHexPoint() = default;

bool tHexPoint::IsInside(int32_t width, int32_t height) const
{
    if (fColumn < 0 || fRow < 0)
        return false;
    // A size below 1 means no upper bound here: (500, 0) is inside a 0 by 0 map, while (-1, 0) is
    // not.
    if (width < 1 || height < 1)
        return true;
    return fColumn < width && fRow < height;
}

bool tHexPoint::IsWithinRange(const tHexPoint& other, int32_t width, int32_t height, int32_t range) const
{
    const int64_t column = fColumn;
    const int64_t row = fRow;
    const int64_t otherColumn = other.fColumn;
    const int64_t otherRow = other.fRow;
    bool within = otherColumn >= column - range && otherColumn <= column + range && otherRow >= row - range &&
                  otherRow <= row + range;
    if (other == *this)
        within = false;
    // Of the four corners, only the two on the side away from the parity shift are cut. With range
    // 1, centre (4, 4) loses (3, 5) and (5, 5), and centre (5, 4) loses (4, 3) and (6, 3).
    const bool cornerColumn = otherColumn == column - range || otherColumn == column + range;
    if (fColumn % 2 == 0) {
        if (cornerColumn && otherRow == row + range)
            within = false;
    } else if (cornerColumn && otherRow == row - range) {
        within = false;
    }
    // Unlike GetNeighbours, -1 is no wildcard here: with a width or height below 1 the answer is
    // false for every hex.
    if (other.fColumn < 0 || other.fRow < 0 || other.fColumn >= width || other.fRow >= height)
        within = false;
    return within;
}

void tHexPoint::GetNeighbours(std::vector<tHexPoint>& out, int32_t width, int32_t height) const
{
    const int64_t c = fColumn;
    const int64_t r = fRow;
    // Tested against 0 because -1 % 2 is -1 in C++, so negative odd columns still count as odd.
    // For (4, 5) k is -1 and the side columns give rows 4 and 5; for (3, 5) k is 0 and they give
    // rows 5 and 6.
    const int64_t k = (fColumn % 2 == 0) ? -1 : 0;
    const int64_t candidates[6][2] = {{c - 1, r + k},     {c, r - 1}, {c + 1, r + k},
                                      {c + 1, r + k + 1}, {c, r + 1}, {c - 1, r + k + 1}};
    const bool unbounded = width == -1 || height == -1;
    for (const auto& candidate : candidates) {
        const int64_t column = candidate[0];
        const int64_t row = candidate[1];
        if (column < std::numeric_limits<int32_t>::min() || column > std::numeric_limits<int32_t>::max() ||
            row < std::numeric_limits<int32_t>::min() || row > std::numeric_limits<int32_t>::max())
            continue;
        if (!unbounded && (column < 0 || column >= width || row < 0 || row >= height))
            continue;
        // Appends without clearing, so hexes already in out stay in front.
        out.emplace_back(static_cast<int32_t>(column), static_cast<int32_t>(row));
    }
}

void tHexPoint::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fColumn).WriteU32(fRow);
}

void tHexPoint::ReadBody(nDataStore::tInput& input)
{
    input.BufferTransfer32(fColumn).BufferTransfer32(fRow);
}
