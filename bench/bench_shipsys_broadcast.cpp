// The driver's broadcasts of the sample cruiser with every system changed, written by its
// set and applied on a second set that does not drive the ship, against a plain codec of
// the same records: every field of every message written from an array of values into
// the message bytes (varints and 4-byte floats, as the stream lays them out), copied as
// the receiver copies a body, and read back into an array (goal: at most twenty times the
// plain codec).
#include "Ratio.h"
#include "network/msg/NetMsgEntity.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int32_t kRounds = 200;
// Past both broadcast periods.
constexpr double kRoundMicroseconds = 1.0e7;

// Hands every internals message to the receiving set as it is queued, and keeps the
// bodies of the first round.
class tApplyQueue : public tNetMsgQueue {
public:
    explicit tApplyQueue(tShipSystemsExt& receiver) : fReceiver(receiver) {}

    using tNetMsgQueue::QueueMsg;
    void QueueMsgToPlayer(int32_t, const void*, const tNetField*, uint8_t, int32_t, double) override {}
    void QueueMsg(const void* body, const tNetField*, uint8_t id, int32_t, double) override
    {
        if (id != 37)
            return;
        const auto& message = *static_cast<const tNetMsg_kUpdateInternals*>(body);
        fReceiver.ApplyInternalsUpdate(message);
        if (fKeep) {
            fFlags.push_back(message.fFlags);
            fBodies.emplace_back(message.fInternals.fBytes, message.fInternals.fBytes + message.fInternals.fSize);
        }
    }

    bool fKeep = false;
    std::vector<uint32_t> fFlags;
    std::vector<std::vector<uint8_t>> fBodies;

private:
    tShipSystemsExt& fReceiver;
};

void MarkAllChanged(tIndividualShipSystemList& list)
{
    for (tIndividualShipSystem* system = list.First(); system != nullptr;
         system = tIndividualShipSystemList::Next(system)) {
        system->MarkChanged();
        if (system->GetSubSystems() != nullptr)
            MarkAllChanged(*system->GetSubSystems());
    }
}

// One round: the changes broadcast, then the health broadcast, each of every system.
void Broadcast(tShipSystemsExt& driver, nShipSysTest::tFakeShipServices& services)
{
    services.fEngineTime += kRoundMicroseconds;
    MarkAllChanged(*driver.GetSystemList());
    driver.SendInternalsUpdate();
    MarkAllChanged(*driver.GetSystemList());
    driver.SendHealthUpdate();
}

// The plain codec: a field is a signed varint or a 4-byte float (its bits), as the
// binary stream writes the broadcasts' integers and floats.
enum tPlainKind : uint8_t { kPlainVarint, kPlainFloat };

struct tPlainMessage {
    std::vector<uint8_t> fKinds;
    std::vector<uint32_t> fValues;
    uint32_t fSize = 0;
};

uint8_t* PutVarint(uint8_t* out, int32_t value)
{
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    const uint8_t sign = value < 0 ? 0x40 : 0x00;
    if (magnitude < 64) {
        *out++ = static_cast<uint8_t>(magnitude | sign);
        return out;
    }
    *out++ = static_cast<uint8_t>((magnitude & 63) | 0x80 | sign);
    uint32_t rest = magnitude >> 6;
    while (rest >= 128) {
        *out++ = static_cast<uint8_t>((rest & 127) | 0x80);
        rest >>= 7;
    }
    *out++ = static_cast<uint8_t>(rest);
    return out;
}

// Bounded by end; false when the bytes end first.
bool GetVarint(const uint8_t*& in, const uint8_t* end, int32_t& value)
{
    if (in == end)
        return false;
    uint8_t byte = *in++;
    const bool negative = (byte & 0x40) != 0;
    uint32_t magnitude = byte & 63;
    uint32_t shift = 6;
    for (uint32_t count = 1; (byte & 0x80) != 0 && count < tFieldStream::kMaxVarintBytes && in != end; ++count) {
        byte = *in++;
        magnitude += static_cast<uint32_t>(byte & 127) << shift;
        shift += 7;
    }
    value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    return true;
}

