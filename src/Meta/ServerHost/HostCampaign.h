#pragma once
// The campaign a host runs, in the database folder of its profile ("Database/FileDB/
// Path"), kept as the automatic save the database server opens. Before any process
// starts.
#include <string>

namespace nHostCampaign {

// With a template's name: makes the campaign's database from the campaign template of
// that name (its "Name") in the folder "Assets/Paths/Campaigns", named campaign, with the
// server password (when not empty) kept as its salted hash, and saves it; a save that
// is there already is never replaced. Without: the saved campaign must be there, under
// that name. False with the reason.
bool Prepare(const std::string& templateName, const std::string& campaign, const std::string& password,
             std::string& reason);

}  // namespace nHostCampaign
