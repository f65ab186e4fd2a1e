// The QRB field generator's named-field stream: its bank fields after the base's, a
// compact copy, and values out of range that are not kept.
#include "weapons/QRB2.h"
#include "weapons/testing/FireTestSupport.h"
#include "weapons/testing/StreamTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using tSystem = tIndividualShipSystem;

using nWeaponTest::ReadInto;
using nWeaponTest::Written;

// Two banks, bank 0 just raised at setting 0 from a capacitor of 3.4.
const std::string kBankFields = "\t\t\tfNumberofBanks = 2\n"
                                "\t\t\tfCurrentBank = 0\n"
                                "\t\t\tfBankUsedthisTimeSlice = 1\n"
                                "\t\t\tfRecoverTimer[0] = 1.500000\n"
                                "\t\t\tfQRBDurationTimer[0] = 1.125000\n"
                                "\t\t\tfDamageRemaining[0] = 12\n"
                                "\t\t\tfRecoverTimer[1] = 0.000000\n"
                                "\t\t\tfQRBDurationTimer[1] = 0.000000\n"
                                "\t\t\tfDamageRemaining[1] = 0\n";

// Both helpers add a new generator to the same fixture, so a test's source and copy are separate
// objects and state can pass between them only through the stream.
class QRBStream : public nWeaponTest::tFireFixture {
protected:
    static constexpr int32_t kQRBKind = 17;

    QRBStream() { fSet.SetMaxQRBCapacity(10.0f); }
    tQRB2& Generator()
    {
        auto& qrb = Add<tQRB2>(tQRB2::kWeaponType, 2);
        qrb.SetKind(kQRBKind);
        qrb.SetOnLine();
        return qrb;
    }
    // A charge of 3.4 rounds to level 3, and setting 0 gives 4 points a level, hence the 12 in
    // kBankFields. The duration of 1.125 is the forming time of 0.125 plus one turn of life.
    tQRB2& Raised()
    {
        tQRB2& qrb = Generator();
        qrb.SetRadiusSetting(0);
        fSet.SetQRBCharge(3.4f);
        // EXPECT rather than ASSERT, because a fatal assertion returns void and cannot stand in a
        // function that returns a value.
        EXPECT_EQ(qrb.Fire(false), tBaseWeapon::kFired);
        return qrb;
    }
};

TEST_F(QRBStream, NamesTheBankFieldsAfterTheBase)
{
    const std::string text = Written(Raised(), tSystem::kStreamComplete | tSystem::kStreamText, tFieldStream::kText);
    // Stops a short text here; the unsigned subtraction below would wrap and substr would throw.
    ASSERT_GE(text.size(), kBankFields.size());
    EXPECT_EQ(text.substr(text.size() - kBankFields.size()), kBankFields);
}

TEST_F(QRBStream, TheCompactFormCarriesTheBanksToACopy)
{
    tQRB2& source = Raised();
    const std::string bytes = Written(source, tSystem::kStreamComplete, 0);
    // This generator never fired, so the timers and points checked below can only have come from
    // the bytes.
    tQRB2& copy = Generator();
    copy.SetUniqueID(source.GetUniqueID());
    ReadInto(copy, bytes, tSystem::kStreamComplete, 0);
    EXPECT_FLOAT_EQ(copy.GetRecoverTimer(0), 1.5f);
    EXPECT_FLOAT_EQ(copy.GetDurationTimer(0), 1.125f);
    EXPECT_EQ(copy.GetDamageRemaining(0), 12);
    EXPECT_FALSE(copy.IsReady()) << "the bank was used this step";
}

// Spoils single fields of a good text and reads it into a generator whose earlier values are
// known. A refused field leaves the old value standing, and the fields after it are still read.
TEST_F(QRBStream, ValuesOutOfRangeAreNotKept)
{
    tQRB2& qrb = Raised();
    std::string text = Written(qrb, tSystem::kStreamComplete | tSystem::kStreamText, tFieldStream::kText);
    // The searched text must match the written form to the last decimal. When it is absent, find
    // answers npos and replace throws, so a changed format fails the test instead of leaving the
    // text unspoiled.
    const auto replace = [&text](const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
    };
    replace("fCurrentBank = 0", "fCurrentBank = 4");
    replace("fRecoverTimer[0] = 1.500000", "fRecoverTimer[0] = nan");
    replace("fDamageRemaining[0] = 12", "fDamageRemaining[0] = -3");
    replace("fQRBDurationTimer[1] = 0.000000", "fQRBDurationTimer[1] = -1.000000");
    // No field holds more than the table's largest damage (the sums of the banks stay
    // far inside the int range).
    replace("fDamageRemaining[1] = 0", "fDamageRemaining[1] = 2147483647");
    tQRB2& copy = Generator();
    copy.SetUniqueID(qrb.GetUniqueID());
    // A recover time other than zero tells a kept value from one reset to zero when the nan is
    // refused.
    copy.SetBankTimers(0, 0.25f, 0.0f);
    ReadInto(copy, text, tSystem::kStreamComplete | tSystem::kStreamText, tFieldStream::kText);
    EXPECT_FLOAT_EQ(copy.GetRecoverTimer(0), 0.25f);
    EXPECT_EQ(copy.GetDamageRemaining(0), 0);
    // This field was not spoiled and comes after the nan, so it shows that reading went on.
    EXPECT_FLOAT_EQ(copy.GetDurationTimer(0), 1.125f);
    EXPECT_FLOAT_EQ(copy.GetDurationTimer(1), 0.0f);
    EXPECT_EQ(copy.GetDamageRemaining(1), 0);
}

}  // namespace
