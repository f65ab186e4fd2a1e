// Damaged casts, generated from a healthy one: every cut, every u32 overwritten, every
// byte flipped. Opening raises a cast error key or "file read error"/"file seek error",
// or opens; every item of an opened cast then either gives checked data or raises. The
// address sanitizer watches that nothing is read outside the file's bytes and that no
// allocation takes its size from an unchecked field.
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/SampleCast.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using nCastTest::ErrorOf;

struct tDamage {
    const char* fName;
    // Damages the bytes at position i.
    std::function<void(std::vector<uint8_t>&, size_t)> fApply;
};

// The positions to damage: every byte of the header and of the records, every 29th of
// the item data between them.
std::vector<size_t> Positions(const std::vector<uint8_t>& bytes, size_t records)
{
    std::vector<size_t> at;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (i < tCastWriter::kHeaderSize || i >= records || (i - tCastWriter::kHeaderSize) % 29 == 0)
            at.push_back(i);
    return at;
}

size_t RecordsAt(const std::vector<uint8_t>& cast)
{
    return cast[10] | (cast[11] << 8);
}
void PrintTo(const tDamage& d, std::ostream* out)
{
    *out << d.fName;
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (size_t i = 0; i < 4 && at + i < b.size(); ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

bool Allowed(const std::string& error)
{
    return error == "(none)" || error == "file read error" || error == "file seek error" ||
           error.rfind("tX5Error_X5CAST_", 0) == 0 || error == "???";
}

class CastDamage : public nCastTest::CastTest, public ::testing::WithParamInterface<tDamage> {
protected:
    // Every item of the open casts: locked and released, or refused.
    void Use()
    {
        for (uint32_t id = 1; id <= fCasts.mGetAssetCount(); ++id) {
            const tAsset* asset = fCasts.mGetCast(id);
            if (asset == nullptr)
                continue;
            const std::string error = ErrorOf([&] {
                switch (asset->fKind) {
                case 1:
                case 26:
                    fCasts.mLockSprite(id);
                    fCasts.mUnlockSprite(id);
                    break;
                case 22:
                    fCasts.mLockSequence(id);
                    fCasts.mUnlockSequence(id);
                    break;
                case 4: {
                    tSoundInfo info;
                    fCasts.mGetSoundInfo(id, info);
                    break;
                }
                case 5: {
                    uint8_t palette[1024];
                    fCasts.mReadPalette(id, palette);
                    break;
                }
                default:
                    break;
                }
            });
            EXPECT_TRUE(Allowed(error)) << error;
        }
    }
    void Check(const std::string& open, const std::string& variant)
    {
        const std::string error = ErrorOf([&] { fCasts.mOpen(open.c_str()); });
        ASSERT_TRUE(Allowed(error)) << variant << ": " << error;
        if (error == "(none)")
            Use();
    }
};

TEST_P(CastDamage, ACastRaisesOrEndsAtTheDamage)
{
    tCastWriter writer;
    nSampleCast::AddSample(writer);
    const std::vector<uint8_t> healthy = writer.mCastBytes();
    for (size_t i : Positions(healthy, RecordsAt(healthy))) {
        std::vector<uint8_t> bytes = healthy;
        GetParam().fApply(bytes, i);
        Put("bad.x5", bytes);
        Check("bad.x5", std::to_string(i));
    }
}

// The index holds the records; damage to the second cast's file leaves the first
// cast's members whole.
TEST_P(CastDamage, AnIndexKeepsTheCastsBeforeTheDamageUsable)
{
    tCastWriter first;
    nSampleCast::AddSample(first);
    tCastWriter second;
    nSampleCast::AddSample(second);
    Put("first.x5", first.mCastBytes());
    const std::vector<uint8_t> index = WriteCastIndex({{"art\\first", &first}, {"second", &second}});
    const std::vector<uint8_t> healthy = second.mCastBytes();
    // The index holds no item data: every third position. The second cast's records
    // lie in the index, so only its header and items are read from its own file.
    Put("second.x5", healthy);
    for (size_t i = 0; i < index.size(); i += 3) {
        std::vector<uint8_t> damagedIndex = index;
        GetParam().fApply(damagedIndex, i);
        Put("all.qdx", damagedIndex);
        Check("all.qdx", "index " + std::to_string(i));
    }
    Put("all.qdx", index);
    for (size_t i : Positions(healthy, RecordsAt(healthy))) {
        if (i >= RecordsAt(healthy))
            break;
        std::vector<uint8_t> bytes = healthy;
        GetParam().fApply(bytes, i);
        Put("second.x5", bytes);
        ASSERT_TRUE(fCasts.mOpen("all.qdx"));
        Use();
        ASSERT_NE(fCasts.mLockSprite(1), nullptr) << i;
        fCasts.mUnlockSprite(1);
        ASSERT_NE(fCasts.mLockSequence(7), nullptr) << i;
        fCasts.mUnlockSequence(7);
    }
}

const tDamage kDamages[] = {
    {"Cut", [](std::vector<uint8_t>& b, size_t i) { b.resize(i); }},
    {"HugeWord", [](std::vector<uint8_t>& b, size_t i) { Put32(b, i, 0x7FFFFFF0); }},
    {"AllOnesWord", [](std::vector<uint8_t>& b, size_t i) { Put32(b, i, 0xFFFFFFFF); }},
    {"FlippedByte", [](std::vector<uint8_t>& b, size_t i) { b[i] ^= 0x5A; }},
    // A kind without class in place of each word that may be a record's kind.
    {"KindWithoutClass",
     [](std::vector<uint8_t>& b, size_t i) {
         if (i + 1 < b.size() && b[i] >= 1 && b[i] <= 26 && b[i + 1] == 0)
             b[i] = 7;
     }},
};

INSTANTIATE_TEST_SUITE_P(Generated, CastDamage, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<tDamage>& info) { return std::string(info.param.fName); });

}  // namespace
