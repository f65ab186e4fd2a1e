/*
 * Opens a campaign file and parses it into a section, then copies single texts out of that section
 * into the caller's fields.
 */
#include "Meta/MetaDatabase/CampaignTemplate.h"

#include <fstream>

namespace nCampaignTemplate {

bool ReadTemplateFile(const std::string& path, tGFSection* section, tGFReadReport* report)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // Stands in when the caller wants no report, since the section's reader is handed one either
    // way.
    tGFReadReport skipped;
    section->Read(&file, report != nullptr ? report : &skipped);
    return true;
}

void TakeTemplateText(tGFSection& section, const char* key, std::string* field)
{
    // Read into a local first, so the field changes only when the key was found.
    std::string text;
    if (section.GetEntryValue(key, &text))
        *field = text;
}

}  // namespace nCampaignTemplate
