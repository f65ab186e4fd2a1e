#pragma once
// Test support: the battle probe's lines read back, and the pixels of the battle's 3D
// view about the corners of the reticle's square the probe prints (its target's centre
// and R).
#include "app/testing/ProgramScreenPoints.h"
#include "platform/testing/ForeignWindowTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace nProgramTest {

// The last value of the probe's lines that begin with the prefix, as numbers (empty
// when there is none).
inline std::vector<long> LastNumbers(const std::string& output, const std::string& prefix)
{
    const size_t at = output.rfind("\n" + prefix);
    if (at == std::string::npos)
        return {};
    std::vector<long> numbers;
    const std::string line = output.substr(at + 1 + prefix.size(), output.find('\n', at + 1) - at - 1 - prefix.size());
    const std::regex number("-?[0-9]+");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), number); it != std::sregex_iterator(); ++it)
        numbers.push_back(std::stol(it->str()));
    return numbers;
}

// The pixels the predicate holds for within 0.4 R (4 at least) of the corners of the
// square about the centre (x, y) with sides 2 R, where they lie in the 3D view; -1 when
// no corner does.
inline int32_t ReticleCornerPixels(const nTesting::tScreenshot& shot, long x, long y, long r,
                                   const std::function<bool(uint32_t pixel)>& counted)
{
    const long reach = std::max(4L, r * 2 / 5);
    int32_t count = 0;
    bool seen = false;
    for (const long cx : {x - r, x + r})
        for (const long cy : {y - r, y + r}) {
            if (cx < kBattleViewLeft || cy < kBattleViewTop || cx >= shot.fWidth || cy >= shot.fHeight)
                continue;
            seen = true;
            for (long py = std::max(cy - reach, long{kBattleViewTop}); py < std::min(cy + reach, long{shot.fHeight});
                 ++py)
                for (long px = std::max(cx - reach, long{kBattleViewLeft});
                     px < std::min(cx + reach, long{shot.fWidth}); ++px)
                    count += counted(shot.At(static_cast<int32_t>(px), static_cast<int32_t>(py))) ? 1 : 0;
        }
    return seen ? count : -1;
}

// As above about the probe's last reticle line ("reticle ID X Y R"), when it is the
// target's; -1 when it is not.
inline int32_t ReticlePixels(const std::string& output, const nTesting::tScreenshot& shot, long target,
                             const std::function<bool(uint32_t pixel)>& counted)
{
    const std::vector<long> reticle = LastNumbers(output, "reticle ");
    if (reticle.size() != 4 || reticle[0] != target)
        return -1;
    return ReticleCornerPixels(shot, reticle[1], reticle[2], reticle[3], counted);
}

}  // namespace nProgramTest
