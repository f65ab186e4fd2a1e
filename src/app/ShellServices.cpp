/*
 * Writes text logs, formats numbers and starts the browser. A log call opens, writes and closes
 * its file, so no stream is kept between calls. OpenWebPage reads the setting afresh, cuts the
 * executable out of it and passes on only that and the address; the command's other arguments are
 * dropped.
 */
#include "app/ShellServices.h"

#include "app/INIMgr.h"
#include "platform/FileAccess.h"
#include "platform/ProcessSpawn.h"

#include <cstdio>
#include <cstring>

void WriteTextLog(const char* text, const char* path, int32_t mode)
{
    if (mode == 0 || !path || !text)
        return;
    std::FILE* file = nPlatform::OpenStream(path, mode == 1 ? "ab" : "wb");
    if (!file)
        return;
    std::fputs(text, file);
    std::fclose(file);
}

void WriteTextLogNumber(const char* text, int32_t number, const char* path, int32_t mode)
{
    if (!text)
        return;
    std::string line = text;
    line += std::to_string(number);
    WriteTextLog(line.c_str(), path, mode);
}

void FormatPositiveDecimal(int32_t number, char* out)
{
    if (!out)
        return;
    if (number <= 0) {
        out[0] = 0;
        return;
    }
    // The longest result, 2147483647, takes 11 bytes with its zero.
    std::snprintf(out, 12, "%d", number);
}

bool FindBrowserCommand(const std::string& command, std::string& executable)
{
    executable.clear();
    if (!command.empty() && command[0] == '"') {
        const size_t end = command.find('"', 1);
        // In "/opt/b x/b" with its quotes the closing one is at 11, so 10 characters are taken;
        // without a closing quote, the rest.
        executable = command.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    } else {
        size_t end = command.find(' ');
        if (end == std::string::npos)
            end = command.find('"');
        executable = command.substr(0, end);
    }
    return !executable.empty();
}

std::string BrowserCommandSetting()
{
    char buffer[261] = {};
    GetINIMgr()->mGetString("Shell", "BrowserCommand", "xdg-open", buffer, 260);
    // A setting that is present but empty also gives the default.
    return buffer[0] ? buffer : "xdg-open";
}

bool OpenWebPage(const char* url, int32_t /*showCommand*/)
{
    std::string browser;
    if (!url || !FindBrowserCommand(BrowserCommandSetting(), browser))
        return false;
    return nPlatform::OpenUrl(browser, url);
}
