#pragma once
// The single-player campaign templates of a folder: every file whose name ends in
// ".mct" in any case, read as a settings file into its campaign description and listed
// by campaign name (then file name), whatever order the folder gives. A template that
// does not open, that has lines the reader skips or that names no campaign is left out
// with one log line. Folder names arrive in Windows form.
#include "Meta/MetaDatabase/CampaignInfo.h"

#include <string>
#include <vector>

namespace nCampaignScreens {

constexpr const char* kCampaignTemplateFolder = ".\\Assets\\Scripts\\Campaigns";

struct tCampaignTemplate {
    std::string fFileName;
    tCampaignInfo fInfo;
};

// Whether the file name ends in ".mct", in any case.
bool IsCampaignTemplateName(const std::string& name);
// False, with the reason, for a template that does not read.
bool ReadCampaignTemplate(const std::string& path, tCampaignInfo& out, std::string& problem);
std::vector<tCampaignTemplate> ListCampaignTemplates(const std::string& folder);

// The details texts of a template: its name and its description behind the sample
// fonts' markers.
std::string TemplateTitleText(const tCampaignInfo& campaign);
std::string TemplateDetailsText(const tCampaignInfo& campaign);

}  // namespace nCampaignScreens
