#pragma once
// The specgen targets' first step: the ship and fighter tables of one block text, or
// none when specgen refuses it; a refusal must name the text's file and a line.
#include "FuzzSupport.h"
#include "tools/common/ToolSupport.h"
#include "tools/specgen/SpecGen.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace nFuzz {

inline std::optional<nSpecgen::tTables> GenerateBlocks(const std::string& text)
{
    try {
        return nSpecgen::Generate({{"blocks.txt", text}});
    } catch (const nTools::tToolError& refusal) {
        const std::string reason = refusal.what();
        if (reason.rfind("blocks.txt:", 0) != 0)
            std::abort();
        Observe(reason);
        return std::nullopt;
    }
}

}  // namespace nFuzz
