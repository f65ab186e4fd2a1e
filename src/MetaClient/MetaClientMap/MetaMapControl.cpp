/*
 * Shows the campaign map and turns input into calls on the map panel, which is looked up at each
 * use and may be null. Keys and compass commands scroll or zoom through the panel and then ask for
 * a redraw, and mouse events reach it from mHandleEvent. mTick polls the panel for changes and for
 * the next movement arrow, and mDraw has the panel fill fHexes and fIcons before painting them. A
 * sprite's kind is an index into the image tables, which stay empty until ShowMap loads them.
 */
#include "MetaClient/MetaClientMap/MetaMapControl.h"

#include "MetaClient/ColorWords.h"
#include "MetaClient/MetaClientMap/CompassRose.h"
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"
#include "MetaClient/MetaClientMap/MovementArrow.h"
#include "MetaClient/MetaClientMap/MovementArrowClock.h"
#include "MetaClient/PanelMgr.h"
#include "Vantor/UI/Surface/Surface.h"
#include "app/PauseClock.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

struct tRgb {
    uint8_t fRed;
    uint8_t fGreen;
    uint8_t fBlue;
};

// Indexed by a sprite's colour index. A row left out would be filled with zeros, and DrawSprite
// turns the colour word 0 into white.
constexpr std::array<tRgb, tMetaMapControl::kRaceColourCount> kRaceColors{{
    {0, 102, 245},  {207, 51, 0},    {64, 255, 96},   {223, 159, 0}, {135, 98, 186},  {160, 102, 18}, {206, 101, 230},
    {17, 220, 203}, {100, 164, 103}, {125, 125, 125}, {255, 0, 0},   {125, 125, 125}, {17, 220, 203}, {125, 125, 125},
    {255, 0, 0},    {220, 220, 220}, {255, 0, 0},     {255, 0, 0},   {255, 0, 0},     {255, 0, 0},
}};

// The order fixes the terrain kinds: kind is the name's position times 6 plus the frame, so frame
// 2 of "asteroids1" is kind 8.
constexpr const char* kTerrainNames[] = {"space1", "asteroids1", "nebula1", "blackhole1"};
constexpr uint32_t kTerrainFrames = 6;
// Four terrains of six frames fill slots 0 to 23, and the outline takes slot 24.
constexpr size_t kHexImageCount = 25;
constexpr size_t kOutlineImage = 24;
constexpr size_t kIconImageCount = 24;
constexpr const char* kTinyNames[] = {"GreyTinyHex", "GreyTinyHexP", "GreyTinyHexSB"};
constexpr uint32_t kOverlayFlags =
    tMetaMapNormalIcon::kVictory | tMetaMapNormalIcon::kEconomy | tMetaMapNormalIcon::kImpedance;
// Lies past the end of the three tiny images, so the first pass of DrawIcons finds no image for it
// and only the second pass draws it, from fIconImages.
constexpr uint32_t kTinyOverlayKind = 5;

uint8_t Channel(uint32_t colour, int shift)
{
    return static_cast<uint8_t>((colour >> shift) & 0xFF);
}

}  // namespace

tMetaMapControl::tMetaMapControl() : fCompass(std::make_unique<tCompassRose>(this))
{
    mSetActive(1);
}

tMetaMapControl::~tMetaMapControl()
{
    // The arrow and the compass go while the rest of the control is still whole. Left to member
    // order, fImages would be destroyed before them, and the compass was given a pointer to this
    // control.
    fArrow.reset();
    fCompass.reset();
}

tMetaClientMapPanel* tMetaMapControl::MapPanel()
{
    return tPanelMgr::Instance().GetMapPanel();
}

void tMetaMapControl::AskRedraw()
{
    ++fRedrawsAsked;
    mInvalidate();
}

