#pragma once
// The film room driven without a stage (fuzz targets, benchmarks): the quiet screen UI
// and controls and a fake aftermath over a film folder, installed while the object
// lives; the room is reset and the program's services put back when it ends.
#include "states/AftermathServices.h"
#include "states/FilmRoom.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "states/testing/AftermathTestSupport.h"
#include "states/testing/QuietScreenServices.h"

#include <string>
#include <vector>

namespace nScreenTest {

class tQuietFilmRoom {
public:
    explicit tQuietFilmRoom(const std::string& folder)
    {
        fAftermath.fFolder = folder;
        SetScreenUI(&fUI);
        SetScreenControls(&fControls);
        SetFrontEndAftermath(&fAftermath);
    }
    ~tQuietFilmRoom()
    {
        tState_Namespace_FilmRoom::tState_FilmRoom::Instance().mResetForTesting();
        SetScreenUI(nullptr);
        SetScreenControls(nullptr);
        SetFrontEndAftermath(nullptr);
    }
    tQuietFilmRoom(const tQuietFilmRoom&) = delete;
    tQuietFilmRoom& operator=(const tQuietFilmRoom&) = delete;

    // Types the text into the room's "FileName", as its edit does.
    void mType(const std::string& text)
    {
        if (auto* value = dynamic_cast<tValueI<tString>*>(fControls.fValues["FileName"]))
            value->Set(tString(text.c_str()));
    }
    const std::vector<std::string>& mRows()
    {
        return fControls.fLists[tState_Namespace_FilmRoom::tState_FilmRoom::kFilmList];
    }

    tQuietUI fUI;
    tQuietControls fControls;
    tFakeAftermath fAftermath;
};

}  // namespace nScreenTest
