/*
 * Tries the session store in child processes, because the bus and the home folders are taken from
 * the environment. A parent test starts this same program with a filter for one child test and a
 * variable that tells the child its role. The child exits with 42 when its checks hold and 3 when
 * one fails; a plain 0, as from a run that skipped the test, is therefore not taken for success.
 */
#include "platform/SecretStore.h"

#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr const char* kSecretChildVariable = "QV_SECRET_STORE_CHILD";

// In an ordinary run the variable is unset, so both child tests skip themselves.
bool SecretChildIs(const char* kind)
{
    const char* value = std::getenv(kSecretChildVariable);
    return value != nullptr && std::string(value) == kind;
}

// Every file under the folder, by path.
std::string FilesUnder(const std::string& folder)
{
    std::string files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            files += entry.path().string() + "\n";
    return files;
}

// A single quote cannot stand inside single quotes, so each one closes the quoting, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

// The child side of SecretStoreSession.KeepsOneEntryForEachAccount: run on a private
// session bus with an unlocked keyring; skipped when not started by it.
TEST(SecretStoreChild, OnTheSessionBus)
{
    if (!SecretChildIs("bus"))
        GTEST_SKIP() << "run by SecretStoreSession.KeepsOneEntryForEachAccount";
    const auto store = nPlatform::MakeSessionSecretStore();
    // A failure here leaves the test before the exit below, so the parent does not see 42.
    ASSERT_TRUE(store->IsAvailable());
    EXPECT_FALSE(store->Get("first@example.org").has_value());
    EXPECT_TRUE(store->Set("first@example.org", "first secret"));
    EXPECT_TRUE(store->Set("second@example.org", "second secret"));
    // A second Set for the same account must replace its password and leave the other account's
    // entry alone.
    EXPECT_TRUE(store->Set("first@example.org", "first changed"));
    EXPECT_EQ(store->Get("first@example.org").value_or("none"), "first changed");
    EXPECT_EQ(store->Get("second@example.org").value_or("none"), "second secret");
    EXPECT_TRUE(store->Erase("first@example.org"));
    EXPECT_FALSE(store->Get("first@example.org").has_value());
    EXPECT_EQ(store->Get("second@example.org").value_or("none"), "second secret");
    std::exit(::testing::Test::HasFailure() ? 3 : 42);
}

// The child side of SecretStoreSession.WithoutABusRemembersNothing.
TEST(SecretStoreChild, WithoutABus)
{
    if (!SecretChildIs("none"))
        GTEST_SKIP() << "run by SecretStoreSession.WithoutABusRemembersNothing";
    const auto store = nPlatform::MakeSessionSecretStore();
    EXPECT_FALSE(store->IsAvailable());
    EXPECT_FALSE(store->Set("first@example.org", "first secret"));
    EXPECT_FALSE(store->Get("first@example.org").has_value());
    // With no store there is no entry to remove, and that counts as erased.
    EXPECT_TRUE(store->Erase("first@example.org"));
    std::exit(::testing::Test::HasFailure() ? 3 : 42);
}

TEST(SecretStoreSession, KeepsOneEntryForEachAccount)
{
    const nPlatform::tTestFolder home;
    std::filesystem::create_directories(home / "run");
    // A runtime folder has to belong to its user alone, as XDG_RUNTIME_DIR requires.
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
    // Resolved here because /proc/self/exe inside the shell command would name whichever program
    // reads it.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string h = ShellQuoted(home.Path());
    // The keyring daemon makes and unlocks its keyring from the password on its input;
    // it ends with the private bus.
    const std::string command =
        "cd " + h + " && env HOME=" + h + " XDG_RUNTIME_DIR=" + ShellQuoted(home / "run") +
        " XDG_DATA_HOME=" + ShellQuoted(home / "data") + " XDG_CONFIG_HOME=" + ShellQuoted(home / "config") + " " +
        kSecretChildVariable +
        "=bus DBUS_SESSION_BUS_ADDRESS= dbus-run-session -- sh -c "
        "'printf unlock | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "
        "\"$0\" --gtest_filter=SecretStoreChild.OnTheSessionBus >/dev/null 2>&1; echo status=$?' " +
        ShellQuoted(self) + " 2>/dev/null";
    // Home and the XDG folders all point into the test folder, which keeps the user's own keyring
    // out of the run. In the sh -c script "$0" is the word after the script, this program's path,
    // so the path needs quoting only once. The child's output is discarded and its exit code comes
    // back as text, "status=42".
    const nPlatform::tCommandRun run = nPlatform::RunCommand(command);
    EXPECT_NE(run.fOutput.find("status=42"), std::string::npos) << run.fOutput;
}

TEST(SecretStoreSession, WithoutABusRemembersNothing)
{
    // The "run" folder exists but holds no "bus" socket, and the address is empty, so both ways to
    // find a bus fail. Every folder variable points below home, where a file written by mistake
    // would show in FilesUnder(); the empty "run" folder does not, as only non-folders are listed.
    const nPlatform::tTestFolder home;
    std::filesystem::create_directories(home / "run");
    const nPlatform::tChildEnd end = nPlatform::RunThisProgramAgain({"--gtest_filter=SecretStoreChild.WithoutABus"},
                                                                    {{kSecretChildVariable, "none"},
                                                                     {"HOME", home.Path()},
                                                                     {"XDG_RUNTIME_DIR", home / "run"},
                                                                     {"XDG_DATA_HOME", home / "data"},
                                                                     {"XDG_CONFIG_HOME", home / "config"},
                                                                     {"DBUS_SESSION_BUS_ADDRESS", ""}});
    EXPECT_TRUE(end.mExitedWith(42));
    EXPECT_EQ(FilesUnder(home.Path()), "");
}

TEST(SecretStoreWipe, EmptiesTheText)
{
    std::string text = "secret";
    nPlatform::WipeText(text);
    EXPECT_TRUE(text.empty());
}
