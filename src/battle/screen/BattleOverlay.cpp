/*
 * Draws the battle's 2D layer in a fixed order: haze, text boxes, markers and target readout,
 * network and marines displays, then the hover readout, so later parts cover earlier ones. Draw
 * gets the clock, session figures, settings and text through OverlayServices, which gives the
 * bound replacement or else the default. The settings are cached for the whole file, while the bar
 * peaks, the tick count and the sheet flag stay in the overlay from frame to frame. Bitmap fonts
 * are counted, so each load here is paired with a release.
 */
#include "battle/screen/BattleOverlay.h"

#include "Vantor/Base/StrMgr/StringTag.h"
#include "Vantor/UI/Text/BitmapFont.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "Vantor/UI/Text/GLDC.h"
#include "app/INIMgr.h"
#include "battle/screen/BattleScreenServices.h"
#include "battle/screen/OffscreenIconSheet.h"
#include "entity/core/EntityMgr.h"
#include "fx/Nebula.h"
#include "fx/hud/HUDText.h"
#include "fx/hud/ScrollText.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tState_Namespace_Tactical {
namespace nBattleOverlay {

// The channels stand in the order blue, green, red, alpha, which is why red sets the third one.
constexpr tGLColor kYellow{0, 255, 255, 255};
constexpr tGLColor kRed{0, 0, 255, 255};
constexpr tGLColor kGreen{0, 255, 0, 255};
constexpr tGLColor kWhite{255, 255, 255, 255};
// The point of a text is its left and top: every text stands in the rectangle that was
// measured and kept in the view for it.
constexpr int32_t kTextFlags = 0;
// The bitmap font of the markers' class texts.
constexpr const char* kClassFont = "Sans8";

// A row marked as a flag is cached as 0 or 1, so a DisplayScale of 7 becomes 1, while NetTraffic
// keeps its 2.
struct tSettingRow {
    const char* fSection;
    const char* fKey;
    bool fAsFlag;
};
// The rows must stay in the order of tOverlaySetting, whose value indexes both this table and the
// cache.
constexpr std::array<tSettingRow, 5> kSettings = {{{"Debug", "NetTraffic", false},
                                                   {"Debug", "NetTime", false},
                                                   {"Debug", "MarinesDisplay", false},
                                                   {"Debug", "VollyInfo", true},
                                                   {"Models", "DisplayScale", true}}};
std::array<int32_t, 5> gSettings = {-1, -1, -1, -1, -1};

tOverlayServices gDefault;
// Not owned: whoever binds services must keep them alive until they are unbound with null.
tOverlayServices* gBound = nullptr;

// Limits a 64-bit coordinate to the int32_t range: the largest uint32_t plus 33 becomes 2147483647
// instead of wrapping to a negative edge.
int32_t ToInt(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace nBattleOverlay

using namespace nBattleOverlay;

int32_t OverlaySetting(tOverlaySetting setting, tINIMgr* settings)
{
    const auto index = static_cast<size_t>(setting);
    int32_t& value = gSettings[index];
    if (value == -1) {
        const tSettingRow& row = kSettings[index];
        // Without settings the default 0 is cached too, so a later call that has them still gives
        // 0 until the cache is reset.
        const int32_t read = settings != nullptr ? settings->mGetSigned(row.fSection, row.fKey, 0) : 0;
        value = row.fAsFlag ? (read != 0 ? 1 : 0) : read;
    }
    return value;
}

void ResetOverlaySettingsForTesting()
{
    gSettings = {-1, -1, -1, -1, -1};
}

tINIMgr* tOverlayServices::mSettings()
{
    OpenVqxIni();
    return GetINIMgr();
}

bool tOverlayServices::mIsNebulaActive()
{
    return gNebula != nullptr && gNebula->mIsEnabled();
}

void tOverlayServices::mDrawHudTexts(tGLSurface& surface)
{
    for (tHUDText_Base* box : {gHUDTextUpper, gHUDTextLower})
        if (box != nullptr)
            box->mDraw(&surface);
}

void tOverlayServices::mDrawScrollTexts(tGLSurface& surface)
{
    for (tScrollText_Base* box : {gScrollTextTop, gScrollTextBottom})
        if (box != nullptr)
            box->mDraw(&surface);
}

double tOverlayServices::mNowMicros()
{
    return static_cast<double>(nPlatform::MonotonicMicros());
}

void tOverlayServices::mDrawText(tGLSurface& surface, const std::string& text, int32_t x, int32_t y,
                                 const tGLColor& colour)
{
    tGLDC dc;
    dc.mSetSurface(&surface);
    dc.mSetTextFlags(kTextFlags);
    tGLColor previous;
    dc.mSetForeColor(&previous, &colour);
    dc.mDrawText(x, y, text.c_str(), -1, true);
}

tGLRect tOverlayServices::mMeasureText(const std::string& text)
{
    // In the font the drawing context draws the texts in: the sheet's own face is none of
    // the tree's fonts, and a text measured in it is kept in the view as an empty box.
    tGLDC dc;
    const tUniFont& font = *dc.mGetFont();
    tGLRect r;
    // An empty text keeps the default rectangle; the next line needs a first character.
    if (text.empty())
        return r;
    r.fBottom = font.mGetHeight(static_cast<unsigned char>(text[0]));
    // The bytes pass through unsigned char so that codes above 127 do not turn negative.
    // Characters without a glyph add no width.
    for (const char c : text)
        if (font.mGetGlyph(static_cast<unsigned char>(c)) != nullptr)
            r.fRight += font.mGetCharWidth(static_cast<unsigned char>(c));
    return r;
}

std::string tOverlayServices::mHudText(int32_t variant)
{
    // The variant is a copy: its characters live as long as it does.
    const tString text = tStringTag("HUDText").mGetVariant(variant);
    const char* chars = text.mGetChars();
    // A std::string must not be built from a null pointer, so missing characters give an empty
    // text.
    return chars != nullptr ? chars : "";
}

bool tOverlayServices::mIsGerman()
{
    return GetASCIICharacterSet() != 0;
}

int32_t tOverlayServices::mImpulseOfTurn(int32_t n)
{
    return BattleScreenServices().mEntities().ImpulseOfTurn(n);
}

tClassFontHold::tClassFontHold() : fFont(tBitmapFont::Load(kClassFont)) {}

tClassFontHold::~tClassFontHold()
{
    // A true result from mRelease means the last reference is gone, and deleting the font falls to
    // whoever released it.
    if (fFont != nullptr && fFont->mRelease())
        delete fFont;
}

void tOverlayServices::mDrawClassText(tGLSurface& surface, const std::string& text, const tGLRect& rect)
{
    tBitmapFont* font = tBitmapFont::Load(kClassFont);
    if (font == nullptr) {
        font = tBitmapFont::GetFirstFont();
        if (font == nullptr)
            return;
        // Load already gave a reference but GetFirstFont did not, so one is added here and the
        // single release at the end balances both paths.
        font->mAddRef();
    }
    std::u16string wide;
    // Each byte becomes one character through unsigned char: 0xE4 widens to 0x00E4, not to 0xFFE4.
    for (const unsigned char c : text)
        wide.push_back(c);
    const tGLPixFmt* format = surface.mGetPixFmt();
    const auto black = static_cast<uint16_t>(format != nullptr ? PackColor(*format, tGLColor{0, 0, 0, 255}) : 0);
    tBitmapFont::DrawText(&surface, font, static_cast<int32_t>(std::min<int64_t>(rect.mWidth(), INT32_MAX)), rect.fLeft,
                          rect.fTop, black, 1, 4, wide.c_str(), -1, &rect, nullptr, true);
    if (font->mRelease())
        delete font;
}

std::string tOverlayServices::mShipTypeText(int32_t variant)
{
    const tString text = BattleScreenServices().mLookupUIString("ShipType", variant);
    const char* chars = text.mGetChars();
    return chars != nullptr ? chars : "";
}

tOverlayServices& OverlayServices()
{
    return gBound != nullptr ? *gBound : gDefault;
}

void SetOverlayServices(tOverlayServices* services)
{
    gBound = services;
}

void tBattleOverlay::Draw(tGLSurface& surface, const tOverlayFrame& frame)
{
    tOverlayServices& services = OverlayServices();
    if (!frame.fHasView || (frame.fCaps & kHardwareCaps) == 0)
        DrawNebulaHaze(surface, frame);
    if (frame.fHasPlayerShip && frame.fHudMode > 0)
        services.mDrawHudTexts(surface);
    services.mDrawScrollTexts(surface);
    if (!fSheetLoaded) {
        // Set before the load and whatever its outcome, so a failed load is not tried again every
        // frame.
        fSheetLoaded = true;
        OffscreenIconSheet().Load(surface);
    }
    tBattleMarkers* markers = frame.fMarkers;
    if (markers != nullptr && frame.fOffscreen != nullptr && frame.fMarkerRects != nullptr)
        markers->DrawMarkers(surface, frame.fMarkerFrame, *frame.fOffscreen, *frame.fMarkerRects);
    if (markers != nullptr && frame.fEntityRects != nullptr)
        markers->DrawTargetReadout(surface, frame.fMarkerFrame, *frame.fEntityRects);
    tINIMgr* settings = services.mSettings();
    // Both network displays need a value above 0 and pass it on, since it also changes what they
    // show; the marines display takes any value but 0.
    if (const int32_t traffic = OverlaySetting(tOverlaySetting::kNetTraffic, settings); traffic > 0)
        DrawNetTrafficGraph(surface, frame.fViewport, traffic);
    if (const int32_t times = OverlaySetting(tOverlaySetting::kNetTime, settings); times > 0)
        DrawNetTimes(surface, frame.fViewport, times);
    if (OverlaySetting(tOverlaySetting::kMarinesDisplay, settings) != 0)
        DrawMarines(surface, frame.fViewport);
    if (markers != nullptr)
        markers->DrawHoverReadout(surface, frame.fMarkerFrame);
}

void tBattleOverlay::OnReactivated()
{
    // Clearing the flag makes the next Draw load the sheet again, after the old one is released
    // here.
    fSheetLoaded = false;
    OffscreenIconSheet().Release();
}

void tBattleOverlay::OnViewReset()
{
    // The flag stays set, so Draw does not reload the sheet by itself.
    OffscreenIconSheet().Release();
}

void tBattleOverlay::DrawNebulaHaze(tGLSurface& surface, const tOverlayFrame& frame)
{
    if (!OverlayServices().mIsNebulaActive() || !frame.fHasLook)
        return;
    tVector3 d(frame.fLook.fX - frame.fEye.fX, frame.fLook.fY - frame.fEye.fY, frame.fLook.fZ - frame.fEye.fZ);
    const float length = std::sqrt(d.fX * d.fX + d.fY * d.fY + d.fZ * d.fZ);
    // Written as a negated comparison so that a NaN length is refused along with zero.
    if (!(length > 0.0f) || !std::isfinite(length))
        return;
    // The height is dropped after dividing by the full length, leaving a far point level with the
    // origin: a look of (3, 0, 4) has length 5 and gives (6000000, 0, 0). A look straight down
    // gives zero, so w below is 0 and no haze is drawn.
    d = tVector3(d.fX / length * 1.0e7f, d.fY / length * 1.0e7f, 0.0f);
    // The direction's image: the point's less the origin's.
    float q[4], o[4];
    const tVector3 origin(0.0f, 0.0f, 0.0f);
    frame.fScreen.mTransformPoint4(q, &d);
    frame.fScreen.mTransformPoint4(o, &origin);
    // Subtracting the origin's image takes out the matrix's translation, so the horizon depends on
    // the direction alone.
    const double y = static_cast<double>(q[1]) - o[1];
    const double w = static_cast<double>(q[3]) - o[3];
    if (w == 0.0 || !std::isfinite(w) || !std::isfinite(y))
        return;
    const double horizon = std::trunc(y / w);
    // Clamped before the cast, because converting a double outside the int32_t range is undefined.
    fHaze.Draw(surface, static_cast<int32_t>(std::clamp(horizon, -1.0e9, 1.0e9)));
}

void tBattleOverlay::mPlaceText(tGLSurface& surface, const tGLRect& viewport, const std::string& text, int32_t x,
                                int32_t y, const tGLColor& colour)
{
    tOverlayServices& services = OverlayServices();
    tGLRect r = services.mMeasureText(text);
    OffsetRect32(r, x, y);
    KeepRectInViewport(viewport, r);
    services.mDrawText(surface, text, r.fLeft, r.fTop, colour);
}

uint32_t tBattleOverlay::mBar(tGLSurface& surface, uint32_t value, uint32_t& peak, uint32_t colour, int32_t x)
{
    // A value above the peak is cut to 560 and becomes the new peak, so neither can pass the
    // limit: 700 gives 560 for both. Smaller values leave the peak standing.
    if (value > peak) {
        value = std::min(value, kBarLimit);
        peak = value;
    }
    // The bar starts at row 32, so 100 ends at 133 and a value of 0 still leaves one row.
    const int32_t bottom = ToInt(int64_t{value} + 33);
    FrameRect16(surface, colour, tGLRect{x + 1, 32, x + 3, bottom});
    FrameRect16(surface, colour, tGLRect{x + 2, 32, x + 3, bottom});
    // The outer frame, four pixels wide, marks the peak around the current value.
    FrameRect16(surface, colour, tGLRect{x, 32, x + 4, ToInt(int64_t{peak} + 33)});
    return value;
}

void tBattleOverlay::DrawNetTrafficGraph(tGLSurface& surface, const tGLRect& viewport, int32_t setting)
{
    tOverlayServices& services = OverlayServices();
    // The session count is asked for once. If it was 0 the graph stays off until the overlay is
    // reset.
    if (!fCounterRead) {
        fCounterRead = true;
        fEnableCounter = services.mGetSessionCount();
    }
    if (fEnableCounter <= 0)
        return;
    // Counts down one per frame and stops at 1, so it never switches the graph off.
    if (fEnableCounter > 1)
        --fEnableCounter;
    const tOffscreenIconSheet& sheet = OffscreenIconSheet();
    const uint32_t received = services.mGetReceivedBytes();
    // The figures appear only at exactly 2; other positive settings show the bars alone.
    if (setting == 2)
        mPlaceText(surface, viewport, std::to_string(received), 785, 530, kYellow);
    mBar(surface, received, fPeaks[0], sheet.fColour1, 795);
    const uint32_t sent = services.mGetSentBytes();
    if (setting == 2)
        mPlaceText(surface, viewport, std::to_string(sent), 785, 540, kRed);
    mBar(surface, sent, fPeaks[1], sheet.fColour2, 790);
    const double now = services.mNowMicros();
    // Counts a tick when more than a second has passed since the last one. The starting -1 makes
    // the first call count at once.
    if (fLastTick < 0.0 || now > fLastTick + 1000000.0) {
        ++fTicks;
        fLastTick = std::trunc(now);
    }
    uint32_t lag = services.mGetAverageLag();
    if (setting == 2)
        mPlaceText(surface, viewport, std::to_string(lag), 785, 550, kGreen);
    if (lag > fPeaks[2]) {
        lag = std::min(lag, kBarLimit);
        fPeaks[2] = lag;
    }
    uint32_t colour = sheet.fColour3;
    // Compared after the cut to 560, which is still above 480, so a new record lag also turns the
    // bar white.
    if (lag > kLagLimit) {
        // White is packed once, when a pixel format is first at hand, and kept for later frames.
        if (!fHasWhite && surface.mGetPixFmt() != nullptr) {
            fWhite = PackColor(*surface.mGetPixFmt(), kWhite);
            fHasWhite = true;
        }
        colour = fWhite;
    }
    // Multiplied in 64 bits before dividing: a lag of 480 gives 280, so the bar ends at 313.
    const int32_t bottom = ToInt(static_cast<int64_t>(uint64_t{lag} * 280 / 480) + 33);
    FrameRect16(surface, colour, tGLRect{786, 32, 788, bottom});
    FrameRect16(surface, colour, tGLRect{787, 32, 788, bottom});
    FrameRect16(surface, colour, tGLRect{785, 32, 789, ToInt(int64_t{fPeaks[2]} + 33)});
    // The eleventh tick clears all three peaks, so an old burst stops marking the bars after some
    // eleven seconds.
    if (fTicks > 10) {
        fTicks = 0;
        fPeaks = {0, 0, 0};
    }
}

void tBattleOverlay::DrawNetTimes(tGLSurface& surface, const tGLRect& viewport, int32_t setting)
{
    tOverlayServices& services = OverlayServices();
    const uint32_t net = services.mGetNetTime();
    const uint32_t a = services.mGetTransportTimeA();
    const uint32_t b = services.mGetTransportTimeB();
    // The setting is a multiplier here: a net time of 2500 with setting 3 gives 7.5, shown as 7.
    const double scaled = std::trunc(static_cast<double>(net) / 1000.0 * setting);
    // The differences are taken in 64 bits so that they can go below zero: 10 less 30 shows -20,
    // not a huge unsigned number.
    const std::array<int64_t, 5> values = {static_cast<int64_t>(scaled), int64_t{a}, int64_t{a} - net, int64_t{b},
                                           int64_t{a} - net - b};
    for (size_t i = 0; i < values.size(); ++i)
        mPlaceText(surface, viewport, std::to_string(values[i]), 750, 60 + 10 * static_cast<int32_t>(i), kYellow);
}

void tBattleOverlay::DrawMarines(tGLSurface& surface, const tGLRect& viewport)
{
    // Only the low 16 bits are shown, so 65537 would read as 1.
    const auto marines = static_cast<uint16_t>(OverlayServices().mGetTargetMarines());
    mPlaceText(surface, viewport, "Marines = " + std::to_string(marines), 220, 580, kYellow);
}

tBattleOverlay& BattleOverlay()
{
    // Made at the first call and kept for the program's life, which carries the peaks and the
    // sheet flag between frames.
    static tBattleOverlay overlay;
    return overlay;
}

}  // namespace tState_Namespace_Tactical