uint8_t* PutWord(uint8_t* out, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        *out++ = static_cast<uint8_t>(word >> (8 * i));
    return out;
}

bool GetWord(const uint8_t*& in, const uint8_t* end, uint32_t& word)
{
    if (end - in < 4)
        return false;
    word = 0;
    for (int i = 0; i < 4; ++i)
        word |= static_cast<uint32_t>(*in++) << (8 * i);
    return true;
}

uint32_t Encode(const tPlainMessage& message, uint8_t* out)
{
    uint8_t* const start = out;
    for (std::size_t i = 0; i < message.fKinds.size(); ++i)
        out = message.fKinds[i] == kPlainVarint ? PutVarint(out, static_cast<int32_t>(message.fValues[i]))
                                                : PutWord(out, message.fValues[i]);
    return static_cast<uint32_t>(out - start);
}

// False unless every field could be read.
bool Decode(const std::vector<uint8_t>& kinds, const uint8_t* in, uint32_t size, uint32_t* values)
{
    const uint8_t* const end = in + size;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == kPlainVarint) {
            int32_t value = 0;
            if (!GetVarint(in, end, value))
                return false;
            values[i] = static_cast<uint32_t>(value);
        } else if (!GetWord(in, end, values[i])) {
            return false;
        }
    }
    return true;
}

// The kinds of the fields of a text write, in order: a value that reads whole as an
// integer is a varint, any other a float; a min-max line holds three.
void AddTextKinds(const tFieldStream& text, std::vector<uint8_t>& kinds)
{
    const std::string_view all(reinterpret_cast<const char*>(text.GetBase()), text.GetWriteLength());
    std::size_t at = 0;
    while (at < all.size()) {
        std::size_t end = all.find('\n', at);
        if (end == std::string_view::npos)
            end = all.size();
        const std::string_view line = all.substr(at, end - at);
        at = end + 1;
        const std::size_t equals = line.find(" = ");
        if (equals == std::string_view::npos)
            continue;
        std::string rest(line.substr(equals + 3));
        const bool range = rest.rfind("min=", 0) == 0;
        const int count = range ? 3 : 1;
        for (int i = 0; i < count; ++i) {
            std::string value = rest;
            if (range) {
                const std::size_t from = rest.find('=') + 1;
                const std::size_t space = rest.find(' ', from);
                value = rest.substr(from, space == std::string::npos ? std::string::npos : space - from);
                rest = space == std::string::npos ? std::string() : rest.substr(space + 1);
            }
            char* stop = nullptr;
            std::strtol(value.c_str(), &stop, 10);
            kinds.push_back(!value.empty() && *stop == '\0' ? kPlainVarint : kPlainFloat);
        }
    }
}

