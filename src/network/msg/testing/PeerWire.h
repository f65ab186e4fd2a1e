#pragma once
// Test support: the wire between simulated peers of one battle. Each frame travels with
// its sender's player number, a queue order and the player whose queue alone it is for
// (-1: every peer's); TakeDue hands out the frames whose stamp has come, by stamp, then
// sender, then queue order, as every peer is to run them. Not used by the programs.
#include "common/DataStore/CRC32.h"
#include "network/msg/NetEntityIds.h"
#include "network/msg/NetFrame.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace nNetMsgTest {

struct tWireFrame {
    int32_t fSender = -1;
    uint64_t fOrder = 0;
    // Header and body without the length word.
    std::vector<uint8_t> fBytes;
    // The one player (1 to 6) whose machine runs it; -1 for every machine.
    int32_t fTo = -1;

    // False when the bytes do not hold a frame.
    bool Read(tNetFrame& frame) const { return NetReadFrame(fBytes, frame); }
    // Whether the machine of that player (1 to 6) runs it.
    bool IsFor(int32_t player) const { return fTo < 0 || fTo == player; }
};

// A peer's hash of one harness frame: CRC-32 (start 0xFFFFFFFF) over the header and
// body bytes of every frame the peer ran, in the order it ran them, then over the words
// added after them (the world-state hash, where the peer holds entities), little-endian.
// A frame of one player's queue runs on that peer alone and stays out of the hash, and so
// does a frame aimed at an entity made here alone, which no other peer runs.
class tFrameHash {
public:
    void AddFrame(const tWireFrame& frame)
    {
        if (frame.fTo >= 0)
            return;
        if (tNetFrame read; frame.Read(read) && nEntityIds::IsMadeHereID(read.fHeader.fTarget))
            return;
        fValue = tCRC32().Update(fValue, frame.fBytes.data(), static_cast<int32_t>(frame.fBytes.size()));
    }
    void AddWord(uint64_t word)
    {
        std::array<uint8_t, 8> bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(word >> (8 * i));
        fValue = tCRC32().Update(fValue, bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    uint32_t Value() const { return fValue; }

private:
    uint32_t fValue = 0xFFFFFFFFu;
};

class tPeerWire {
public:
    // False when the frame cannot be written (too long).
    bool Send(int32_t sender, const tNetMsg_Header& header, const void* body, const tNetField* table)
    {
        return SendTo(sender, -1, header, body, table);
    }
    // The same for the queue of player to (1 to 6) alone; -1 for every peer.
    bool SendTo(int32_t sender, int32_t to, const tNetMsg_Header& header, const void* body, const tNetField* table)
    {
        std::array<uint8_t, kNetMaxFrameWithLength> bytes{};
        const int32_t written = NetWriteFrame(header, body, table, bytes);
        if (written <= 2)
            return false;
        fFrames.push_back({sender, fNextOrder++, std::vector<uint8_t>(bytes.begin() + 2, bytes.begin() + written), to});
        fStamps.push_back(header.fTimeStamp);
        return true;
    }
    // Raw bytes of a frame (header and body), as a forger would send them.
    void SendBytes(int32_t sender, double stamp, std::span<const uint8_t> bytes)
    {
        fFrames.push_back({sender, fNextOrder++, std::vector<uint8_t>(bytes.begin(), bytes.end()), -1});
        fStamps.push_back(stamp);
    }
    bool HasDue(double now) const
    {
        return std::any_of(fStamps.begin(), fStamps.end(), [now](double stamp) { return stamp <= now; });
    }
    std::vector<tWireFrame> TakeDue(double now)
    {
        std::vector<std::pair<double, tWireFrame>> due;
        std::vector<tWireFrame> kept;
        std::vector<double> keptStamps;
        for (std::size_t i = 0; i < fFrames.size(); ++i) {
            if (fStamps[i] <= now) {
                due.emplace_back(fStamps[i], std::move(fFrames[i]));
            } else {
                kept.push_back(std::move(fFrames[i]));
                keptStamps.push_back(fStamps[i]);
            }
        }
        fFrames = std::move(kept);
        fStamps = std::move(keptStamps);
        std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
            if (a.first != b.first)
                return a.first < b.first;
            if (a.second.fSender != b.second.fSender)
                return a.second.fSender < b.second.fSender;
            return a.second.fOrder < b.second.fOrder;
        });
        std::vector<tWireFrame> frames;
        for (auto& [stamp, frame] : due)
            frames.push_back(std::move(frame));
        return frames;
    }
    std::size_t Pending() const { return fFrames.size(); }
    // Every frame with its stamp in the order sent, the wire emptied: what one machine's
    // queue hands over to the wires of a battle split over processes.
    std::vector<std::pair<double, tWireFrame>> TakeAll()
    {
        std::vector<std::pair<double, tWireFrame>> all;
        for (std::size_t i = 0; i < fFrames.size(); ++i)
            all.emplace_back(fStamps[i], std::move(fFrames[i]));
        fFrames.clear();
        fStamps.clear();
        return all;
    }
    // A frame another wire took (its sender and player kept), queued after the rest.
    void Put(double stamp, tWireFrame frame)
    {
        frame.fOrder = fNextOrder++;
        fFrames.push_back(std::move(frame));
        fStamps.push_back(stamp);
    }

private:
    std::vector<tWireFrame> fFrames;
    std::vector<double> fStamps;
    uint64_t fNextOrder = 0;
};

}  // namespace nNetMsgTest
