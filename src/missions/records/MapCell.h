#pragma once
// One cell of a mission map, and the cell of a placed map object: a kind (0 empty), a
// value whose meaning depends on the kind, a third word and a name. Cells compare by
// kind and value only.
#include <cstdint>
#include <string>

struct tMapCell {
    tMapCell() = default;
    tMapCell(int32_t kind, int32_t value, int32_t thirdWord, std::string name)
        : fKind(kind),
          fValue(value),
          fThirdWord(thirdWord),
          fName(std::move(name))
    {
    }

    bool operator==(const tMapCell& other) const { return fKind == other.fKind && fValue == other.fValue; }
    bool operator!=(const tMapCell& other) const { return !(*this == other); }

    int32_t fKind = 0;
    int32_t fValue = -1;
    int32_t fThirdWord = 0;
    std::string fName;
};
