/*
 * Fills one triangle at a time into a locked 16-bit surface. DrawTriangle projects the vertices,
 * works out constant per-pixel gradients in double, turns the setup into 13.19 and lets two edge
 * walkers go down the rows together, the left one also carrying the attributes. On a row with
 * pixels it moves those attributes to the first pixel centre and hands them to a span function
 * chosen beforehand from a table of template instantiations. The carry masks live in gFormat but
 * the pixel code lives with the shade tables, so a format change has to go through SetRasterFormat
 * to keep the two in step.
 */
#include "CORE/vxr3d/view3d/SWRaster.h"

#include "CORE/vxr3d/common/ShadeTable.h"
#include "CORE/vxr3d/common/TexInfo.h"
#include "CORE/vxr3d/view3d/SWFixed.h"
#include "CORE/vxr3d/view3d/SWSpans.h"

#include <algorithm>
#include <cstddef>

using namespace nSWFixed;
using namespace nSWSpans;

namespace {

// The carry bits of the raster format (none before any opening).
tSpanFormat gFormat;

// The raster format is the shade tables' format: its code is read from there.
tSpanFormat CurrentFormat()
{
    // The copy's fCode is overwritten because SetRasterFormat updates just the carry fields of
    // gFormat.
    tSpanFormat format = gFormat;
    format.fCode = GetShadeTableFormat().mGetCode();
    return format;
}

template <int kSource, int kDepth, bool kAdditive>
constexpr tSpanFn kSpan = &Span<kSource, kDepth, kAdditive>;

// Index 0 is the plain span and index 1 the additive one, as ChooseSpan's last subscript expects.
template <int kSource, int kDepth>
constexpr tSpanFn kSpanPair[2] = {kSpan<kSource, kDepth, false>, kSpan<kSource, kDepth, true>};

template <int kSource>
constexpr const tSpanFn* kSpanDepths[kDepthModeCount] = {kSpanPair<kSource, kNoDepth>, kSpanPair<kSource, kDepthTest>,
                                                         kSpanPair<kSource, kDepthWrite>};

// The order of the rows must follow the values of kTexLit ... kFlat, and the order inside
// kSpanDepths those of the depth modes, since ChooseSpan uses these constants as plain subscripts.
constexpr const tSpanFn* const* kSpans[kSourceCount] = {kSpanDepths<kTexLit>,  kSpanDepths<kTex>,
                                                        kSpanDepths<kKeyLit>,  kSpanDepths<kKey>,
                                                        kSpanDepths<kGouraud>, kSpanDepths<kFlat>};

// One triangle vertex in 13.19: screen x, y, then the attributes.
struct tRecord {
    int32_t fX = 0;
    int32_t fY = 0;
    int32_t fQ[kAttrCount] = {};
};

// Distance from v up to the next integer, where the pixel centres lie: 2.25 gives 0.75 and a whole
// number gives 0. The sum is made in 64 bits because v + kFracMask can pass INT32_MAX.
int32_t PreStepDistance(int32_t v)
{
    const int64_t centre = (static_cast<int64_t>(v) + kFracMask) & ~static_cast<int64_t>(kFracMask);
    return static_cast<int32_t>(centre - v);
}

// The quotient of two 13.19 differences, computed from the values themselves.
int32_t Ratio(int32_t q0, int32_t q1, int32_t y0, int32_t y1)
{
    // Both operands become doubles before the subtraction, so a large difference cannot overflow;
    // y1 must differ from y0.
    return ToFix((static_cast<double>(q1) - q0) / (static_cast<double>(y1) - y0));
}

// Subtracts unsigned so that an overflowing difference wraps instead of being undefined behaviour.
int32_t Diff(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// An edge walker over the three records: forward (left edge) or backward (right edge).
struct tWalker {
    tWalker(const tRecord* records, int step, bool attributes, int top, int bottom)
        : fRecords(records),
          fStep(step),
          fAttributes(attributes),
          fBottom(bottom),
          fCurrent(top)
    {
    }

    const tRecord* fRecords;
    // A step of 2 goes 0, 2, 1, which is one back modulo 3 without a negative remainder.
    int fStep;         // +1 forward, +2 backward (mod 3)
    bool fAttributes;  // the left edge also walks rhw and the attributes
    int fBottom;
    int fCurrent;  // start vertex of the segment walked
    int32_t fScanlines = 0;
    int32_t fSlope = 0;
    int32_t fX = 0;
    int32_t fQ[kAttrCount] = {};
    int32_t fDQ[kAttrCount] = {};

    // Enters segments from the current vertex until one covers a scanline; false when
    // the bottom is reached first.
    bool mEnter()
    {
        // A segment covers rows ceil(p.y) to ceil(q.y) - 1. One from y 3.2 to 3.9 has both
        // ceilings at 4, covers no row and is skipped, which also keeps a zero height out of the
        // divisions below.
        while (fCurrent != fBottom) {
            const int next = (fCurrent + fStep) % 3;
            const tRecord& p = fRecords[fCurrent];
            const tRecord& q = fRecords[next];
            const int32_t scanlines = Ceil19(q.fY) - Ceil19(p.fY);
            if (scanlines > 0) {
                fScanlines = scanlines;
                fSlope = fAttributes ? Ratio(p.fX, q.fX, p.fY, q.fY) : FixDiv(Diff(q.fX, p.fX), Diff(q.fY, p.fY));
                fX = p.fX;
                // The vertex seldom lies on a row, so x and the attributes are moved along the
                // edge to the first row covered. From y 2.25 that is 0.75 of a slope.
                const int32_t pre = PreStepDistance(p.fY);
                if (pre != 0)
                    fX = Add(fX, FixMul(pre, fSlope));
                if (fAttributes) {
                    for (int i = 0; i < kAttrCount; ++i) {
                        fDQ[i] = Ratio(p.fQ[i], q.fQ[i], p.fY, q.fY);
                        fQ[i] = p.fQ[i];
                        if (pre != 0)
                            fQ[i] = Add(fQ[i], FixMul(pre, fDQ[i]));
                    }
                }
                fCurrent = next;
                return true;
            }
            fCurrent = next;
        }
        return false;
    }

    // One scanline down; false when the walker has passed the bottom.
    bool mStep()
    {
        // mEnter has already set up the segment's first row, so n scanlines allow n - 1 additions.
        // The next segment then starts afresh from its own vertex, on the row right after, and
        // rounding errors do not carry over.
        if (--fScanlines > 0) {
            fX = Add(fX, fSlope);
            if (fAttributes)
                for (int i = 0; i < kAttrCount; ++i)
                    fQ[i] = Add(fQ[i], fDQ[i]);
            return true;
        }
        return mEnter();
    }
};

}  // namespace

namespace nSWSpans {

// The casts keep the low 8 bits, so the channels must already be within 0 ... 255. Alpha is full,
// so a format with alpha bits gets them all set.
uint16_t PackGeneric(uint32_t red, uint32_t green, uint32_t blue)
{
    return static_cast<uint16_t>(GetShadeTableFormat().PackPixelRGB(
        tGLColor::FromRGB(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue), 255)));
}

// The arguments are not range checked; source and depthMode must be valid table indices.
tSpanFn ChooseSpan(int source, int depthMode, bool additive)
{
    return kSpans[source][depthMode][additive ? 1 : 0];
}

}  // namespace nSWSpans

