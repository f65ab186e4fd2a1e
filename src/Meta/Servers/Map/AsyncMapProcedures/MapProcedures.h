#pragma once
// The map server's procedures made so far and the ids they answer to.
#include "Meta/Servers/Values/HexPoint.h"
#include "Meta/Servers/Values/Idiom.h"
#include "switch/AsyncProcedure.h"

#include <cstdint>
#include <optional>

class tMapCtlrS;

namespace nAsyncMapProcedures {

using tMade = tRefPtr<nSwitch::tAsyncProcedure>;

inline constexpr int16_t kRandomNews = 27;

// Random stories: 21 kinds, of empire news, kept 4.
inline constexpr int32_t kRandomStoryKinds = 21;
inline constexpr uint8_t kRandomNewsCategory = 1;
inline constexpr uint8_t kRandomNewsPersistence = 4;

struct tRandomStory {
    tIdiom fStory;
    uint8_t fUrgency = 0;
};

// Story k (0 to 20; another gives none) about the empire's name and the sector.
std::optional<tRandomStory> BuildRandomStory(int32_t kind, const std::string& name, const tHexPoint& sector);
// The three draws of a random story (its kind, an empire of 0 to 7, then the sector's
// row and column) and the story; none, after the draws of kind and empire, on a map
// without hexes to name.
std::optional<tRandomStory> DrawRandomStory(tMapCtlrS& controller);

// 27: publishes one random story.
tMade MakeRandomNews(tMapCtlrS* controller);

}  // namespace nAsyncMapProcedures
