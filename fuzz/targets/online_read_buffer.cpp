// The online library's typed reads: the input's first byte says how many reads follow,
// then one byte per read picks its kind (every width, strings and byte buffers with 1-,
// 2- and 4-byte lengths); the rest is the buffer read. Each read returns or throws the
// read exception, never reads past the bytes, and a throw keeps the offset.
#include "FuzzSupport.h"
#include "online/WONAPI/Buffers.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader input(data, size);
    std::vector<uint8_t> reads;
    for (int count = input.U8() % 32; count > 0; --count)
        reads.push_back(input.U8());
    const std::string rest = input.Rest();
    // Exactly the bytes: a read past them is a fault the sanitizer sees.
    const std::vector<uint8_t> bytes(rest.begin(), rest.end());
    WONAPI::ReadBuffer reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const uint8_t sizes[3] = {1, 2, 4};
    for (uint8_t kind : reads) {
        const uint32_t before = reader.offset();
        try {
            switch (kind % 10) {
            case 0:
                nFuzz::Observe(reader.ReadByte());
                break;
            case 1:
                nFuzz::Observe(reader.ReadBool());
                break;
            case 2:
                nFuzz::Observe(reader.ReadShort());
                break;
            case 3:
                nFuzz::Observe(reader.ReadLong());
                break;
            case 4:
                nFuzz::Observe(reader.ReadLength(static_cast<uint8_t>(kind >> 4)));
                break;
            case 5: {
                std::string text;
                reader.ReadString(text, sizes[(kind >> 4) % 3]);
                nFuzz::Observe(text);
                break;
            }
            case 6: {
                std::u16string text;
                reader.ReadWString(text, sizes[(kind >> 4) % 3]);
                nFuzz::Observe(WONAPI::WStringToString(text));
                break;
            }
            case 7: {
                WONAPI::SmartPtr<WONAPI::ByteBuffer> buffer;
                reader.ReadByteBuffer(buffer, sizes[(kind >> 4) % 3]);
                nFuzz::Observe(buffer->length());
                break;
            }
            case 8: {
                // Every byte handed out is read (none when the count is 0).
                const uint32_t count = kind >> 4;
                const uint8_t* at = reader.ReadBytes(count);
                for (uint32_t i = 0; i < count; ++i)
                    nFuzz::Observe(at[i]);
                break;
            }
            default:
                reader.Rewind();
                break;
            }
        } catch (const WONAPI::ReadBufferException&) {
            if (reader.offset() != before)
                __builtin_trap();
        }
        if (reader.offset() > bytes.size())
            __builtin_trap();
    }
    return 0;
}
