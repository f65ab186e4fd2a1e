#pragma once
// The kit's byte buffers and the transfers over its non-blocking sockets: a send pass
// that stops when the socket would block, a receive pass that reads all that waits (up
// to a bound), and the cut of complete messages at "\final\". The search for the marker
// goes on where the last one stopped, so a burst of bytes is scanned once.
#include "platform/NetSocket.h"

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::string_view kGpiFinal = "\\final\\";
// The most an input buffer holds without a "\final\".
inline constexpr std::size_t kGpiMaxPending = 64 * 1024;

struct GPIBuffer {
    std::string data;
    std::size_t position = 0;  // the bytes before it are taken
    std::size_t searched = 0;  // no marker starts before this offset

    std::size_t pending() const { return data.size() - position; }
    // Drops the bytes taken.
    void compact()
    {
        data.erase(0, position);
        searched = searched > position ? searched - position : 0;
        position = 0;
    }
    void clear()
    {
        data.clear();
        data.shrink_to_fit();
        position = 0;
        searched = 0;
    }
};

// Sends what buffer holds until all is gone or the socket would block; sent bytes leave
// the buffer. closed: the peer ended the link. 0, or the socket's error.
int gpiSendFromBuffer(nPlatform::tNetSocket& socket, GPIBuffer& buffer, bool& closed);
// Receives what waits, 4096 bytes a call, until the socket would block, the peer closed
// (closed set) or the buffer holds more than kGpiMaxPending. 0, or the socket's error.
int gpiReceiveToBuffer(nPlatform::tNetSocket& socket, GPIBuffer& buffer, bool& closed);
// Cuts the first complete message (without its marker) from the bytes not yet taken.
bool gpiNextMessage(GPIBuffer& buffer, std::string& message);
// A buffer holding more than the bound without a complete message.
bool gpiBufferOverflows(const GPIBuffer& buffer);
