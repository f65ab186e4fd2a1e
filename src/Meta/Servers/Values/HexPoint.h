#pragma once
// The one hex coordinate of the campaign: column and row, signed 32-bit, (-1, -1) for
// no location. Columns are offset by half a hex: an even column touches the rows r - 1
// and r of its neighbouring columns, an odd column the rows r and r + 1. Range and
// neighbour arithmetic is done in 64 bits, so no coordinate overflows. Body: column,
// row, each a little-endian i32.
#include "common/DataStore/Streamable.h"

#include <cstdint>
#include <vector>

class tHexPoint : public nDataStore::tStreamable {
    QV_CLASS_KEY(tHexPoint, ".?AVtHexPoint@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr uint32_t kBodySize = 8;

    tHexPoint() : tStreamable(kVersion) {}
    tHexPoint(int32_t column, int32_t row) : tStreamable(kVersion), fColumn(column), fRow(row) {}
    tHexPoint(const tHexPoint& other) = default;
    tHexPoint& operator=(const tHexPoint& other) = default;
    ~tHexPoint() override;

    bool operator==(const tHexPoint& other) const { return fColumn == other.fColumn && fRow == other.fRow; }
    bool operator!=(const tHexPoint& other) const { return !(*this == other); }

    int32_t GetColumn() const { return fColumn; }
    int32_t GetRow() const { return fRow; }
    bool SetColumn(int32_t column)
    {
        fColumn = column;
        return true;
    }
    bool SetRow(int32_t row)
    {
        fRow = row;
        return true;
    }
    bool Set(int32_t column, int32_t row)
    {
        fColumn = column;
        fRow = row;
        return true;
    }

    // False for a negative column or row; with a width or height below 1 that is the
    // whole test, else the point must also lie below width and height.
    bool IsInside(int32_t width, int32_t height) const;
    // Whether other is one of the hexes within range of this centre on a map of that
    // size: the square of the range with two corners cut by the centre's column
    // parity, the centre itself excluded, other on the map.
    bool IsWithinRange(const tHexPoint& other, int32_t width, int32_t height, int32_t range) const;
    // The six neighbours in the order upper-left, up, upper-right, lower-right, down,
    // lower-left; only those on the map, or all six when width or height is -1.
    // A neighbour whose coordinate would leave 32 bits is never on a map and is left
    // out even then.
    void GetNeighbours(std::vector<tHexPoint>& out, int32_t width, int32_t height) const;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    int32_t fColumn = -1;
    int32_t fRow = -1;
};
