// Reading a directory listing: one entity-list reply of 1,000 services, each with its
// name, its address and one data object (type and 64 bytes of data), read through
// GetDirOp's reply reader into its entity list; against a plain ReadBuffer loop reading
// the same fields into a vector of plain records, timed back to back in every iteration
// ("listing_over_plain"). Goal: 1.5 or less.
#include "Ratio.h"
#include "online/WONAPI/GetDirOp.h"

#include <array>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using namespace WONAPI;

constexpr int kServices = 1000;
// The flags go into the reply's header, and the loop in MakeReply writes the matching fields for
// each service. The plain reader skips the flags and has this layout built in, so a changed flag
// needs a change in both places.
constexpr uint32_t kFlags =
    kDirGetServiceName | kDirGetServiceAddress | kDirGetDataObjects | kDirGetDataObjectTypes | kDirGetDataObjectData;

std::vector<uint8_t> MakeReply()
{
    WriteBuffer reply(0);
    reply.AppendByte(5);
    reply.AppendShort(kDirService);
    reply.AppendShort(kDirEntityListReply);
    reply.AppendShort(0);
    reply.AppendByte(0x80);
    reply.AppendLong(kFlags);
    reply.AppendShort(kServices);
    const std::vector<uint8_t> data(64, 0x5A);
    for (int i = 0; i < kServices; ++i) {
        reply.AppendWString(StringToWString("Campaign server " + std::to_string(i)), 2);
        // The leading 6 counts the address bytes that follow it. The last two carry the index,
        // high byte first: service 999 ends in 3, 231, so no two services share an address.
        const uint8_t address[7] = {6, 0x07, 0xD0, 127, 0, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)};
        reply.AppendBytes(address, sizeof address);
        reply.AppendShort(1);
        reply.AppendString(".?AVtCampaignInfo@@", 1);
        reply.AppendShort(static_cast<uint16_t>(data.size()));
        reply.AppendBytes(data.data(), static_cast<uint32_t>(data.size()));
    }
    return std::vector<uint8_t>(reply.data(), reply.data() + reply.length());
}

struct PlainService {
    std::u16string fName;
    std::array<uint8_t, 6> fAddress{};
    std::string fType;
    std::vector<uint8_t> fData;
};

void Listing(benchmark::State& state)
{
    const std::vector<uint8_t> reply = MakeReply();
    const SmartPtr<ServerContext> context(new ServerContext);
    nBench::Ratio(
        state,
        [&] {
            // A new operation for every pass, so entities never pile up from earlier ones; its
            // creation and release are part of the measured time.
            SmartPtr<GetDirOp> listing(new GetDirOp(context));
            // The size is checked as well as the status, so a reply that was only partly read
            // cannot pass as a fast result.
            if (listing->ReadReply(reply.data(), static_cast<uint32_t>(reply.size())) != WS_Success ||
                listing->GetDirEntityList().size() != kServices)
                state.SkipWithError("the listing was not read");
            benchmark::DoNotOptimize(listing->GetDirEntityList().back()->fName.size());
        },
        [&] {
            ReadBuffer reader(reply.data(), static_cast<uint32_t>(reply.size()));
            // Skips the 5-byte message head, the short, the 0x80 byte and the flags, 12 bytes in
            // all, which leaves the reader at the service count.
            reader.ReadBytes(5 + 2 + 1 + 4);
            const uint16_t count = reader.ReadShort();
            std::vector<PlainService> services;
            for (uint16_t i = 0; i < count; ++i) {
                PlainService service;
                reader.ReadWString(service.fName, 2);
                const uint8_t length = reader.ReadByte();
                const uint8_t* address = reader.ReadBytes(length);
                // At most 6 bytes are copied, the size of the array; a shorter address would leave
                // the rest zero.
                std::copy(address, address + std::min<size_t>(length, 6), service.fAddress.begin());
                const uint16_t objects = reader.ReadShort();
                for (uint16_t j = 0; j < objects; ++j) {
                    // A second object would overwrite the first. MakeReply writes one per service,
                    // so nothing is lost here.
                    reader.ReadString(service.fType, 1);
                    const uint16_t size = reader.ReadShort();
                    const uint8_t* bytes = reader.ReadBytes(size);
                    service.fData.assign(bytes, bytes + size);
                }
                services.push_back(std::move(service));
            }
            benchmark::DoNotOptimize(services.back().fName.size());
        },
        "listing_over_plain");
}
BENCHMARK(Listing)->Unit(benchmark::kMicrosecond);

}  // namespace
