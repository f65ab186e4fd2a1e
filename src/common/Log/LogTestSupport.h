#pragma once
// Test helper: sends the log's file sink to a file in a fresh temporary folder and
// reads back the messages written there (the start line skipped).
#include "common/Log/Log.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

class tTestLogFile {
public:
    enum tMode { kAll, kErrorsOnly };

    explicit tTestLogFile(tMode mode = kAll) : fPath(fFolder / "test.log")
    {
        if (mode == kAll)
            nLog::tLog::Instance()->SetLogFile(true, fPath);
        else
            nLog::tLog::Instance()->SetErrorsOnlyFile(true, fPath);
    }

    ~tTestLogFile()
    {
        nLog::tLog::Instance()->SetLogFile(false, "");
        nLog::tLog::Instance()->SetErrorsOnlyFile(false, "");
    }

    const std::string& Path() const { return fPath; }

    std::string Contents() const { return nPlatform::ReadFileText(fPath); }

    // Everything after the start line and its blank line, with each line's
    // "hh:mm:ss " stamp removed where a line starts with one.
    std::string Messages() const
    {
        std::string all = Contents();
        const std::size_t start = all.find("\n\n");
        all = start == std::string::npos ? all : all.substr(start + 2);
        std::string result;
        std::istringstream lines(all);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.size() >= 9 && line[2] == ':' && line[5] == ':' && line[8] == ' ')
                line = line.substr(9);
            result += line + "\n";
        }
        return result;
    }

private:
    nPlatform::tTestFolder fFolder;  // removed after the sinks are off
    std::string fPath;
};
