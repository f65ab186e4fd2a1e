/*
 * Keeps the shade tables in one process-wide linked list, together with the format and gamma they
 * are built with. mFind searches the list by palette contents and adds a table when none matches;
 * mRelease takes it out with the last reference. The setters change a setting first and then walk
 * the list, since mBuild reads the current values.
 */
#include "CORE/vxr3d/common/ShadeTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Newest table first. The list itself holds no reference, so a table stays only while its users
// do.
tShadeTable* gFirst = nullptr;

// Built on first use: tables may be made by other start-up code.
tGLPixFmt& Format()
{
    static tGLPixFmt format(kPixFmtRGB555);
    return format;
}

float gGamma = 1.0f;

void RebuildAll()
{
    for (tShadeTable* table = gFirst; table; table = table->mGetNext())
        table->mBuild();
}

// A component corrected by the gamma, 0 to 255.
float Corrected(uint8_t component)
{
    // The factor is 1/255. With gamma 2, component 51 gives 0.2, squared 0.04, and so 10.2.
    return static_cast<float>(std::pow(component * 0.00392156862745098, static_cast<double>(gGamma)) * 255);
}

uint8_t Rounded(float value)
{
    // Clamped before the cast, since converting a float outside the target's range is undefined.
    return static_cast<uint8_t>(std::clamp(std::nearbyint(value), 0.0f, 255.0f));
}

}  // namespace

tShadeTable* tShadeTable::GetFirst()
{
    return gFirst;
}

bool tShadeTable::mHasPalette(const tGLColor* palette) const
{
    // Compares raw bytes of all 256 entries, so palette must hold that many.
    return std::memcmp(fPalette, palette, sizeof fPalette) == 0;
}

tShadeTable* tShadeTable::mFind(const tGLColor* palette)
{
    for (tShadeTable* table = gFirst; table; table = table->fNext) {
        if (table->mHasPalette(palette)) {
            ++table->fRefCount;
            return table;
        }
    }
    auto* table = new (std::nothrow) tShadeTable;
    if (!table)
        return nullptr;
    table->fNext = gFirst;
    gFirst = table;
    table->fRefCount = 1;
    std::copy_n(palette, kGLPaletteSize, table->fPalette);
    table->mBuild();
    return table;
}

int32_t tShadeTable::mRelease()
{
    if (fRefCount <= 0 || --fRefCount > 0)
        return fRefCount;
    // Walking the links rather than the tables lets the head be removed like any other.
    for (tShadeTable** link = &gFirst; *link; link = &(*link)->fNext) {
        if (*link == this) {
            *link = fNext;
            break;
        }
    }
    delete this;
    return 0;
}

void tShadeTable::mBuild()
{
    const tGLPixFmt& format = Format();
    for (int i = 0; i < kGLPaletteSize; ++i) {
        float red = Corrected(fPalette[i].fRed);
        float green = Corrected(fPalette[i].fGreen);
        float blue = Corrected(fPalette[i].fBlue);
        // For 255 the step is about 7.97; after 31 steps down from level 31, level 0 holds that
        // same 7.97, rounded to 8.
        const float redStep = red / kLevels;
        const float greenStep = green / kLevels;
        const float blueStep = blue / kLevels;
        for (int level = kLevels - 1; level >= 0; --level) {
            const tGLColor colour = tGLColor::FromRGB(Rounded(red), Rounded(green), Rounded(blue), 255);
            fShadePixels[level][i] = static_cast<uint16_t>(format.PackPixelRGB(colour));
            red = std::max(red - redStep, 0.0f);
            green = std::max(green - greenStep, 0.0f);
            blue = std::max(blue - blueStep, 0.0f);
        }
    }
}

void SetShadeTableFormat(const tGLPixFmt& format)
{
    if (format != Format()) {
        Format() = format;
        RebuildAll();
    }
}

const tGLPixFmt& GetShadeTableFormat()
{
    return Format();
}

bool SetShadeTableGamma(float gamma)
{
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(gamma > 0.0f && gamma <= 10.0f))
        return false;
    gGamma = gamma;
    RebuildAll();
    return true;
}

float GetShadeTableGamma()
{
    return gGamma;
}

void ResetShadeTableSettings()
{
    Format() = tGLPixFmt(kPixFmtRGB555);
    gGamma = 1.0f;
    RebuildAll();
}
