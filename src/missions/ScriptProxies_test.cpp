// The ship-system proxies of the command primitives on a cruiser's real system and
// stores managers, driven on another machine: each order goes to the ship's owner as
// its message with the primitive's arguments.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "missions/ScriptCommands.h"
#include "missions/testing/ScriptCommandTestSupport.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using nShipSysTest::BodyWord;

constexpr int32_t kProxyShip = 3590;

// Runs script commands through a fake host. The host knows the ship but has no managers until a
// test sets fSystems and fStores; what an order sends is read back from fServices.fNet.fQueued.
class ScriptProxiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCRTFileRootForTesting(fFolder.Path());
        fServices.fShipID = kProxyShip;
        // The ship is driven elsewhere and owned by player 2, so an order has to leave as a
        // message to player 2.
        fServices.fDrivenHere = false;
        fServices.fOwner = 2;
        BuildShipSystems(fSet, nShipRows::Cruiser());
        fHost.Entity(kProxyShip);
    }
    // The manager goes in the first integer slot, the operation in the second and the arguments a,
    // b and c in the next three.
    void Run(int32_t manager, int32_t operation, int32_t a, int32_t b, int32_t c, float value)
    {
        tScriptInfo command;
        command.fKind = 0x4000000;
        command.fEntityID = kProxyShip;
        command.fInt[0] = manager;
        command.fInt[1] = operation;
        command.fInt[2] = a;
        command.fInt[3] = b;
        command.fInt[4] = c;
        command.fFloat[0] = value;
        fCommands.Execute(command);
    }

    nPlatform::tTestFolder fFolder;
    nShipSysTest::tFakeShipServices fServices;
    // Members are built in this order: fSet takes fServices and fCommands takes fHost, so each has
    // to follow what it is given.
    tShipSystemsExt fSet{nullptr, fServices};
    nScriptCommandTest::tFakeCommandHost fHost;
    tScriptCommands fCommands{fHost};
};

TEST_F(ScriptProxiesTest, WithoutManagersNothingHappens)
{
    Run(0, 0, 5, 2, 0, 0);
    Run(1, 1, 5, 2, 0, 0);
    EXPECT_TRUE(fServices.fNet.fQueued.empty());
}

TEST_F(ScriptProxiesTest, OrdersGoToTheOwnerAsTheirMessages)
{
    fHost.fSystems = fSet.GetSystemManager();
    fHost.fStores = fSet.GetStoresManager();
    struct tCase {
        int32_t fManager, fOperation, fA, fB, fC;
        uint8_t fId;
        std::vector<int32_t> fWords;
    };
    // Row {1, 1, 2, 3, 9} sends message 95 with the words 2, 3, 9. The rows of manager 2 put a 6
    // in front: {2, 1, 11, 3, 0} is message 95 too, with 6, 11, 3. Some words are fixed rather
    // than passed in, such as the closing 1 of message 98.
    const std::vector<tCase> cases = {
        {0, 0, 5, 2, 0, 82, {5, 2}},    {0, 1, 6, 3, 0, 83, {6, 3}},      {0, 4, 7, 0, 0, 86, {7}},
        {0, 7, 8, 0, 0, 90, {8}},       {1, 0, 2, 4, 0, 94, {2, 0, 4}},   {1, 1, 2, 3, 9, 95, {2, 3, 9}},
        {1, 3, 2, 0, 0, 97, {2, 0, 0}}, {2, 1, 11, 3, 0, 95, {6, 11, 3}}, {2, 4, 11, 0, 0, 98, {6, 11, 1}},
    };
    for (const tCase& c : cases) {
        const size_t before = fServices.fNet.fQueued.size();
        Run(c.fManager, c.fOperation, c.fA, c.fB, c.fC, 0.5f);
        ASSERT_EQ(fServices.fNet.fQueued.size(), before + 1) << c.fManager << "/" << c.fOperation;
        const auto& sent = fServices.fNet.fQueued.back();
        EXPECT_EQ(sent.fId, c.fId) << c.fManager << "/" << c.fOperation;
        EXPECT_EQ(sent.fPlayer, 2) << "the owner";
        // Only the words listed in the row are compared; anything after them in the body is not
        // looked at.
        for (size_t i = 0; i < c.fWords.size(); ++i)
            EXPECT_EQ(BodyWord(sent, i), c.fWords[i]) << c.fManager << "/" << c.fOperation << " word " << i;
    }
    // Two kinds of unknown code are tried: a manager 3, and operation 8 of the known manager 0.
    const size_t before = fServices.fNet.fQueued.size();
    tScriptInfo unknown;
    unknown.fKind = 0x4000000;
    unknown.fEntityID = kProxyShip;
    unknown.fInt[0] = 3;
    fCommands.Execute(unknown);
    unknown.fInt[0] = 0;
    unknown.fInt[1] = 8;
    fCommands.Execute(unknown);
    EXPECT_EQ(fServices.fNet.fQueued.size(), before) << "unknown sub-codes do nothing";
}

}  // namespace
