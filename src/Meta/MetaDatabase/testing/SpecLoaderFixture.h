#pragma once
// For the tests: a loader over table files written into a fresh folder that is the
// current one, with the ship names of the common settings there and the log's file
// sink on.
#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace nSpecTableTest {

// Each of the races 0 to 8 has the names "<race name>1" and "<race name>2".
constexpr const char* kShipNames =
    "Name = ShipNames\r\n"
    "[Vehlani]\r\na = \"Vehlani1\"\r\nb = \"Vehlani2\"\r\n[Draketh]\r\na = \"Draketh1\"\r\nb = \"Draketh2\"\r\n"
    "[Sevrani]\r\na = \"Sevrani1\"\r\nb = \"Sevrani2\"\r\n[Pardaxi]\r\na = \"Pardaxi1\"\r\nb = \"Pardaxi2\"\r\n"
    "[Vessori]\r\na = \"Vessori1\"\r\nb = \"Vessori2\"\r\n[Ruvash]\r\na = \"Ruvash1\"\r\nb = \"Ruvash2\"\r\n"
    "[QEH]\r\na = \"QEH1\"\r\nb = \"QEH2\"\r\n[Tovashi]\r\na = \"Tovashi1\"\r\nb = \"Tovashi2\"\r\n"
    "[Marauth]\r\na = \"Marauth1\"\r\nb = \"Marauth2\"\r\n";

class tSpecLoaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        WriteShipNames(kShipNames);
    }
    void TearDown() override
    {
        std::filesystem::current_path(fOldFolder);
        tCommonSettings::ResetInstance();
    }

    void WriteShipNames(const std::string& text)
    {
        fFolder.Write("CommonSettings.gf", "ProfilesPath = Profiles\r\n");
        fFolder.Write("Profiles/ShipNames.gf", text);
        tCommonSettings::ResetInstance();
    }

    // A new loader over the two texts (the fighter table only when given); every draw
    // answers fDrawn.
    tMetaSpecLoader& Load(const std::string& ships, const std::string& fighters = std::string())
    {
        fFolder.Write("Assets/ShipSpecs.txt", ships);
        fFolder.Write("Assets/FighterSpecs.txt", fighters);
        fLoader = std::make_unique<tMetaSpecLoader>();
        fLoader->SetDraw([this] { return fDrawn; });
        fLoader->Load("Assets/ShipSpecs.txt", fighters.empty() ? std::string() : "Assets/FighterSpecs.txt");
        return *fLoader;
    }

    std::string Messages() const { return fLog.Messages(); }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
    tTestLogFile fLog;
    std::unique_ptr<tMetaSpecLoader> fLoader;
    int32_t fDrawn = 0;
};

}  // namespace nSpecTableTest
