#pragma once
// The control that draws the campaign's hex map in the map tab (widget class
// "MetaMapCntl", "FakeMap" of "MainPanel") and turns clicks, keys and the compass's
// buttons into scrolling, zooming, centring and move orders. The map panel of the panel
// manager keeps what it draws (the visible hexes and icons, the view, the metrics and
// the arrow's queue); the control keeps the images it found in the cast, the compass
// and the movement arrow being shown.
//
// Zoom 0 large hexes, 1 normal, 2 tiny. The control ticks at most once per 66,666 us
// of the application clock and draws only when asked. Images come from the cast by
// name; a missing one is reported and draws nothing, so ShowMap never throws. Colours
// are 24-bit words, red in the low byte; a colour index outside the race table draws
// white. Main thread only.
#include "MetaClient/MetaClientMap/MapControlView.h"
#include "MetaClient/MetaClientMap/MapImages.h"
#include "MetaClient/MetaClientMap/MetaMapSprite.h"
#include "Vantor/UI/Control/ValueBtn.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class tCompassRose;
class tMetaClientMapPanel;
class tMovementArrow;

class tMetaMapControl : public tValueBtn, public nMetaClient::tMapControlView {
public:
    using tImage = tMapImageSet::tImage;
    static constexpr const char* kWidgetClass = "MetaMapCntl";
    static constexpr double kTickInterval = 66666.0;
    static constexpr size_t kRaceColourCount = 20;
    static constexpr uint32_t kWhite = 0xFFFFFF;

    tMetaMapControl();
    ~tMetaMapControl() override;

    // The map panel's calls.
    void ShowMap(int32_t zoom) override;
    void HideMap() override;
    void HandleUIEvent(tGameEvent event) override;
    void RequestRedraw() override { fNeedsRedraw = true; }
    void ZoomIn() override;

    // The framework's.
    void mDraw(const tRect16* clip) override;
    void mTick() override;
    bool mHandleEvent(tUIEvent& event) override;
    // Runs the press script and steps no value.
    void mPress(tPoint16 point) override;

    void ScrollRight();
    void ScrollLeft();
    void ScrollDown();
    void ScrollUp();
    void ZoomOut();
    void CentreOnPlayer();
    void ChangeZoom(int32_t step);
    void DeleteArrow();

    // One sprite image at (x, y) (both -1: the sprite's screen position) in the colour
    // (-1: the sprite's), 0 drawn white, a shaded sprite at 0.6; nothing without image.
    void DrawSprite(const tMetaMapSprite& sprite, const tRect16& clip, tImage image, int32_t x = -1, int32_t y = -1,
                    int64_t colour = -1);
    static uint32_t SpriteColour(const tMetaMapSprite& sprite);
    static uint32_t RaceColour(uint32_t index);
    static uint32_t Brighten(uint8_t red, uint8_t green, uint8_t blue);

    int32_t GetZoom() const { return fZoom; }
    bool NeedsRedraw() const { return fNeedsRedraw; }
    tMovementArrow* GetArrow() const { return fArrow.get(); }
    // How often the control asked the framework for a redraw.
    uint32_t GetRedrawsAsked() const { return fRedrawsAsked; }
    const std::vector<tImage>& GetIconImages() const { return fIconImages; }
    const std::vector<tImage>& GetNormalHexImages() const { return fNormalHexImages; }

private:
    static tMetaClientMapPanel* MapPanel();
    void LoadImages();
    void AskRedraw();
    static tImage At(const std::vector<tImage>& table, uint32_t kind);
    void DrawHexes(const tRect16& clip);
    void DrawIcons(const tRect16& clip);

    std::unique_ptr<tMovementArrow> fArrow;
    std::unique_ptr<tCompassRose> fCompass;
    std::vector<tImage> fLargeHexImages;
    std::vector<tImage> fNormalHexImages;
    std::vector<tImage> fIconImages;
    std::vector<tImage> fTinyImages;
    int32_t fZoom = 1;
    // Microseconds of the application clock at the last tick taken.
    uint64_t fLastTick = 0;
    bool fNeedsRedraw = false;
    uint32_t fRedrawsAsked = 0;
    tMapImageSet fImages;
    // The drawing lists, kept between draws.
    std::vector<tMetaMapNormalHex> fHexes;
    std::vector<tMetaMapNormalIcon> fIcons;
};
