// The UI framework's byte stream over a file, as the framework reads its resources:
// the input is the file; its bytes say which read comes next (numbers, texts, counted
// strings, byte blocks, records, seeks) until the stream throws or ends.
#include "FuzzFileSystem.h"
#include "FuzzSupport.h"
#include "Vantor/Base/FileInterface/File.h"
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/FileStream.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes the input to a file, opens it through tFile and lets the bytes drive a tFileStream. Each
// step takes one byte as the operation, and the read it picks takes its operands from the bytes
// that follow. Values read go to nFuzz::Observe. A thrown text ends the loop as an ordinary
// result, and a file that does not open ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::ProgramFolder();
    nFuzz::WriteFile(data, size, "prog/stream.bin");
    tFile file;
    if (!file.mOpen(nFuzz::Engine("stream.bin"), false))
        return 0;
    tFileStream stream(&file);
    // Declared outside the try block so that the delete[] after the catch can reach it when a read
    // throws. It starts as null, which delete[] accepts if case 5 never ran.
    char* owned = nullptr;
    try {
        // The bound is needed because case 8 can move backwards: the bytes 8, 0 at the start of
        // the file seek to 0 and would repeat forever.
        for (int step = 0; step < 4096; ++step) {
            uint8_t op = 0;
            stream >> op;
            switch (op % 10) {
            case 0: {
                uint8_t v;
                stream >> v;
                nFuzz::Observe(v);
                break;
            }
            case 1: {
                uint16_t v;
                stream >> v;
                nFuzz::Observe(v);
                break;
            }
            case 2: {
                uint32_t v;
                stream >> v;
                nFuzz::Observe(v);
                break;
            }
            case 3: {
                tString text;
                stream >> text;
                for (int32_t i = 0; i < text.mLength(); ++i)
                    nFuzz::Observe(text.mGetData()[i]);
                break;
            }
            case 4: {
                char buffer[40];
                stream.ReadCString(buffer, sizeof buffer);
                nFuzz::Observe(buffer);
                break;
            }
            case 5:
                stream.ReadNewCString(&owned);
                nFuzz::Observe(owned);
                break;
            case 6: {
                std::vector<uint8_t> bytes;
                stream.ReadBytes(bytes);
                nFuzz::Observe(std::string(bytes.begin(), bytes.end()));
                break;
            }
            case 7: {
                tQuad16 record;
                stream.ReadQuad16(record);
                nFuzz::Observe(uint64_t{record.fA} << 48 | uint64_t{record.fB} << 32 | record.fC << 16 | record.fD);
                break;
            }
            case 8: {
                // One byte limits the target to 0 to 255, which can still lie past the end of a
                // short file.
                uint8_t to = 0;
                stream >> to;
                stream.mSeek(to);
                nFuzz::Observe(static_cast<uint32_t>(stream.mTell()));
                break;
            }
            default: {
                char small[1];
                stream.ReadCString(small, 1);
                nFuzz::Observe(small[0]);
                break;
            }
            }
        }
    } catch (const char* text) {
        // Only a thrown const char* is caught here; an exception of another type leaves the
        // function and ends the process.
        nFuzz::Observe(text);
    }
    delete[] owned;
    return 0;
}
