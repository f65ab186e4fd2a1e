#pragma once
// Test support: a sandboxed part registry with a started cookie part and file-system
// part, and a temporary folder tree that goes away after the test.
#include "Vantor/Base/FileSys/CommandLine.h"
#include "Vantor/Base/FileSys/FSCookiePart.h"
#include "Vantor/Base/FileSys/FSSession.h"
#include "Vantor/Base/FileSys/FileSystemPart.h"
#include "Vantor/Base/FileSys/NativeText.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/String/ThrownText.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace nFileSysTest {

inline tString T(const std::string& text)
{
    return nNativeText::FromNative(text);
}
inline std::string N(const tString& text)
{
    return nNativeText::ToNative(text);
}

class FileSysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fCookies = std::make_unique<tFSCookiePart>();
        fFileSystem = std::make_unique<twFileSystemPart>();
        tPart::mSelectAll();
        tPart::mStartAll();
        fSavedFolder = nPlatform::CurrentFolder();
        ASSERT_FALSE(fFolder.Path().empty());
        fRoot = std::filesystem::canonical(fFolder.Path()).string();
    }

    void TearDown() override
    {
        if (!nPlatform::ChangeFolder(fSavedFolder)) {
            ADD_FAILURE() << "cannot go back to " << fSavedFolder;
        }
        // The folder goes with the fixture, even when a test took its rights away.
        std::error_code ignored;
        std::filesystem::permissions(fRoot, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        tPart::mStopAll();
    }

    tFSCookieManager& Manager() { return fCookies->mGetManager(); }

    // Absolute native path of a name inside the tree.
    std::string At(const std::string& relative) const { return fRoot + "/" + relative; }

    void MakeFolder(const std::string& relative) const { std::filesystem::create_directories(At(relative)); }

    void MakeFile(const std::string& relative, const std::string& content) const
    {
        std::ofstream out(At(relative), std::ios::binary);
        out << content;
    }

    std::string ReadFile(const std::string& relative) const { return nPlatform::ReadFileText(At(relative)); }

    tPath Parse(tFileSession& session, const std::string& relative)
    {
        return fFileSystem->mParsePath(session.mGetSession(), T(At(relative)));
    }

    tPart::tRegistrySandbox fSandbox;
    std::unique_ptr<tFSCookiePart> fCookies;
    std::unique_ptr<twFileSystemPart> fFileSystem;
    std::string fSavedFolder;
    nPlatform::tTestFolder fFolder;
    // fFolder's canonical path.
    std::string fRoot;
};

}  // namespace nFileSysTest
