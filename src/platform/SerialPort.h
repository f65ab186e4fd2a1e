#pragma once
// A serial device opened for writing. "COM%d" names map onto device paths: the path
// set with SetComDevicePath, else the environment variable QUORVANE_COM<n>, else
// /dev/ttyS<n-1>.
#include "platform/FileDescriptor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace nPlatform {

std::string ComDevicePath(int port);
// An empty path puts the port back to its default.
void SetComDevicePath(int port, std::string path);
// Whether the port's device opens for reading and writing (no controlling terminal, not
// blocking) and no other holder has it locked; it is closed again at once.
bool ComPortFree(int port);

class tSerialPort {
public:
    tSerialPort();
    ~tSerialPort();
    tSerialPort(const tSerialPort&) = delete;
    tSerialPort& operator=(const tSerialPort&) = delete;

    // Opens an existing terminal device for writing, for this process alone. False
    // when it cannot be opened or is not a terminal.
    bool Open(const std::string& device);
    // Keeps the device's settings, then sets the speed, 8 data bits, no parity, one
    // stop bit, DTR on, RTS off and XON/XOFF flow control both ways. False (and the
    // device is closed) when the settings cannot be read or written.
    bool Configure(uint32_t baud);
    // Writes what the device takes at once; never blocks, errors are ignored.
    void Write(std::string_view bytes);
    // Puts the kept settings back and closes the device.
    void Close();
    bool IsOpen() const { return fFile.IsOpen(); }

private:
    struct tKept;
    tFileDescriptor fFile;
    std::unique_ptr<tKept> fKept;
};

}  // namespace nPlatform
