// The texture slots of the hardware view and its texture records.
#include "CORE/vxr3d/d3d/D3DViewMgr.h"
#include "CORE/vxr3d/glsurface/GLSurfMgrSurf.h"
#include "CORE/vxr3d/glsurface/PixelConvert.h"
#include "platform/GLDevice.h"

#include <cstring>
#include <new>

namespace {

// Not owned. Null selects SyntheticFormats; otherwise mBuildTextureFormats copies the list when it
// runs, so the vector has to live at least until then.
const std::vector<tGLPixFmt>* gReportedFormats = nullptr;

// What the GL device takes, in the order it reports them (the list keeps the reverse).
std::vector<tGLPixFmt> SyntheticFormats()
{
    tGLPixFmt palette;
    palette.mSetPalettized8();
    // The order matters: once reversed, RGB565 comes first, so mChooseFormat, which takes the
    // first format of equal depth, gives an unkeyed 16-bit source RGB565.
    return {palette, tGLPixFmt(kPixFmtARGB8888), tGLPixFmt(kPixFmtARGB4444), tGLPixFmt(kPixFmtARGB1555),
            tGLPixFmt(kPixFmtRGB565)};
}

constexpr tHResult kTextureCreateFailed = static_cast<tHResult>(0x887602D1u);  // D3DERR_TEXTURE_CREATE_FAILED

}  // namespace

// Stores just the pointer. A view keeps the list it has until mBuildTextureFormats runs again.
void tD3DViewMgr::SetReportedTextureFormats(const std::vector<tGLPixFmt>* formats)
{
    gReportedFormats = formats;
}

bool tD3DTexSurf::mUnlock()
{
    if (!tSysMemSurf::mUnlock())
        return false;
    // While the count left by the base class is above zero, an outer lock is still open and more
    // writes may follow, so the flag waits for the last unlock. A lock used just for reading marks
    // the surface too.
    if (fLockCount == 0)
        fDirty = true;
    return true;
}

bool tD3DTexSurf::mSetPaletteEntries(uint32_t first, uint32_t count, const tGLColor* entries)
{
    if (!tSysMemSurf::mSetPaletteEntries(first, count, entries))
        return false;
    // The device gets palettized pixels already expanded through the palette, so new entries need
    // a new upload even when no index has changed.
    fDirty = true;
    return true;
}

