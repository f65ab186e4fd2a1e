// Damaged sound tables and music lists: cut at every length and with bytes changed at
// every place, each must give GenericException, a refused list or skipped rows.
#include "Vantor/Base/Part/GenericException.h"
#include "sound/MusicList.h"
#include "sound/SoundTable.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// Ids 17 and 18 in the two wave rows are the ones the test below asks for.
const std::string kSounds = "class\tweapons\t\t4\tnever\t2\r\n"
                            "wave\tx\tlaser.wav\t0\t\t\t\t\t\tyes\t\t\t3\t17\t\t\t5\tweapons\t20000\t24000\t1\t80\r\n"
                            "WAVE\tx\tloop.wav\t0\t\t\t\t\t\tno\t\t\t3\t18\r\n";
const std::string kMusic = "A\t1\n2\n\tLOOP\tEND\tB\nA1\tA2\t\tB_in\nA2\tA1\tA9\tB_in\nB\t2\n1\n\t\nB1\n";

struct tDamage {
    const char* fName;
    char fByte;  // 0: cut the text at the place instead
};

void PrintTo(const tDamage& d, std::ostream* os)
{
    *os << d.fName;
}

class DamagedTablesTest : public ::testing::TestWithParam<tDamage> {};

// The place must lie inside the text, as the loops ensure. On "A\t1" at 1, byte 0 gives "A" and
// 'Q' gives "AQ1"; a cut at 0 leaves empty text.
std::string Damage(const std::string& text, size_t at, char byte)
{
    if (byte == 0)
        return text.substr(0, at);
    std::string damaged = text;
    damaged[at] = byte;
    return damaged;
}

// Each place gets a fresh table, so damage never adds up. Besides the two sample ids it asks for a
// negative, a zero and a huge one.
TEST_P(DamagedTablesTest, SoundTablesSkipRowsAndNeverOverrun)
{
    for (size_t at = 0; at < kSounds.size(); ++at) {
        ParseVQXSoundTable table;
        table.Parse(Damage(kSounds, at, GetParam().fByte));
        for (int32_t id : {-1, 0, 17, 18, 1 << 30}) {
            const char* name = table.GetWaveName(id);
            if (name) {
                EXPECT_LT(std::string(name).size(), kSounds.size());
            }
            // The results are not checked: the calls only have to return, also when GetClassIndex
            // was given an id the table lacks.
            bool replace = true;
            table.GetClassLimit(table.GetClassIndex(id), replace);
            table.IsLooping(id);
        }
    }
}

TEST_P(DamagedTablesTest, MusicListsThrowOrRefuseOrReadBoundedNames)
{
    for (size_t at = 0; at < kMusic.size(); ++at) {
        ParseTabData table;
        table.SetTrim(true);
        table.Parse(Damage(kMusic, at, GetParam().fByte));
        tMusicList list;
        try {
            // A refused list must have no categories left over from the rows read before the
            // refusal.
            if (!list.mRead(table)) {
                EXPECT_TRUE(list.mCategories().empty());
            }
        } catch (const GenericException&) {
            // A throw is an accepted outcome, so the length checks are skipped and the next place
            // is tried.
            continue;
        }
        for (const tMusicCategory& category : list.mCategories()) {
            EXPECT_LE(category.fName.size(), tMusicCategory::kMaxName);
            for (const std::string& track : category.fTracks)
                EXPECT_LE(track.size(), tMusicCategory::kMaxTrack);
        }
    }
}

// "Cut" carries the byte 0, which shortens the text, while "Zero" carries the digit '0', which
// overwrites a character.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedTablesTest,
                         ::testing::Values(tDamage{"Cut", 0}, tDamage{"Tab", '\t'}, tDamage{"LineFeed", '\n'},
                                           tDamage{"Letter", 'Q'}, tDamage{"Underscore", '_'},
                                           tDamage{"HighByte", '\xE9'}, tDamage{"Zero", '0'}),
                         [](const ::testing::TestParamInfo<tDamage>& info) { return std::string(info.param.fName); });

}  // namespace
