/*
 * Four sinks for debug text behind one mWrite call. The window target keeps recent lines under a
 * lock, hands them to a debug view through a callback and passes the raw text to the debugger
 * output. The text-screen and serial targets set themselves up on the first write and remember the
 * outcome, so a failed setup is not tried again. The file target has to be opened first.
 */
#include "Vantor/Base/Debug/DebugTargets.h"

#include "Vantor/Base/Debug/DebugPart.h"
#include "platform/DebugOutput.h"
#include "platform/FileAccess.h"
#include "platform/WriteAll.h"

tWinDbg::tWinDbg() = default;

void tWinDbg::mWrite(std::string_view text)
{
    std::unique_lock<std::mutex> guard(fLock);
    // Lines this text adds: one per piece, less the piece that goes onto an open line.
    size_t pieces = 0;
    for (char c : text)
        pieces += c == '\n';
    if (!text.empty() && text.back() != '\n')
        ++pieces;
    // With 300 lines kept and the last one open, "!\nw\n" has two pieces but adds one line, so one
    // old line goes.
    size_t added = pieces - (fLineOpen && pieces > 0 && !fLines.empty() ? 1 : 0);
    while (!fLines.empty() && fLines.size() + added >= kMaxLines + 1)
        fLines.pop_front();

    std::string_view rest = text;
    while (!rest.empty()) {
        size_t nl = rest.find('\n');
        std::string_view piece = rest.substr(0, nl);
        if (fLineOpen && !fLines.empty()) {
            std::string& last = fLines.back();
            // A last line of 505 characters takes 6 more; the rest of the piece is dropped.
            last.append(piece.substr(0, kMaxLineLength - std::min(kMaxLineLength, last.size())));
        } else {
            fLines.emplace_back(piece.substr(0, kMaxLineLength));
        }
        fLineOpen = nl == std::string_view::npos;
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    }
    // A null result leaves fWindow empty, so the next write asks again. fLock is held here, so
    // MakeDebugView must not run the callback before it returns.
    if (!fWindow) {
        fWindow = nPlatform::MakeDebugView([this](std::vector<std::string>& lines) {
            std::lock_guard<std::mutex> snapshotGuard(fLock);
            lines.assign(fLines.begin(), fLines.end());
        });
    }
    nPlatform::tDebugView* window = fWindow.get();
    // The callback takes fLock, which is not recursive, so the view is notified after the unlock.
    guard.unlock();
    if (window)
        window->mChanged();
    nPlatform::DebuggerOutput(text);
}

void tWin32Mono::mWrite(std::string_view text)
{
    if (!fSetupTried) {
        fSetupTried = true;
        if (fCells) {
            for (int i = 0; i < kColumns * kRows; ++i)
                fCells[i] = kBlank;
            fColumn = fRow = 0;
            fReady = true;
        }
    }
    if (!fReady)
        return;
    for (char c : text) {
        if (c == '\t') {
            // From column 9 this blanks 9 to 11 and stops at 12. The width is a multiple of 4, so
            // the loop ends at 80 at the latest.
            while (fColumn % kTabWidth != 0) {
                uint16_t& cell = fCells[fRow * kColumns + fColumn];
                cell = static_cast<uint16_t>((cell & 0xFF00) | ' ');
                ++fColumn;
            }
        } else if (c == '\n') {
            mNewRow();
            continue;
        } else {
            uint16_t& cell = fCells[fRow * kColumns + fColumn];
            // The high byte keeps the cell's attribute; the unsigned cast stops characters above
            // 0x7F from sign-extending into it.
            cell = static_cast<uint16_t>((cell & 0xFF00) | static_cast<unsigned char>(c));
            ++fColumn;
        }
        if (fColumn >= kColumns)
            mNewRow();
    }
}

void tWin32Mono::mNewRow()
{
    fColumn = 0;
    if (++fRow < kRows)
        return;
    // Ascending order reads each cell before it is overwritten.
    for (int i = 0; i < (kRows - 1) * kColumns; ++i)
        fCells[i] = fCells[i + kColumns];
    for (int i = 0; i < kColumns; ++i)
        fCells[(kRows - 1) * kColumns + i] = kBlank;
    fRow = kRows - 1;
}

void tWinComPort::mWrite(std::string_view text)
{
    if (!fOpenTried) {
        fOpenTried = true;
        int port = twDebugPart::SerialPortNumber();
        fReady = port >= 1 && port <= 4 && fPort.Open(nPlatform::ComDevicePath(port)) &&
                 fPort.Configure(twDebugPart::SerialSpeed());
    }
    if (!fReady)
        return;
    WriteWithCrLf(text, [this](std::string_view piece) { fPort.Write(piece); });
}

tWinDbgFile::~tWinDbgFile()
{
    mClose();
}

bool tWinDbgFile::mOpen(const std::string& name, bool append, bool create)
{
    // Closing first lets the same file be reopened despite the unshared open.
    mClose();
    // Not shared: a second open of the same file, under any name, fails.
    fFile = nPlatform::OpenUnshared(name, {create, create && !append, append});
    if (!fFile)
        return false;
    fName = name;
    return true;
}

void tWinDbgFile::mClose()
{
    fFile.Close();
}

void tWinDbgFile::mWrite(std::string_view text)
{
    if (!fFile)
        return;
    WriteWithCrLf(text, [this](std::string_view piece) { nPlatform::WriteAll(fFile.Get(), piece); });
}