// Gives the surface zeroed memory of its own. The old contents go first, so after a failure the
// surface is empty rather than half changed. mCreate is handed the address of fStore's data, so
// fStore must not be resized while the surface uses it.
bool tD3DTexSurf::mAttach(const tGLPixFmt& format, int width, int height, const tGLColor* palette)
{
    mEmpty();
    const int pitch = tGLSurfMgrSurf::RowPitch(format.mGetBitsPerPixel(), width);
    if (pitch == 0 || height <= 0)
        return false;
    std::vector<uint8_t> store;
    try {
        store.assign(static_cast<size_t>(pitch) * height, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    fStore.swap(store);
    if (!mCreate(format, width, height, pitch, fStore.data(), palette, palette ? kGLPaletteSize : 0)) {
        // Swapping with a temporary gives the memory back; clear() would keep the capacity.
        std::vector<uint8_t>().swap(fStore);
        return false;
    }
    fDirty = true;
    return true;
}

// Leaves fGLTexture alone: deleting the GL name takes a device, so mEmptyTexture does that before
// it calls this.
void tD3DTexSurf::mEmpty()
{
    fBounds = tGLRect{};
    fPixFmt = tGLPixFmt();
    fBits = nullptr;
    fPitch = 0;
    fLockCount = 0;
    fPalette.reset();
    std::vector<uint8_t>().swap(fStore);
    fDirty = false;
}

// Returns true when there is nothing to send as well as after a successful upload. On failure the
// surface stays dirty, so a later call tries again.
bool tD3DTexSurf::mUploadIfDirty(nPlatform::tGLDevice& device, bool alphaPalette)
{
    if (!fDirty || !fBits || fGLTexture == 0)
        return true;
    const int width = fBounds.fRight, height = fBounds.fBottom;
    bool done = false;
    switch (fPixFmt.mGetCode()) {
    case kPixFmtRGB565:
        done = device.UploadTexture(fGLTexture, nPlatform::tGLTexLayout::kRgb565, width, height, fBits, fPitch);
        break;
    case kPixFmtARGB1555:
        done = device.UploadTexture(fGLTexture, nPlatform::tGLTexLayout::kArgb1555, width, height, fBits, fPitch);
        break;
    case kPixFmtARGB4444:
        done = device.UploadTexture(fGLTexture, nPlatform::tGLTexLayout::kArgb4444, width, height, fBits, fPitch);
        break;
    case kPixFmtARGB8888:
    case kPixFmtXRGB8888:
        done = device.UploadTexture(fGLTexture, nPlatform::tGLTexLayout::kArgb8888, width, height, fBits, fPitch);
        break;
    case kPixFmtPal8: {
        // Palettized textures are expanded here; the palette's fourth byte is the
        // alpha only where the device has alpha palettes.
        std::vector<uint32_t> expanded(static_cast<size_t>(width) * height);
        const tGLColor* palette = fPalette.get();
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = fBits + static_cast<ptrdiff_t>(y) * fPitch;
            for (int x = 0; x < width; ++x) {
                const tGLColor c = palette ? palette[row[x]] : tGLColor{};
                // With 0x010203 in the low 24 bits and fAlpha 0, the pixel is 0x00010203 where the
                // device has alpha palettes and 0xFF010203 elsewhere.
                expanded[static_cast<size_t>(y) * width + x] =
                    (c.mARGB() & 0x00FFFFFFu) | (alphaPalette ? uint32_t{c.fAlpha} << 24 : 0xFF000000u);
            }
        }
        done = device.UploadTexture(fGLTexture, nPlatform::tGLTexLayout::kArgb8888, width, height, expanded.data(),
                                    width * 4);
        break;
    }
    default:
        done = false;
        break;
    }
    if (done)
        fDirty = false;
    return done;
}

// Keeps the record itself and empties what it holds, so a surface pointer given out earlier stays
// valid and mCreateTexture can fill it again.
void tD3DViewMgr::mEmptyTexture(tTexture& record)
{
    if (record.fSurface.fGLTexture && fDevice)
        fDevice->DeleteTexture(record.fSurface.fGLTexture);
    record.fSurface.fGLTexture = 0;
    record.fSurface.mEmpty();
}

bool tD3DViewMgr::mFailTexture(tTexture& record, tHResult result)
{
    fLastReport = ReportD3DError(result, kTextureSource, kTextureLine);
    mEmptyTexture(record);
    return false;
}

// Destroys the records, so surface pointers from mGetTexture and mCreateTexture dangle afterwards.
// The stage slots go back to -1 because a handle they held no longer has a texture.
void tD3DViewMgr::mReleaseTextures()
{
    for (auto& record : fTextures) {
        if (!record)
            continue;
        mEmptyTexture(*record);
        record.reset();
    }
    fTexFormats.clear();
    fStage0Texture = fStage1Texture = -1;
}

bool tD3DViewMgr::mBuildTextureFormats()
{
    // This also clears fTexFormats; without it a rebuild would put the new formats in front of the
    // old ones.
    mReleaseTextures();
    const std::vector<tGLPixFmt> reported = gReportedFormats ? *gReportedFormats : SyntheticFormats();
    for (const tGLPixFmt& format : reported)
        if (format.mIsValid() && (format.mIsPalettized() || format.mIsRGB()))
            fTexFormats.insert(fTexFormats.begin(), format);
    return true;
}

bool tD3DViewMgr::mEnumTextureFormats(tTextureFormatCallback callback, void* user)
{
    for (const tGLPixFmt& format : fTexFormats)
        if (!callback(&format, user))
            break;
    return true;
}

// Handles start at 1, and handle h lives in slot h - 1. The range test comes first because 0 - 1
// would wrap to a huge index. A handle whose creation failed can still have a record, so the
// result may be an empty surface.
tGLSurface* tD3DViewMgr::mGetTexture(uint32_t handle)
{
    if (handle < 1 || handle > kTextureHandles || !fTextures[handle - 1])
        return nullptr;
    return &fTextures[handle - 1]->fSurface;
}

tGLSurface* tD3DViewMgr::mCreateTexture(uint32_t handle, const tGLPixFmt* format, int32_t width, int32_t height,
                                        const tGLColor* palette)
{
    if (handle < 1 || handle > kTextureHandles || !format)
        return nullptr;
    std::unique_ptr<tTexture>& entry = fTextures[handle - 1];
    const bool alphaPalette = (fDeviceDesc.fTextureCaps & tD3DDeviceDesc::kTexAlphaPalette) != 0;
    auto converted = [&](tGLColor* out) {
        for (int i = 0; i < kGLPaletteSize; ++i) {
            out[i] = palette ? palette[i] : tGLColor{};
            if (!alphaPalette)
                out[i].fAlpha = 0;
        }
    };
    // Same size and format: the pixels and the GL texture stay, and a palette, if given, replaces
    // the old entries. A null palette leaves them as they are.
    if (entry && !entry->fSurface.mIsEmpty()) {
        tD3DTexSurf& surface = entry->fSurface;
        if (surface.mGetBounds()->fRight == width && surface.mGetBounds()->fBottom == height &&
            *surface.mGetPixFmt() == *format) {
            if (palette && format->mIsPalettized()) {
                tGLColor entries[kGLPaletteSize];
                converted(entries);
                surface.mSetPaletteEntries(0, kGLPaletteSize, entries);
            }
            return &surface;
        }
    }
    const tGLPixFmt* chosen = nullptr;
    for (const tGLPixFmt& candidate : fTexFormats) {
        if (candidate == *format) {
            chosen = &candidate;
            break;
        }
    }
    // An unlisted format is refused before the record is touched, so a texture already under this
    // handle survives.
    if (!chosen)
        return nullptr;
    if (!entry) {
        entry.reset(new (std::nothrow) tTexture);
        if (!entry)
            return nullptr;
    }
    mEmptyTexture(*entry);
    // Sizes come from files: they are checked against the device before anything is made.
    const int32_t limit = fDevice ? fDevice->MaxTextureSize() : 0;
    // Without a device the limit is 0, so every size fails here: it is either below 1 or above 0.
    // That is what lets the code below use fDevice without a test.
    if (width <= 0 || height <= 0 || width > limit || height > limit) {
        mFailTexture(*entry, kTextureCreateFailed);
        return nullptr;
    }
    tGLColor entries[kGLPaletteSize];
    converted(entries);
    if (!entry->fSurface.mAttach(*chosen, width, height, chosen->mIsPalettized() ? entries : nullptr)) {
        mFailTexture(*entry, kTextureCreateFailed);
        return nullptr;
    }
    entry->fSurface.fGLTexture = fDevice->CreateTexture(width, height);
    if (entry->fSurface.fGLTexture == 0) {
        mFailTexture(*entry, kTextureCreateFailed);
        return nullptr;
    }
    return &entry->fSurface;
}

const tGLPixFmt* tD3DViewMgr::mChooseFormat(const tGLPixFmt& source, bool keyed) const
{
    const bool alphaPalette = (fDeviceDesc.fTextureCaps & tD3DDeviceDesc::kTexAlphaPalette) != 0;
    for (const tGLPixFmt& candidate : fTexFormats) {
        if (candidate.mGetBitsPerPixel() != source.mGetBitsPerPixel())
            continue;
        if (source.mIsPalettized()) {
            // A key on palettized pixels works through the palette entry's alpha, so keyed sources
            // need a device with alpha palettes.
            if (candidate.mIsPalettized() && (!keyed || alphaPalette))
                return &candidate;
            continue;
        }
        if (!keyed)
            return &candidate;
        // An RGB565 source and ARGB1555 both keep five red bits, so this strict test passes over
        // ARGB1555 and the choice falls to best below.
        if (candidate.mAlpha().fMask != 0 && candidate.mRed().fLoss < source.mRed().fLoss)
            return &candidate;
    }
    auto best = [&](auto&& inSet) -> const tGLPixFmt* {
        const tGLPixFmt* taken = nullptr;
        for (const tGLPixFmt& candidate : fTexFormats) {
            if (!inSet(candidate))
                continue;
            // A later format wins just when it loses less in all three colours; ties keep the
            // earlier one. ARGB1555 listed before ARGB4444 therefore stays.
            if (!taken ||
                (candidate.mRed().fLoss < taken->mRed().fLoss && candidate.mGreen().fLoss < taken->mGreen().fLoss &&
                 candidate.mBlue().fLoss < taken->mBlue().fLoss))
                taken = &candidate;
        }
        return taken;
    };
    if (keyed) {
        if (const tGLPixFmt* found =
                best([](const tGLPixFmt& f) { return f.mGetBitsPerPixel() == 16 && f.mAlpha().fMask != 0; }))
            return found;
        return best([](const tGLPixFmt& f) { return f.mAlpha().fMask != 0; });
    }
    return best([](const tGLPixFmt& f) { return f.mGetBitsPerPixel() == 16; });
}

bool tD3DViewMgr::mLoadTexture(uint32_t handle, tGLSurface* source, bool keyed, bool key)
{
    return mLoadTextureKeyed(handle, source, keyed, key ? 1u : 0u);
}

bool tD3DViewMgr::mLoadTextureKeyed(uint32_t handle, tGLSurface* source, bool keyed, uint32_t key)
{
    if (handle < 1 || handle > kTextureHandles || !source)
        return false;
    const tGLPixFmt sourceFormat = *source->mGetPixFmt();
    const tGLPixFmt* chosen = mChooseFormat(sourceFormat, keyed);
    if (!chosen)
        return false;
    const uint32_t bits = chosen->mGetBitsPerPixel();
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const tGLPixFmt format = *chosen;
    tGLColor keyedPalette[kGLPaletteSize];
    const tGLColor* palette = source->mGetPalette();
    // The key is a palette index here. Its entry is cleared in a copy, so the source keeps its own
    // palette.
    if (keyed && format.mIsPalettized() && palette) {
        std::memcpy(keyedPalette, palette, sizeof keyedPalette);
        if (key < static_cast<uint32_t>(kGLPaletteSize))
            keyedPalette[key].fAlpha = 0;
        palette = keyedPalette;
    }
    const tGLRect bounds = *source->mGetBounds();
    const int width = static_cast<int>(bounds.mWidth()), height = static_cast<int>(bounds.mHeight());
    tGLSurface* texture = mCreateTexture(handle, &format, width, height, palette);
    if (!texture)
        return false;
    auto* record = static_cast<tD3DTexSurf*>(texture);
    if (!source->mLock())
        return true;
    // Sources are stored bottom-up: their last row becomes the texture's row 0.
    tSysMemSurf flipped;
    const int pitch = source->mGetPitch();
    // A negative pitch walks the source upwards without copying it first. With height 3 and pitch
    // 8, row 0 is at byte 16 and row 2 at byte 0. flipped points into the source's memory, so the
    // source stays locked until the work is done.
    uint8_t* lastRow = source->mGetBits() + static_cast<ptrdiff_t>(height - 1) * pitch;
    if (flipped.mCreate(sourceFormat, width, height, -pitch, lastRow, source->mGetPalette(), kGLPaletteSize)) {
        texture->mCopyRect(texture->mGetBounds(), &flipped, 0, 0);
        // Runs after the copy because conversion may change pixel values: the key is compared with
        // the raw source value, and the matching texel loses its alpha bits. Palettized textures
        // had their key handled in the palette.
        if (keyed && !format.mIsPalettized() && texture->mLock()) {
            const uint32_t sourceBytes = PixelBytes(sourceFormat), textureBytes = PixelBytes(format);
            const uint32_t clearAlpha = ~format.mAlpha().fMask;
            flipped.mLock();
            for (int y = 0; y < height; ++y) {
                const uint8_t* in = flipped.mGetBits() + static_cast<ptrdiff_t>(y) * flipped.mGetPitch();
                uint8_t* out = texture->mGetBits() + static_cast<ptrdiff_t>(y) * texture->mGetPitch();
                for (int x = 0; x < width; ++x) {
                    const uint32_t value = ReadPixelValue(in + x * sourceBytes, sourceBytes);
                    // A 3-byte pixel has no fourth byte to compare, so a key of 0xFF102030 is
                    // matched as 0x102030.
                    const uint32_t wanted = sourceBytes == 3 ? key & 0xFFFFFFu : key;
                    if (value != wanted || textureBytes == 3)
                        continue;
                    uint8_t* at = out + x * textureBytes;
                    WritePixelValue(at, textureBytes, ReadPixelValue(at, textureBytes) & clearAlpha);
                }
            }
            flipped.mUnlock();
            texture->mUnlock();
        }
    }
    source->mUnlock();
    if (fDevice &&
        !record->mUploadIfDirty(*fDevice, (fDeviceDesc.fTextureCaps & tD3DDeviceDesc::kTexAlphaPalette) != 0)) {
        mFailTexture(*fTextures[handle - 1], kTextureCreateFailed);
        return false;
    }
    return true;
}
