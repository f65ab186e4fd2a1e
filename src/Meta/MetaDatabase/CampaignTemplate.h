#pragma once
// Campaign templates: settings sections (the .gf format) read from a campaign file.
// The campaign information record and the campaign name lookup take the template's
// texts through TakeTemplateText, so both read a key alike.
#include "common/DataStore/GenericFile.h"

#include <string>

namespace nCampaignTemplate {

inline constexpr const char* kNameKey = "Name";

// Parses the file (byte mode) into the section; false when it does not open. The lines
// the reader skipped go to the report when one is given.
bool ReadTemplateFile(const std::string& path, tGFSection* section, tGFReadReport* report = nullptr);
// The entry's text into the field; a missing key leaves the field as it was.
void TakeTemplateText(tGFSection& section, const char* key, std::string* field);

}  // namespace nCampaignTemplate
