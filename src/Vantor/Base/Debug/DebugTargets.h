#pragma once
// The debug part's targets. Each is built silent; a device target sets itself up at
// its first write, once, and is then ready or silent for good.
#include "platform/DebugView.h"
#include "platform/FileDescriptor.h"
#include "platform/SerialPort.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class tDbgTarget {
public:
    tDbgTarget() = default;
    tDbgTarget(const tDbgTarget&) = delete;
    tDbgTarget& operator=(const tDbgTarget&) = delete;
    virtual ~tDbgTarget() = default;

    virtual void mWrite(std::string_view text) = 0;
};

// The debug window: keeps the window's list of lines (at most 300 of at most 511
// characters, the last one open until a newline ends it), shows them in the platform's
// debug view and passes the text on to the debugger output. Writes may come from any
// thread and only change the lines, under a lock; the first one made once the program
// has registered its debug window (platform/VideoHandlers.h) makes the view, which asks
// the main thread's event pump to open the window, which then repaints as lines arrive.
// Where no window can be made, or none is registered (a server, battlesim), the window
// stays away and only the debugger output remains.
class tWinDbg : public tDbgTarget {
public:
    static constexpr size_t kMaxLines = 300;
    static constexpr size_t kMaxLineLength = 511;

    tWinDbg();

    void mWrite(std::string_view text) override;

    // For tests, while no other thread writes.
    const std::deque<std::string>& mLines() const { return fLines; }
    bool mLineOpen() const { return fLineOpen; }
    // Null until a write found a registered debug window.
    nPlatform::tDebugView* mWindow() const { return fWindow.get(); }

private:
    mutable std::mutex fLock;
    std::deque<std::string> fLines;
    bool fLineOpen = false;
    // Last: it goes first, while the lines it reads are still there. Made under the
    // lock, once, and kept.
    std::unique_ptr<nPlatform::tDebugView> fWindow;
};

// The monochrome adapter's 80 x 25 text display. This platform maps no such memory, so
// the program's target is silent; the writer works on any text memory it is given.
class tWin32Mono : public tDbgTarget {
public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;
    static constexpr uint16_t kBlank = 0x0720;
    static constexpr int kTabWidth = 4;

    // textMemory: kColumns * kRows cells, or null for the platform's own (none here).
    explicit tWin32Mono(uint16_t* textMemory = nullptr) : fCells(textMemory) {}

    void mWrite(std::string_view text) override;

    bool mIsReady() const { return fReady; }
    int mColumn() const { return fColumn; }
    int mRow() const { return fRow; }

private:
    void mNewRow();

    uint16_t* fCells;
    int fColumn = 0;
    int fRow = 0;
    bool fSetupTried = false;
    bool fReady = false;
};

// The serial port "COM<n>" with the process-wide port number and speed of the debug
// part. Newlines go out as CR LF.
class tWinComPort : public tDbgTarget {
public:
    void mWrite(std::string_view text) override;

    bool mIsReady() const { return fReady; }

private:
    nPlatform::tSerialPort fPort;
    bool fOpenTried = false;
    bool fReady = false;
};

// A log file. Newlines are written as CR LF; a closed file ignores writes.
class tWinDbgFile : public tDbgTarget {
public:
    ~tWinDbgFile() override;

    // Read and write, for this process alone. append: keep the contents and write at
    // the end; create: make the file when missing (without append: start it empty).
    bool mOpen(const std::string& name, bool append, bool create);
    void mClose();
    bool mIsOpen() const { return fFile.IsOpen(); }
    const std::string& mName() const { return fName; }

    void mWrite(std::string_view text) override;

private:
    nPlatform::tFileDescriptor fFile;
    std::string fName;
};

// Calls put for each piece of text between newlines and with "\r\n" for each newline.
template <class tPut>
void WriteWithCrLf(std::string_view text, tPut&& put)
{
    while (!text.empty()) {
        size_t nl = text.find('\n');
        if (nl == std::string_view::npos) {
            put(text);
            return;
        }
        if (nl > 0)
            put(text.substr(0, nl));
        put(std::string_view("\r\n"));
        text.remove_prefix(nl + 1);
    }
}
