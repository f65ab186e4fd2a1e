/*
 * Turns the argument list of the campaign host into a tHostArguments, or into one line of reason.
 * Parse first walks the options, then checks the values against each other, and hands the result
 * out only when everything holds. ForProcesses goes the other way and writes the shared values
 * back as options that Parse reads again in a started process.
 */
#include "Meta/ServerHost/HostArguments.h"

#include <algorithm>

namespace {

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there, count
// as below 0x20 and refuse an accented name.
bool HasControlCharacter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F;
    });
}

}  // namespace

const char* tHostArguments::Usage()
{
    return "usage: campaign_server_host --data <tree> [--profile Multiplayer] --campaign <name>\n"
           "                            [--new \"<template>\"] [--password-file <file>]\n"
           "Runs the campaign's central switch and each server of the profile's \"ServerSetup/Launch\" in a\n"
           "process of its own, one line per process as it comes up; SIGTERM or SIGINT stops them all.\n"
           "  --data           the data tree (settings, assets, the campaign database, logs/)\n"
           "  --profile        the server settings profile (default Multiplayer)\n"
           "  --campaign       the campaign's name, listed on the directory\n"
           "  --new            first makes the campaign from the campaign template of that name\n"
           "  --password-file  with --new: the campaign's server password, the first line of a file\n"
           "                   only its owner may read (0600)\n";
}

bool tHostArguments::Parse(const std::vector<std::string>& arguments, tHostArguments& parsed, std::string& error)
{
    tHostArguments made;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help") {
            made.fHelp = true;
            continue;
        }
        if (option == "--run-central") {
            made.fRunCentral = true;
            continue;
        }
        // Every option left at this point takes a value, so one pointer to its field serves them
        // all; a repeated option overwrites the earlier value.
        std::string* value = option == "--data"            ? &made.fData
                             : option == "--profile"       ? &made.fProfile
                             : option == "--campaign"      ? &made.fCampaign
                             : option == "--new"           ? &made.fNewTemplate
                             : option == "--password-file" ? &made.fPasswordFile
                             : option == "--run-server"    ? &made.fRunServer
                                                           : nullptr;
        if (value == nullptr) {
            error = "unknown option \"" + option + "\"";
            return false;
        }
        // An empty value counts as missing, so --new "" is refused here and an empty field later
        // means the option was not given.
        if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
            error = option + " needs a value";
            return false;
        }
        *value = arguments[++i];
    }
    // With --help the required options and combinations are not checked, but an unknown option or
    // missing value still fails above.
    if (!made.fHelp) {
        if (made.fData.empty() || made.fCampaign.empty()) {
            error = "--data and --campaign are needed";
            return false;
        }
        if (HasControlCharacter(made.fCampaign) || HasControlCharacter(made.fNewTemplate)) {
            error = "a campaign or template name holds a control character";
            return false;
        }
        // A started process runs one role on a campaign that exists already, so neither --new nor
        // --password-file goes with it.
        const bool child = made.fRunCentral || !made.fRunServer.empty();
        if ((made.fRunCentral && !made.fRunServer.empty()) ||
            (child && (!made.fNewTemplate.empty() || !made.fPasswordFile.empty()))) {
            error = "--run-central, --run-server, --new and --password-file do not go together so";
            return false;
        }
    }
    // The caller's parsed is untouched on failure.
    parsed = std::move(made);
    return true;
}

std::vector<std::string> tHostArguments::ForProcesses() const
{
    return {"--data", fData, "--profile", fProfile, "--campaign", fCampaign};
}