void tMetaMapControl::ShowMap(int32_t zoom)
{
    fZoom = zoom;
    if (tMetaClientMapPanel* panel = MapPanel())
        panel->SetZoom(fZoom);
    LoadImages();
    fCompass->Show();
    AskRedraw();
    // An arrow outlives HideMap, which only clears its sprites, so they have to be started again
    // here.
    if (fArrow != nullptr)
        fArrow->RestartSprites();
}

void tMetaMapControl::HideMap()
{
    fCompass->Hide();
    if (fArrow != nullptr)
        fArrow->ClearSprites();
}

void tMetaMapControl::LoadImages()
{
    // All four tables are refilled below after this release, so no entry from an earlier load
    // stays in use.
    fImages.Release();
    // Fills one table for a hex size. With the suffix "L", frame 2 of "asteroids1L" lands in slot
    // 8 and "GreyScaleHexL" in slot 24.
    const auto fillHexes = [this](std::vector<tImage>& table, const char* suffix) {
        table.assign(kHexImageCount, nullptr);
        size_t at = 0;
        for (const char* terrain : kTerrainNames) {
            const std::string name = std::string(terrain) + suffix;
            for (uint32_t frame = 0; frame < kTerrainFrames; ++frame)
                table[at++] = fImages.Find(name.c_str(), frame);
        }
        table[kOutlineImage] = fImages.Find((std::string("GreyScaleHex") + suffix).c_str(), 0);
    };
    fillHexes(fLargeHexImages, "L");
    fillHexes(fNormalHexImages, "");
    fIconImages.assign(kIconImageCount, nullptr);
    fIconImages[0] = fImages.Find("MetaMediumPlayerIcon", 0);
    fIconImages[1] = fImages.Find("MetaMediumPlanet", 0);
    fIconImages[2] = fImages.Find("MetaMediumSB1Icon", 0);
    fIconImages[3] = fImages.Find("CurrentHexIn", 0);
    fIconImages[4] = fImages.Find("CurrentHexMed", 0);
    // Shares the player image of slot 0. At zoom 2 this is the slot that DrawIcons uses for
    // overlays.
    fIconImages[5] = fIconImages[0];
    // Ship frames 0 to 8 take kinds 6 to 14. Slots past 17 stay null and draw nothing.
    for (uint32_t frame = 0; frame < 9; ++frame)
        fIconImages[6 + frame] = fImages.Find("MetaBigShip", frame);
    fIconImages[15] = fImages.Find("DefenseIcon", 0);
    fIconImages[16] = fImages.Find("EconomyIcon", 0);
    fIconImages[17] = fImages.Find("ImpedenceIcon", 0);
    fTinyImages.clear();
    for (const char* name : kTinyNames)
        fTinyImages.push_back(fImages.Find(name, 0));
}

void tMetaMapControl::HandleUIEvent(tGameEvent event)
{
    if (event.fType == tGameEvent::kKeyDown) {
        switch (event.fKey) {
        case 261:
            ZoomOut();
            break;
        case 262:
            ZoomIn();
            break;
        case 265:
            ScrollLeft();
            break;
        case 266:
            ScrollUp();
            break;
        case 267:
            ScrollRight();
            break;
        case 268:
            ScrollDown();
            break;
        default:
            break;
        }
    }
    // The compass gets the event even when a key was already handled above.
    fCompass->HandleCommand(event);
}

void tMetaMapControl::ScrollRight()
{
    // The first argument is the panel's direction code, and the other three scroll methods differ
    // only in it.
    if (tMetaClientMapPanel* panel = MapPanel())
        panel->Scroll(0, fBounds);
    AskRedraw();
}

void tMetaMapControl::ScrollLeft()
{
    if (tMetaClientMapPanel* panel = MapPanel())
        panel->Scroll(1, fBounds);
    AskRedraw();
}

void tMetaMapControl::ScrollDown()
{
    if (tMetaClientMapPanel* panel = MapPanel())
        panel->Scroll(2, fBounds);
    AskRedraw();
}

