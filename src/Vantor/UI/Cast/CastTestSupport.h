#pragma once
// Test support for casts: a file-tree fixture whose UI string table gives every cast
// error key its own name as text (so a test sees which key was raised), helpers that
// write casts into the program folder, and the text of what an action raised.
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/FileInterface/FileInterfaceTestSupport.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Scene/UIStringTable.h"
#include "Vantor/UI/Sprite/SpriteWriter.h"
#include "Vantor/UI/Stage/X5EngineErr.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nCastTest {

inline std::string Narrow(const tString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.mLength(); ++i)
        out += static_cast<char>(text[i] & 0xFF);
    return out;
}

// A valid 2 x 2 sprite (28 bytes).
inline std::vector<uint8_t> Sprite2x2()
{
    tUISpriteImage image;
    image.fWidth = 2;
    image.fHeight = 2;
    image.fPixels = {1, 2, 3, 4};
    return WriteUISprite(image);
}

// The message of the error an action raised, what it threw as text, or "(none)".
inline std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const tX5EngineErr& error) {
        return Narrow(error.mGetMessage());
    } catch (const char* text) {
        return text;
    }
    return "(none)";
}

// UTF-16BE "|key|key" lines for each key.
inline std::string KeyTable(const std::vector<std::string>& keys)
{
    std::string table;
    for (const std::string& key : keys)
        for (char c : "|" + key + "|" + key + "\r\n") {
            table += '\0';
            table += c;
        }
    return table;
}

class CastTest : public nFileInterfaceTest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        MakeFile("prog/ux5.txt",
                 KeyTable({"tX5Error_X5CAST_OpeningFile", "tX5Error_X5CAST_CorruptHeader", "tX5Error_X5CAST_BadTag",
                           "tX5Error_X5CAST_ReadSprite", "tX5Error_X5CAST_ReadCast", "tX5Error_X5CAST_ReadSound",
                           "tX5Error_X5CAST_BadSoundFreq", "tX5Error_X5CAST_BadSoundFormat",
                           "tX5Error_X5CAST_ReadPalette", "tX5Error_X5CAST_ReadSequence"}));
        fStrings.mLoad("ux5.txt", false);
        tUIStringTable::Install(&fStrings);
    }
    void TearDown() override
    {
        fCasts.mClose();
        tUIStringTable::Install(nullptr);
        FileTest::TearDown();
    }

    void Put(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        MakeFile("prog/" + name, std::string(bytes.begin(), bytes.end()));
    }

    twDebugPart fDebug;  // registered before the fixture starts the parts
    tUIStringTable fStrings;
    tCastMgr fCasts;
};

}  // namespace nCastTest
