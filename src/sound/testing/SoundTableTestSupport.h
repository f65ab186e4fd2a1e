/*
 * Walks the table through its getters, first the totals, then the classes, then the sounds, and
 * writes one line for each, so a failed comparison points at the row that differs.
 */
#pragma once
// Test support: everything a sound table answers, as one text, so that two tables can
// be compared whole. Not used by the programs.
#include "sound/SoundTable.h"

#include <cstdint>
#include <string>

namespace nSndTest {

inline std::string TableSummary(ParseVQXSoundTable& table)
{
    std::string out = "rows " + std::to_string(table.GetRowCount()) + ", classes " +
                      std::to_string(table.GetClassCount()) + ", ids " + std::to_string(table.GetSoundCapacity()) +
                      "\n";
    // Class indexes run from 1 up to and including the count, while sound ids below run from 0 and
    // stop short of the capacity.
    for (int32_t index = 1; index <= table.GetClassCount(); ++index) {
        bool mayReplace = true;
        const int32_t limit = table.GetClassLimit(index, mayReplace);
        out += "class " + std::to_string(index) + ": " + std::to_string(limit) +
               (mayReplace ? " replace " : " never ") + std::to_string(table.GetClassColumn5(index)) + "\n";
    }
    for (int32_t id = 0; id < table.GetSoundCapacity(); ++id) {
        // Ids without a wave are gaps and get no line; they still count in the "ids" total.
        const char* wave = table.GetWaveName(id);
        if (wave == nullptr)
            continue;
        // The rate and volume are printed only when their getter returns true. The value received
        // in first is left out of the text.
        int32_t low = 0, high = 0, first = 0, volume = 0;
        const bool rate = table.GetRateRange(id, low, high);
        const bool loud = table.GetVolume(id, first, volume);
        out += "sound " + std::to_string(id) + ": " + wave + " " + table.GetKind(id) +
               (table.IsLooping(id) ? " loops" : "") + " c12 " + std::to_string(table.GetColumn12(id)) + " p " +
               std::to_string(table.GetPriority(id)) + " class " + std::to_string(table.GetClassIndex(id)) +
               (rate ? " rate " + std::to_string(low) + "-" + std::to_string(high) : std::string()) +
               (loud ? " volume " + std::to_string(volume) : std::string()) + "\n";
    }
    return out;
}

}  // namespace nSndTest
