// String tables: loads the input as a 16-bit table in both byte orders, into an
// ordinary and a strict table, and reads every entry and every variant of it.
#include "FuzzSupport.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/StrMgr/StrMgrCore.h"

#include <cstdint>

namespace {

// Reads each of the mLength() units, so a length greater than the stored text shows up as a read
// past its end.
void Observe(const tString& text)
{
    const char16_t* units = text.mGetData();
    for (int32_t i = 0; i < text.mLength(); ++i)
        nFuzz::Observe(units[i]);
}

void Walk(tStrMgrCore& table)
{
    const int32_t count = table.mGetEntryCount();
    // Runs past the count on purpose: with 3 entries it asks for 0 to 4, so refused indexes are
    // tried too.
    for (int32_t index = 0; index <= count + 1; ++index) {
        // Caught per index: a thrown eStrManagerErr skips the remaining calls for that index only,
        // and the walk goes on.
        try {
            const tString& text = table.mGetString(index);
            Observe(text);
            nFuzz::Observe(table.mGetIndex(text));
            const int32_t variants = table.mGetVariantCount(index);
            // With 2 variants n runs from -1 to 2; the limit of 64 bounds the work when the count
            // is large.
            for (int32_t n = -1; n <= variants && n < 64; ++n) {
                nFuzz::Observe(table.mIsVariant(index, n));
                Observe(table.mGetVariant(index, n));
            }
            Observe(table.mGetRandomVariant(index));
            nFuzz::Observe(table.mContainsText(index, text));
        } catch (tStrMgrCore::eStrManagerErr error) {
            nFuzz::Observe(static_cast<uint64_t>(error));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetCRTFileRootForTesting(nFuzz::Folder());
    nFuzz::WriteFile(data, size, "strings.txt");
    for (const bool bigEndian : {false, true}) {
        for (const bool strict : {false, true}) {
            tStrMgrCore table(strict);
            // The result is only observed, so a table whose load failed is walked as well.
            nFuzz::Observe(table.mLoadFile("strings.txt", bigEndian));
            Walk(table);
        }
    }
    return 0;
}
