#pragma once
// A race and a sector of the campaign map, streamed through the named-field stream as
// two 4-byte enumerations, "fRace" and "fSector".
#include <cstdint>

class tFieldStream;

enum class tRaceCode : int32_t {};
enum class tSectorCode : int32_t {};

struct tRaceSectorValue {
    tRaceCode fRace{};
    tSectorCode fSector{};

    void Serialize(tFieldStream& stream, uint32_t mode);
};
