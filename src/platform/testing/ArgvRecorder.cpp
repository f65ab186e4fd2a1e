/*
 * Writes a shell script that records its arguments, then polls for the record, whose appearance
 * under its final name is the sign that the script has finished writing.
 */
#include "platform/testing/ArgvRecorder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace nTesting {

tArgvRecorder::tArgvRecorder(const std::string& folder)
    : fProgram(folder + "/record argv.sh"),
      fRecord(folder + "/argv.txt")
{
    std::ofstream script(fProgram);
    // Written to a side name and moved, so that a reader never sees half a record.
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << fRecord << ".part'\nmv '" << fRecord
           << ".part' '" << fRecord << "'\n";
    // Closed first, so that the full text is written out before the file is made executable and
    // run.
    script.close();
    std::filesystem::permissions(fProgram, std::filesystem::perms::owner_all);
}

bool tArgvRecorder::mRan() const
{
    return std::filesystem::exists(fRecord);
}

bool tArgvRecorder::mWaitForRecord(std::vector<std::string>& args) const
{
    // 400 waits of 50 ms make the 20 s.
    for (int i = 0; i < 400 && !mRan(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(fRecord);
    if (!in)
        return false;
    // Cleared only once the record is open; on failure args stays unchanged.
    args.clear();
    for (std::string line; std::getline(in, line);)
        args.push_back(line);
    return true;
}

}  // namespace nTesting