// The plain messages of the kept bodies, their field kinds taken from a text write of the
// same records, the set's own record included. Empty when the kinds do not read every
// body back byte for byte.
std::vector<tPlainMessage> PlainMessages(tShipSystemsExt& driver, const tApplyQueue& queue)
{
    std::vector<tPlainMessage> messages;
    uint32_t lastMask = 0;
    std::vector<uint8_t> kinds;
    std::size_t next = 0;
    for (std::size_t m = 0; m < queue.fBodies.size(); ++m) {
        const uint32_t mask = queue.fFlags[m];
        if (m == 0 || mask != lastMask) {
            kinds.clear();
            next = 0;
            // The health broadcast opens with the set's own record: its id, then its fields.
            if ((mask & tIndividualShipSystem::kStreamHealth) != 0) {
                kinds.push_back(kPlainVarint);
                tFieldStream setText(1u << 16);
                driver.Stream(setText, mask, tFieldStream::kWrite | tFieldStream::kText);
                AddTextKinds(setText, kinds);
            }
            MarkAllChanged(*driver.GetSystemList());
            tFieldStream text(1u << 22);
            driver.GetSystemList()->WriteSystemChanges(text, mask | tIndividualShipSystem::kStreamText, nullptr);
            AddTextKinds(text, kinds);
            lastMask = mask;
        }
        const std::vector<uint8_t>& body = queue.fBodies[m];
        tPlainMessage message;
        message.fSize = static_cast<uint32_t>(body.size());
        const uint8_t* in = body.data();
        const uint8_t* const end = in + body.size();
        while (in != end && next < kinds.size()) {
            uint32_t value = 0;
            int32_t integer = 0;
            const bool read = kinds[next] == kPlainVarint ? GetVarint(in, end, integer) : GetWord(in, end, value);
            if (!read)
                return {};
            message.fKinds.push_back(kinds[next++]);
            message.fValues.push_back(message.fKinds.back() == kPlainVarint ? static_cast<uint32_t>(integer) : value);
        }
        std::vector<uint8_t> again(body.size() + 64);
        if (in != end || Encode(message, again.data()) != body.size() ||
            std::memcmp(again.data(), body.data(), body.size()) != 0)
            return {};
        messages.push_back(std::move(message));
    }
    return messages;
}

}  // namespace

static void BM_BroadcastsVsPlainCodec(benchmark::State& state)
{
    nShipSysTest::tFakeShipServices receiverServices;
    receiverServices.fDrivenHere = false;
    tShipSystemsExt receiver(nullptr, receiverServices);
    SetSystemIDCounter(2);
    BuildShipSystems(receiver, nShipRows::Cruiser());

    nShipSysTest::tFakeShipServices services;
    tApplyQueue queue(receiver);
    services.fBoundNet = &queue;
    tShipSystemsExt driver(nullptr, services);
    SetSystemIDCounter(2);
    BuildShipSystems(driver, nShipRows::Cruiser());
    driver.DestroyBoxes(tShipSystemsExt::kArmorIndex, 2);
    driver.ComputeHealth();

    queue.fKeep = true;
    Broadcast(driver, services);
    queue.fKeep = false;
    std::size_t bytes = 0;
    std::size_t fields = 0;
    for (const std::vector<uint8_t>& body : queue.fBodies)
        bytes += body.size();
    const std::vector<tPlainMessage> plain = PlainMessages(driver, queue);
    if (plain.size() != queue.fBodies.size()) {
        state.SkipWithError("the plain codec does not read the broadcasts back byte for byte");
        return;
    }
    for (const tPlainMessage& message : plain)
        fields += message.fKinds.size();
    std::vector<uint8_t> wire(sizeof(tNetMsg_kUpdateInternals{}.fInternals.fBytes));
    std::vector<uint8_t> received(wire.size());
    std::vector<uint32_t> values(fields);

    nBench::Ratio(
        state,
        [&] {
            for (int32_t round = 0; round < kRounds; ++round)
                Broadcast(driver, services);
            benchmark::DoNotOptimize(receiver.HealthValue()->GetFloatValue());
        },
        [&] {
            for (int32_t round = 0; round < kRounds; ++round) {
                uint32_t* at = values.data();
                for (const tPlainMessage& message : plain) {
                    const uint32_t size = Encode(message, wire.data());
                    benchmark::DoNotOptimize(wire.data());
                    std::memcpy(received.data(), wire.data(), size);
                    if (!Decode(message.fKinds, received.data(), size, at))
                        state.SkipWithError("a plain body does not read back");
                    at += message.fKinds.size();
                }
                benchmark::DoNotOptimize(values.data());
                benchmark::ClobberMemory();
            }
        },
        "broadcast_over_plain");
    state.counters["messages"] = static_cast<double>(queue.fBodies.size());
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["fields"] = static_cast<double>(fields);
}
BENCHMARK(BM_BroadcastsVsPlainCodec)->Unit(benchmark::kMillisecond);
