#pragma once
// The command line of the campaign host:
//   campaign_server_host --data <tree> [--profile Multiplayer] --campaign <name>
//                        [--new "<template>"] [--password-file <file>]
// and the two forms it starts its own processes with, "--run-central" or "--run-server
// <ServerName>" before the same --data, --profile and --campaign. No secret is ever one
// of them: the password comes from its file.
#include <string>
#include <vector>

struct tHostArguments {
    std::string fData;
    std::string fProfile = "Multiplayer";
    std::string fCampaign;
    std::string fNewTemplate;
    std::string fPasswordFile;
    std::string fRunServer;
    bool fRunCentral = false;
    bool fHelp = false;

    // False with the reason for an unknown option, a missing value, a missing --data or
    // --campaign, a campaign name with a control character, or forms that do not go
    // together.
    static bool Parse(const std::vector<std::string>& arguments, tHostArguments& parsed, std::string& error);
    static const char* Usage();
    // The arguments every started process gets after its own.
    std::vector<std::string> ForProcesses() const;
};
