/*
 * Moves bytes between a non-blocking socket and a GPIBuffer, and cuts the received bytes into
 * messages. Received bytes are appended at the end, gpiNextMessage advances position over each
 * message it hands out, and the next receive pass drops what was taken. A socket that would block
 * ends a pass without an error.
 */
#include "online/presence/gpiBuffer.h"

#include <algorithm>

int gpiSendFromBuffer(nPlatform::tNetSocket& socket, GPIBuffer& buffer, bool& closed)
{
    std::size_t at = 0;
    int error = 0;
    while (at < buffer.data.size()) {
        std::size_t sent = 0;
        const int result = socket.Send(buffer.data.data() + at, buffer.data.size() - at, sent);
        if (result == nPlatform::kWsaWouldBlock)
            break;
        if (result != 0) {
            error = result;
            break;
        }
        if (sent == 0) {
            closed = true;
            break;
        }
        at += sent;
    }
    // Runs on every way out of the loop, so bytes sent before an error or a close are not sent
    // again.
    buffer.data.erase(0, at);
    return error;
}

int gpiReceiveToBuffer(nPlatform::tNetSocket& socket, GPIBuffer& buffer, bool& closed)
{
    constexpr std::size_t kStep = 4096;
    buffer.compact();
    // The bound is tested before each step, so the buffer can end up to 4096 bytes above it.
    while (buffer.data.size() <= kGpiMaxPending) {
        const std::size_t length = buffer.data.size();
        buffer.data.resize(length + kStep);
        std::size_t received = 0;
        const int result = socket.Receive(buffer.data.data() + length, kStep, received);
        // Cuts the step back to what really arrived; after a failed call no filler bytes stay
        // behind.
        buffer.data.resize(length + (result == 0 ? received : 0));
        if (result == nPlatform::kWsaWouldBlock)
            return 0;
        if (result != 0)
            return result;
        if (received == 0) {
            closed = true;
            return 0;
        }
    }
    return 0;
}

bool gpiNextMessage(GPIBuffer& buffer, std::string& message)
{
    const std::size_t from = std::max(buffer.searched, buffer.position);
    const std::size_t at = buffer.data.find(kGpiFinal, from);
    // After 100 bytes without a marker, searched becomes 94: the marker has 7 characters, so one
    // starting at 93 would have been found, while one starting at 94 still lacks a byte.
    if (at == std::string::npos) {
        // A marker may still end in bytes yet to come.
        buffer.searched =
            std::max(from, buffer.data.size() < kGpiFinal.size() ? 0 : buffer.data.size() - kGpiFinal.size() + 1);
        return false;
    }
    message.assign(buffer.data, buffer.position, at - buffer.position);
    buffer.position = at + kGpiFinal.size();
    buffer.searched = buffer.position;
    // With everything taken the buffer is emptied at once; otherwise the taken bytes stay until
    // the next compact.
    if (buffer.position == buffer.data.size()) {
        buffer.data.clear();
        buffer.position = 0;
        buffer.searched = 0;
    }
    return true;
}

// A large backlog that still holds a complete message is no overflow, since taking messages will
// shrink it.
bool gpiBufferOverflows(const GPIBuffer& buffer)
{
    return buffer.pending() > kGpiMaxPending &&
           buffer.data.find(kGpiFinal, std::max(buffer.searched, buffer.position)) == std::string::npos;
}