void tMetaMapControl::ScrollUp()
{
    if (tMetaClientMapPanel* panel = MapPanel())
        panel->Scroll(3, fBounds);
    AskRedraw();
}

void tMetaMapControl::ZoomIn()
{
    ChangeZoom(1);
    AskRedraw();
}

void tMetaMapControl::ZoomOut()
{
    ChangeZoom(-1);
    AskRedraw();
}

void tMetaMapControl::CentreOnPlayer()
{
    if (tMetaClientMapPanel* panel = MapPanel())
        panel->CentreOn(panel->GetLocalLocation());
    AskRedraw();
}

// Only the sign of the step counts. A higher zoom number means smaller hexes, so zooming in lowers
// fZoom: from 2, steps of 1 give 1, then 0, and then stay at 0. The arrow's gauge is touched only
// when the tiny level 2 is entered or left.
void tMetaMapControl::ChangeZoom(int32_t step)
{
    if (step > 0) {
        if (fZoom == 2) {
            fZoom = 1;
            if (fArrow != nullptr)
                fArrow->InvalidateGauge();
        } else if (fZoom == 1) {
            fZoom = 0;
        }
    } else if (step < 0) {
        if (fZoom == 1) {
            fZoom = 2;
            if (fArrow != nullptr)
                fArrow->RepaintGauge();
        } else if (fZoom == 0) {
            fZoom = 1;
        }
    }
    // The panel is told even when the limit kept the zoom unchanged.
    if (tMetaClientMapPanel* panel = MapPanel())
        panel->SetZoom(fZoom);
}

void tMetaMapControl::DeleteArrow()
{
    if (fArrow == nullptr)
        return;
    fArrow.reset();
    AskRedraw();
    // mDraw calls this while the stage is drawing, when a rectangle made dirty is lost. The flag
    // makes a later mTick ask again, so the finished arrow disappears from the screen.
    fNeedsRedraw = true;
}

// A disabled or inactive control, or one without a panel, returns false before the base class sees
// the event. Otherwise the base class gets it too, and its answer is returned whatever the panel
// did.
bool tMetaMapControl::mHandleEvent(tUIEvent& event)
{
    tMetaClientMapPanel* panel = MapPanel();
    if (mIsDisabled() || !mIsActive() || panel == nullptr)
        return false;
    const tPoint16 point{static_cast<int16_t>(event.mWord(1)), static_cast<int16_t>(event.mWord(2))};
    bool handled = true;
    switch (event.mType()) {
    case nUIEvent::kLeftDown:
        panel->OnClick(point, fBounds);
        break;
    case nUIEvent::kRightUp:
        panel->OnInfoClick(point, fBounds);
        break;
    case nUIEvent::kMiddleDown:
        CentreOnPlayer();
        break;
    default:
        // The panel receives this flag by reference, so a pointer move that changes nothing costs
        // no redraw.
        handled = false;
        panel->OnPointerMove(point, fBounds, handled);
        break;
    }
    if (handled)
        AskRedraw();
    return tValueBtn::mHandleEvent(event);
}

void tMetaMapControl::mPress(tPoint16 /*point*/)
{
    mRunScriptEvent(2, 0);
}

