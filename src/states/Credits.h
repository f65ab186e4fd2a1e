#pragma once
// The credits "Credits": pages "CREDITS1", "CREDITS2", ... over the credits music, each
// for ten seconds or until Enter, Space or a click; after the last page the screen
// that pushed the credits is current again and the menu music returns.
#include "states/FrontEndScreen.h"
#include "states/MusicChange.h"

#include <cstdint>
#include <string>

namespace tState_Namespace_Credits {

class tState_Credits : public tGameState {
public:
    static constexpr uint32_t kCmdNextPage = 0x10000;
    static constexpr uint32_t kCmdLeave = 0x10001;
    static constexpr uint16_t kCreditsMusic = 6;
    static constexpr uint16_t kMenuMusic = 28;
    static constexpr int32_t kPageSeconds = 10;

    static tState_Credits& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override { return "Credits"; }
    void FilterKeyDown(tGameEvent& event) override;

    int32_t mGetPage() const { return fPage; }
    const std::string& mGetPageName() const { return fPageName; }
    const tMusicChange& mGetMusicChange() const { return fMusic; }
    void mResetForTesting() { fMusic.mResetForTesting(); }

private:
    bool mNextPage();

    int32_t fPage = 0;
    double fLastTick = 0;
    int32_t fSecondsLeft = 0;
    std::string fPageName;
    tMusicChange fMusic;
};

}  // namespace tState_Namespace_Credits