void SetRasterFormat(const tGLPixFmt& format)
{
    SetShadeTableFormat(format);
    if (format.mGetCode() == kPixFmtRGB555) {
        // Each bit lies just above a channel: 15 over red, 10 over green, 5 over blue. All three
        // channels have five bits, so the six-bit mask is empty.
        gFormat.fCarryMask = 0x8420;
        gFormat.fCarryFive = 0x8420;
        gFormat.fCarrySix = 0;
    } else if (format.mGetCode() == kPixFmtRGB565) {
        // Here the carries are bits 16, 11 and 5. Green has six bits, so its carry, 0x800, is held
        // apart from the 0x10020 of red and blue.
        gFormat.fCarryMask = 0x10820;
        gFormat.fCarryFive = 0x10020;
        gFormat.fCarrySix = 0x800;
    }
}

// The first call decides: with kScreen set, a later call with another bias changes nothing. A
// record projected with the segment bias therefore cannot serve DrawTriangle, which needs bias 0,
// until the flag is cleared. w must not be 0 unless rhw is already marked as present.
void ProjectRecord(tViewVertex& v, float bias)
{
    if (v.fFlags & tViewVertex::kScreen)
        return;
    v.fFlags |= tViewVertex::kScreen;
    if (!(v.fFlags & tViewVertex::kRHW)) {
        v.fFlags |= tViewVertex::kRHW;
        v.fRHW = 1.0f / v.fW;
    }
    v.fSX = v.fX * v.fRHW + bias;
    v.fSY = v.fY * v.fRHW + bias;
}