void tMetaMapControl::mTick()
{
    tValueBtn::mTick();
    const double now = GetRealTimer().CurrentTime();
    // The base class ticks on every call, but the map's work waits for the interval: after a tick
    // at 1,000,000 a call at 1,050,000 returns here and one at 1,066,666 goes on.
    if (now - static_cast<double>(fLastTick) < kTickInterval)
        return;
    // Converting a negative double to an unsigned integer is undefined, so such times are stored
    // as 0.
    fLastTick = now > 0.0 ? static_cast<uint64_t>(now) : 0;
    tMetaClientMapPanel* panel = MapPanel();
    if (panel == nullptr)
        return;
    // At most one branch runs. While an arrow exists each tick taken redraws the map, and
    // fNeedsRedraw stays set until neither the panel nor an arrow asks.
    if (panel->TakeDirty()) {
        AskRedraw();
    } else if (fArrow != nullptr) {
        AskRedraw();
    } else if (fNeedsRedraw) {
        AskRedraw();
        fNeedsRedraw = false;
    }
    // The arrow moves its gauge in Draw, while the stage draws: a rectangle made dirty
    // then is cleared with the frame's and never reaches the screen. The gauge's
    // rectangle is made dirty here, before the stage draws, so the value Draw set last
    // is drawn.
    if (fArrow != nullptr)
        fArrow->InvalidateGauge();
    tMovementArrowRequest request;
    // One request is taken per tick. It removes the current arrow even when it is not valid, in
    // which case no new one replaces it.
    if (panel->TakeArrow(request)) {
        DeleteArrow();
        if (request.IsValid())
            fArrow = std::make_unique<tMovementArrow>(request, nMetaClient::MakeArrowClock());
    }
}

// Sprite kinds are not trusted to fit the table; one outside it gives null, which DrawSprite
// skips.
tMetaMapControl::tImage tMetaMapControl::At(const std::vector<tImage>& table, uint32_t kind)
{
    return kind < table.size() ? table[kind] : nullptr;
}

void tMetaMapControl::mDraw(const tRect16* clip)
{
    tValueBtn::mDraw(clip);
    const tRect16 area = clip != nullptr ? IntersectRect16(fBounds, *clip) : fBounds;
    tMetaClientMapPanel* panel = MapPanel();
    if (panel == nullptr || fSurface == nullptr)
        return;
    // The view is laid out for the whole map window and drawn cut to the area: a
    // redraw of part of the window must not lay the view out for that part alone.
    panel->CollectHexSprites(fBounds, fHexes);
    panel->CollectIconSprites(fBounds, fIcons);
    // Hexes are painted first so that the icons and then the arrow lie on top.
    DrawHexes(area);
    DrawIcons(area);
    if (fArrow != nullptr) {
        // Must come before GetScreenPosition, because the layout places the arrow for the current
        // view. It also runs at zoom 2, where only the image is left out.
        panel->LayoutArrow(fBounds, *fArrow);
        if (fZoom != 2)
            if (tImage image = fArrow->GetCurrentImage()) {
                const tPoint16 at = fArrow->GetScreenPosition();
                fSurface->mDrawSprite(tMapImageSet::SpriteData(image), at.fX, at.fY, &area, 0, 1);
            }
        // Checked after drawing, so the arrow's last frame is still painted. fArrow is null after
        // the deletion and must not be used below.
        if (!fArrow->IsRunning())
            DeleteArrow();
    }
}

void tMetaMapControl::DrawHexes(const tRect16& clip)
{
    for (const tMetaMapNormalHex& hex : fHexes) {
        // A tiny hex is a single image in the owner's colour, without outline or terrain.
        if (fZoom == 2) {
            DrawSprite(hex, clip, At(fTinyImages, 0));
            continue;
        }
        const std::vector<tImage>& table = fZoom == 0 ? fLargeHexImages : fNormalHexImages;
        DrawSprite(hex, clip, At(table, kOutlineImage), hex.fOutlinePos.fX, hex.fOutlinePos.fY);
        // A terrain frame is one of the first 24 images; the outline is not one.
        DrawSprite(hex, clip, hex.fKind < kOutlineImage ? At(table, hex.fKind) : nullptr, -1, -1, 0);
    }
}

