#pragma once
// The news sender: a one-way story to the news server (procedure 3). A colour of 0 is
// the category's and urgency's channel colour from the server settings (none, after
// its report, outside the tables); the story is stamped now.
#include "Meta/MetaDatabase/NewsStory.h"
#include "Meta/Servers/Values/Idiom.h"

#include <cstdint>
#include <string>

void ReportNewsStory(const std::string& text, uint8_t category, uint8_t urgency, uint8_t persistence, uint32_t colour);
void ReportNewsStory(const tIdiom& text, uint8_t category, uint8_t urgency, uint8_t persistence, uint32_t colour);
void ReportNewsStory(const tNewsStory& story);
