#pragma once
// The news sender: a one-way story to the news server (procedure 3). A colour of 0 is
// the category's and urgency's channel colour from the server settings (none, after
// its report, outside the tables); the story is stamped now.
#include "Meta/MetaDatabase/NewsStory.h"
#include "Meta/Servers/Values/Idiom.h"

#include <cstdint>
#include <string>

// The servers' usual stories: system (0) or player-specific (2), of medium urgency,
// kept 3, in the channel's colour.
namespace nNews {
inline constexpr uint8_t kSystemNews = 0;
inline constexpr uint8_t kPlayerNews = 2;
inline constexpr uint8_t kMediumUrgency = 3;
inline constexpr uint8_t kNewsPersistence = 3;
inline constexpr uint32_t kDefaultColour = 0;
}  // namespace nNews

void ReportNewsStory(const std::string& text, uint8_t category, uint8_t urgency, uint8_t persistence, uint32_t colour);
void ReportNewsStory(const tIdiom& text, uint8_t category, uint8_t urgency, uint8_t persistence, uint32_t colour);
void ReportNewsStory(const tNewsStory& story);