// Draws in two passes so that overlays, in their own colour, end up above all the icons, whatever
// their order in the list.
void tMetaMapControl::DrawIcons(const tRect16& clip)
{
    for (const tMetaMapNormalIcon& icon : fIcons)
        DrawSprite(icon, clip, At(fZoom == 2 ? fTinyImages : fIconImages, icon.fKind));
    for (const tMetaMapNormalIcon& icon : fIcons) {
        if (fZoom == 2) {
            if (icon.fKind == kTinyOverlayKind)
                DrawSprite(icon, clip, At(fIconImages, kTinyOverlayKind), -1, -1, icon.fOverlayColour);
        } else if ((icon.fFlags & kOverlayFlags) != 0) {
            DrawSprite(icon, clip, At(fIconImages, icon.fKind), -1, -1, icon.fOverlayColour);
        }
    }
}

void tMetaMapControl::DrawSprite(const tMetaMapSprite& sprite, const tRect16& clip, tImage image, int32_t x, int32_t y,
                                 int64_t colour)
{
    const void* data = tMapImageSet::SpriteData(image);
    if (data == nullptr || fSurface == nullptr)
        return;
    if (x == -1 && y == -1) {
        x = sprite.fScreenPos.fX;
        y = sprite.fScreenPos.fY;
    }
    // The parameter is 64 bits wide so that -1 stays distinct from every 32-bit colour word,
    // 0xFFFFFFFF included.
    uint32_t word = colour == -1 ? SpriteColour(sprite) : static_cast<uint32_t>(colour);
    if (word == 0)
        word = kWhite;
    uint8_t red = Channel(word, 0);
    uint8_t green = Channel(word, 8);
    uint8_t blue = Channel(word, 16);
    // Shading comes after the white replacement, so a shaded sprite with colour 0 draws grey: 255
    // becomes 153 in each channel.
    if (sprite.fShade == tMetaMapSprite::kShaded) {
        red = static_cast<uint8_t>(static_cast<float>(red) * 0.6F);
        green = static_cast<uint8_t>(static_cast<float>(green) * 0.6F);
        blue = static_cast<uint8_t>(static_cast<float>(blue) * 0.6F);
    }
    fSurface->mDrawSprite(data, x, y, &clip, MakeColor15(red, green, blue), 1);
}

uint32_t tMetaMapControl::RaceColour(uint32_t index)
{
    if (index >= kRaceColors.size())
        return kWhite;
    const tRgb& rgb = kRaceColors[index];
    return MakeColor24(rgb.fRed, rgb.fGreen, rgb.fBlue);
}

uint32_t tMetaMapControl::SpriteColour(const tMetaMapSprite& sprite)
{
    const uint32_t index = sprite.GetColourIndex();
    // An owner byte from the server outside the table draws white.
    if (index >= kRaceColors.size())
        return kWhite;
    if (sprite.fHighlight != 0) {
        // Reads the table directly and relies on the range check above.
        const tRgb& rgb = kRaceColors[index];
        return Brighten(rgb.fRed, rgb.fGreen, rgb.fBlue);
    }
    return RaceColour(index);
}

// Works in 32 bits so that sums above 255 do not wrap before the cap. Race colour 0, (0, 102,
// 245), has a channel above 230 and becomes (64, 166, 309), then (85, 220, 255) after scaling and
// capping.
uint32_t tMetaMapControl::Brighten(uint8_t red, uint8_t green, uint8_t blue)
{
    uint32_t channels[3] = {red, green, blue};
    // Scaling alone leaves a zero channel at zero, so a full red would not change; adding 64 first
    // turns (255, 0, 0) into (255, 85, 85).
    if (red > 230 || green > 230 || blue > 230)
        for (uint32_t& c : channels)
            c += 64;
    // Near black would stay near black when scaled, so it starts from mid grey and comes out as
    // 170 in each channel.
    if (channels[0] < 5 && channels[1] < 5 && channels[2] < 5)
        for (uint32_t& c : channels)
            c = 128;
    for (uint32_t& c : channels)
        c = std::min<uint32_t>(static_cast<uint32_t>(static_cast<float>(c) * 1.33F), 255);
    // The cap at 255 keeps each channel inside its own byte here.
    return channels[0] | channels[1] << 8 | channels[2] << 16;
}