uint32_t GetRasterCarryMask()
{
    return gFormat.fCarryMask;
}

void ResetRasterFormat()
{
    SetShadeTableFormat(tGLPixFmt(kPixFmtRGB555));
    gFormat = {};
}

uint16_t PackRasterColor(int32_t red, int32_t green, int32_t blue)
{
    return PackColor(CurrentFormat(), red, green, blue);
}

uint16_t AddSaturated(uint32_t colour, uint32_t pixel)
{
    return AddColor(CurrentFormat(), colour, pixel);
}

void DrawTriangle(const tRasterTarget& target, const tTexInfo* texture, tViewVertex& a, tViewVertex& b, tViewVertex& c)
{
    // A texture lacking texels or shade pixels counts as none, and the triangle is drawn from its
    // vertex colours.
    if (texture != nullptr && (texture->mGetTexels() == nullptr || texture->mGetShadePixels() == nullptr))
        texture = nullptr;
    tViewVertex* v[3] = {&a, &b, &c};
    for (tViewVertex* p : v)
        ProjectRecord(*p, 0.0f);

    const double ax = a.fSX, ay = a.fSY, bx = b.fSX, by = b.fSY, cx = c.fSX, cy = c.fSY;
    const double area = (ax - cx) * (by - cy) - (bx - cx) * (ay - cy);
    // With y down, a counter-clockwise triangle has a negative area: (10, 10), (10, 30), (30, 10)
    // gives -400. Written as a negation, the test also drops zero areas and NaN, so the division
    // in gradient is sound.
    if (!(area < 0))
        return;
    // Change of a linear quantity per pixel to the right, the same over the whole triangle.
    const auto gradient = [&](double qa, double qb, double qc) {
        return ((qa - qc) * (by - cy) - (qb - qc) * (ay - cy)) / area;
    };

    tSpanContext context;
    context.fFormat = CurrentFormat();
    int32_t gradX[kAttrCount];
    // The context keeps a pointer, so the gradients filled in below are seen by the spans, and
    // gradX must outlive them.
    context.fGradX = gradX;
    tRecord records[3];
    gradX[kRHW] = ToFix(gradient(a.fRHW, b.fRHW, c.fRHW));
    if (texture != nullptr) {
        const int32_t w = texture->mGetTexWidth();
        const int32_t h = texture->mGetTexHeight();
        const int32_t log2w = texture->mGetWidthLog2();
        context.fTexture.fTexels = texture->mGetTexels();
        context.fTexture.fPixels = texture->mGetShadePixels();
        // The masks make coordinates repeat and need power-of-two sizes. Shifting v by fVShift
        // leaves the row already multiplied by the width: at width 64 the shift is 13, and v = 3.0
        // becomes 192, or 3 × 64.
        context.fTexture.fUMask = w - 1;
        context.fTexture.fVMask = (h - 1) << log2w;
        context.fTexture.fVShift = kFracBits - log2w;
        context.fTexture.fKey = texture->mGetFlagB();
        for (int i = 0; i < 3; ++i) {
            records[i].fQ[kQ1] = ToFix(static_cast<float>(w) * v[i]->fU);
            records[i].fQ[kQ2] = ToFix(static_cast<float>(h) * v[i]->fV);
            records[i].fQ[kQ3] = ToFix(v[i]->fRed * 31.0);
        }
        gradX[kQ1] = ToFix(gradient(a.fU, b.fU, c.fU) * w);
        gradX[kQ2] = ToFix(gradient(a.fV, b.fV, c.fV) * h);
        gradX[kQ3] = ToFix(gradient(a.fRed, b.fRed, c.fRed) * 31);
    } else {
        for (int i = 0; i < 3; ++i) {
            records[i].fQ[kQ1] = ToFix(v[i]->fRed * 255.0);
            records[i].fQ[kQ2] = ToFix(v[i]->fGreen * 255.0);
            records[i].fQ[kQ3] = ToFix(v[i]->fBlue * 255.0);
        }
        gradX[kQ1] = ToFix(gradient(a.fRed, b.fRed, c.fRed) * 255);
        gradX[kQ2] = ToFix(gradient(a.fGreen, b.fGreen, c.fGreen) * 255);
        gradX[kQ3] = ToFix(gradient(a.fBlue, b.fBlue, c.fBlue) * 255);
    }
    for (int i = 0; i < 3; ++i) {
        records[i].fX = ToFix(v[i]->fSX);
        records[i].fY = ToFix(v[i]->fSY);
        records[i].fQ[kRHW] = ToFix(v[i]->fRHW);
    }

    // Edges: top and bottom are the first records with the smallest and largest y.
    int top = 0, bottom = 0;
    for (int i = 1; i < 3; ++i) {
        if (records[i].fY < records[top].fY)
            top = i;
        if (records[i].fY > records[bottom].fY)
            bottom = i;
    }
    // Past this test the first row is at least 0, so the row pointers never start before the
    // buffers.
    if (records[top].fY < 0)
        return;
    tWalker right(records, 2, false, top, bottom);
    if (!right.mEnter())
        return;
    tWalker left(records, 1, true, top, bottom);
    if (!left.mEnter())
        return;

    int source;
    if (texture != nullptr) {
        // Light that changes only from row to row has no x gradient and takes the cheaper span,
        // with one level per row.
        const bool keyed = texture->mGetFlagA() != 0 && target.fAlphaTest;
        const bool lightVaries = gradX[kQ3] != 0;
        source = keyed ? (lightVaries ? kKeyLit : kKey) : (lightVaries ? kTexLit : kTex);
    } else if (gradX[kQ1] == 0 && gradX[kQ2] == 0 && gradX[kQ3] == 0) {
        source = kFlat;
        context.fFlatColor =
            PackColor(context.fFormat, left.fQ[kQ1] >> kFracBits, left.fQ[kQ2] >> kFracBits, left.fQ[kQ3] >> kFracBits);
    } else {
        source = kGouraud;
    }
    const int depthMode = target.fDepth == nullptr ? kNoDepth : (target.fDepthWrite ? kDepthWrite : kDepthTest);
    const tSpanFn span = ChooseSpan(source, depthMode, target.fAdditive);

    int32_t y = Ceil19(records[top].fY);
    uint8_t* row = target.fBits + static_cast<ptrdiff_t>(y) * target.fPitch;
    uint8_t* depthRow = target.fDepth == nullptr ? nullptr
                                                 : reinterpret_cast<uint8_t*>(target.fDepth) +
                                                       static_cast<ptrdiff_t>(y) * target.fDepthPitch;
    int32_t start[kAttrCount];
    while (y < target.fClampBottom) {
        const int32_t xl = std::max(Ceil19(left.fX), 0);
        const int32_t xr = std::min(Ceil19(right.fX), target.fClampRight);
        const int32_t count = xr - xl;
        if (count > 0) {
            // The distance also covers columns cut off by the clamp: with the left edge at -3.5,
            // xl is 0 and the attributes move on by 3.5 gradients.
            const int32_t pre = static_cast<int32_t>((static_cast<int64_t>(xl) << kFracBits) - left.fX);
            for (int i = 0; i < kAttrCount; ++i)
                start[i] = pre != 0 ? Add(left.fQ[i], FixMul(pre, gradX[i])) : left.fQ[i];
            span(reinterpret_cast<uint16_t*>(row) + xl,
                 depthRow == nullptr ? nullptr : reinterpret_cast<uint16_t*>(depthRow) + xl, count, start, context);
        }
        row += target.fPitch;
        if (depthRow != nullptr)
            depthRow += target.fDepthPitch;
        // Both walkers cover the same rows from top to bottom, so the first to finish ends the
        // triangle.
        if (!right.mStep() || !left.mStep())
            break;
        ++y;
    }
}
