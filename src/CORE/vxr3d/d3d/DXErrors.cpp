/*
 * Turns DirectX result codes into text and derives a version number from the GL version. Two
 * constant tables map a code to a name, and one of them to a sentence as well; Find scans either
 * one. DDErrorText and DDErrorName read the larger table, while ReportD3DError reads the table of
 * Direct3D codes and builds a message with file and line. The tables overlap but differ, so a code
 * can have a name in one path and be unknown in the other. Nothing is stored between calls.
 */
#include "CORE/vxr3d/d3d/DXErrors.h"

#include "platform/GLProbe.h"

#include <cstdio>

namespace {

// One code with its strings. Both tables share this shape, but kReportRows leaves fText null, so a
// caller that searches it must read fName alone. The strings are literals, which lets the
// functions below hand out their pointers without copying.
struct tErrorRow {
    // Unsigned so the codes can be written as hex constants with the top bit set; a brace
    // initializer would refuse to narrow them to a signed 32-bit field.
    uint32_t fValue;
    const char* fName;
    const char* fText;
};

// The DirectDraw rows and the Direct3D rows whose text is their name, 116 in all.
constexpr tErrorRow kTextRows[] = {
    {0x80004005u, "DDERR_GENERIC", "Generic failure."},
    {0x80070057u, "DDERR_INVALIDPARAMS", "One or more of the parameters passed to the function are incorrect."},
    {0x8007000Eu, "DDERR_OUTOFMEMORY", "DirectDraw does not have enough memory to perform the operation."},
    {0x80004001u, "DDERR_UNSUPPORTED", "Action not supported."},
    {0x88760005u, "DDERR_ALREADYINITIALIZED", "The object has been initialized before."},
    {0x8876000Au, "DDERR_CANNOTATTACHSURFACE", "The surface cannot be attached to the one asked for."},
    {0x88760014u, "DDERR_CANNOTDETACHSURFACE", "The surface cannot be detached from the one asked for."},
    {0x88760028u, "DDERR_CURRENTLYNOTAVAIL", "The support asked for is not available at present."},
    {0x88760037u, "DDERR_EXCEPTION", "An exception happened while the operation ran."},
    {0x8876005Au, "DDERR_HEIGHTALIGN", "The rectangle's height is not a multiple of the alignment the device needs."},
    {0x8876005Fu, "DDERR_INCOMPATIBLEPRIMARY", "The primary surface asked for does not match the one that exists."},
    {0x88760064u, "DDERR_INVALIDCAPS", "Some of the capability bits given are wrong."},
    {0x8876006Eu, "DDERR_INVALIDCLIPLIST", "The clip list given cannot be used."},
    {0x88760078u, "DDERR_INVALIDMODE", "DirectDraw does not support the requested mode."},
    {0x88760082u, "DDERR_INVALIDOBJECT", "The object given is not a valid DirectDraw object."},
    {0x88760091u, "DDERR_INVALIDPIXELFORMAT", "The pixel format given is not valid."},
    {0x88760096u, "DDERR_INVALIDRECT", "The rectangle given is not valid."},
    {0x887600A0u, "DDERR_LOCKEDSURFACES", "The operation cannot be done while surfaces are locked."},
    {0x887600AAu, "DDERR_NO3D", "No 3D support is present."},
    {0x887600B4u, "DDERR_NOALPHAHW", "No hardware for alpha blending is present or free."},
    {0x887600CDu, "DDERR_NOCLIPLIST", "There is no clip list."},
    {0x887600D2u, "DDERR_NOCOLORCONVHW", "No hardware for colour conversion is present or free."},
    {0x887600D4u, "DDERR_NOCOOPERATIVELEVELSET", "The cooperative level must be set before this call."},
    {0x887600D7u, "DDERR_NOCOLORKEY", "Surface doesn't currently have a color key"},
    {0x887600DCu, "DDERR_NOCOLORKEYHW", "No hardware support for a destination colour key is present."},
    {0x887600E1u, "DDERR_NOEXCLUSIVEMODE", "The operation needs exclusive mode, which the program does not have."},
    {0x887600E6u, "DDERR_NOFLIPHW", "Visible surfaces cannot be flipped on this device."},
    {0x887600F0u, "DDERR_NOGDI", "No GDI is present."},
    {0x887600FAu, "DDERR_NOMIRRORHW", "No hardware for mirroring is present."},
    {0x887600FFu, "DDERR_NOTFOUND", "The item asked for was not found."},
    {0x88760104u, "DDERR_NOOVERLAYHW", "No overlay hardware is present or free."},
    {0x88760118u, "DDERR_NORASTEROPHW", "No hardware for the raster operation is present or free."},
    {0x88760122u, "DDERR_NOROTATIONHW", "No hardware for rotation is present or free."},
    {0x88760136u, "DDERR_NOSTRETCHHW", "No hardware support for stretching is present."},
    {0x8876013Cu, "DDERR_NOT4BITCOLOR", "The operation needs a 4-bit palette, which the surface does not have."},
    {0x8876013Du, "DDERR_NOT4BITCOLORINDEX",
     "The operation needs a 4-bit indexed palette, which the surface does not have."},
    {0x88760140u, "DDERR_NOT8BITCOLOR", "The operation needs 8-bit colour, which the surface does not have."},
    {0x8876014Au, "DDERR_NOTEXTUREHW", "No texture mapping hardware is present or free."},
    {0x8876014Fu, "DDERR_NOVSYNCHW", "No hardware support for operations in step with the vertical blank is present."},
    {0x88760154u, "DDERR_NOZBUFFERHW", "No hardware support for depth buffer copies is present."},
    {0x8876015Eu, "DDERR_NOZOVERLAYHW", "Overlays cannot be ordered in depth on this hardware."},
    {0x88760168u, "DDERR_OUTOFCAPS", "The hardware the operation needs is already taken."},
    {0x8876017Cu, "DDERR_OUTOFVIDEOMEMORY", "DirectDraw does not have enough memory to perform the operation."},
    {0x8876017Eu, "DDERR_OVERLAYCANTCLIP", "Clipped overlays are not supported by the hardware."},
    {0x88760180u, "DDERR_OVERLAYCOLORKEYONLYONEACTIVE", "Can only have ony color key active at one time for overlays."},
    {0x88760183u, "DDERR_PALETTEBUSY", "The palette is locked by another thread."},
    {0x88760190u, "DDERR_COLORKEYNOTSET", "No source colour key was given for the operation."},
    {0x8876019Au, "DDERR_SURFACEALREADYATTACHED", "The surface is already attached to that surface."},
    {0x887601A4u, "DDERR_SURFACEALREADYDEPENDENT", "The surface already depends on that surface."},
    {0x887601AEu, "DDERR_SURFACEBUSY", "The surface is locked by another thread."},
    {0x887601B8u, "DDERR_SURFACEISOBSCURED", "The surface is covered and cannot be reached."},
    {0x887601C2u, "DDERR_SURFACELOST",
     "Access to this surface is being refused because the surface memory is gone. The DirectDrawSurface object "
     "representing this surface should have Restore called on it."},
    {0x887601CCu, "DDERR_SURFACENOTATTACHED", "The surface asked for is not attached."},
    {0x887601D6u, "DDERR_TOOBIGHEIGHT", "The height asked for is too large."},
    {0x887601E0u, "DDERR_TOOBIGSIZE", "The size asked for is too large, though width and height alone are acceptable."},
    {0x887601EAu, "DDERR_TOOBIGWIDTH", "The width asked for is too large."},
    {0x887601FEu, "DDERR_UNSUPPORTEDFORMAT", "The pixel format code asked for is not supported."},
    {0x88760208u, "DDERR_UNSUPPORTEDMASK", "The bit mask of the pixel format asked for is not supported."},
    {0x88760219u, "DDERR_VERTICALBLANKINPROGRESS", "The vertical blank is under way."},
    {0x8876021Cu, "DDERR_WASSTILLDRAWING",
     "Informs DirectDraw that the previous Blt which is transfering information to or from this Surface is "
     "incomplete."},
    {0x88760230u, "DDERR_XALIGN", "The rectangle is not aligned horizontally as the device needs."},
    {0x88760231u, "DDERR_INVALIDDIRECTDRAWGUID", "The identifier given does not name a DirectDraw driver."},
    {0x88760232u, "DDERR_DIRECTDRAWALREADYCREATED",
     "This process has already made a DirectDraw object for this driver."},
    {0x88760233u, "DDERR_NODIRECTDRAWHW", "Hardware alone was asked for, but the driver has none."},
    {0x88760234u, "DDERR_PRIMARYSURFACEALREADYEXISTS", "This process has already made a primary surface."},
    {0x88760235u, "DDERR_NOEMULATION", "No software emulation is available."},
    {0x88760236u, "DDERR_REGIONTOOSMALL", "The region given for the clip list is too small."},
    {0x88760237u, "DDERR_CLIPPERISUSINGHWND", "The clipper follows a window, so no clip list can be set on it."},
    {0x88760238u, "DDERR_NOCLIPPERATTACHED", "No clipper is attached to the surface."},
    {0x88760239u, "DDERR_NOHWND", "No window was given, as a clipper or the cooperative level needs."},
    {0x8876023Au, "DDERR_HWNDSUBCLASSED",
     "The window of the cooperative level was subclassed, so its state cannot be restored."},
    {0x8876023Bu, "DDERR_HWNDALREADYSET",
     "The window of the cooperative level is set and cannot change while surfaces or palettes exist."},
    {0x8876023Cu, "DDERR_NOPALETTEATTACHED", "No palette is attached to the surface."},
    {0x8876023Du, "DDERR_NOPALETTEHW", "No hardware support for 16- or 256-colour palettes is present."},
    {0x8876023Eu, "DDERR_BLTFASTCANTCLIP", "A fast copy cannot clip: the source surface has a clipper."},
    {0x8876023Fu, "DDERR_NOBLTHW", "No copying hardware is present."},
    {0x88760240u, "DDERR_NODDROPSHW", "No raster operation hardware is present."},
    {0x88760241u, "DDERR_OVERLAYNOTVISIBLE", "The overlay is hidden, so it has no position."},
    {0x88760242u, "DDERR_NOOVERLAYDEST", "The overlay has no destination yet."},
    {0x88760243u, "DDERR_INVALIDPOSITION", "The overlay's position is no longer valid on its destination."},
    {0x88760244u, "DDERR_NOTAOVERLAYSURFACE", "The surface is not an overlay."},
    {0x88760245u, "DDERR_EXCLUSIVEMODEALREADYSET", "The cooperative level is already exclusive."},
    {0x88760246u, "DDERR_NOTFLIPPABLE", "The surface cannot be flipped."},
    {0x88760247u, "DDERR_CANTDUPLICATE", "Primary, 3D and implicitly made surfaces cannot be duplicated."},
    {0x88760248u, "DDERR_NOTLOCKED", "The surface was not locked by this process."},
    {0x88760249u, "DDERR_CANTCREATEDC", "No more device contexts can be made."},
    {0x8876024Au, "DDERR_NODC", "The surface never had a device context."},
    {0x8876024Bu, "DDERR_WRONGMODE", "The surface was made in another display mode and cannot be restored."},
    {0x8876024Cu, "DDERR_IMPLICITLYCREATED", "The surface was made implicitly and cannot be restored."},
    {0x8876024Du, "DDERR_NOTPALETTIZED", "The surface does not use a palette."},
    {0x887602BCu, "D3DERR_BADMAJORVERSION", "D3DERR_BADMAJORVERSION"},
    {0x887602BDu, "D3DERR_BADMINORVERSION", "D3DERR_BADMINORVERSION"},
    {0x887602CAu, "D3DERR_EXECUTE_LOCKED", "D3DERR_EXECUTE_LOCKED"},
    {0x887602CBu, "D3DERR_EXECUTE_NOT_LOCKED", "D3DERR_EXECUTE_NOT_LOCKED"},
    {0x887602C6u, "D3DERR_EXECUTE_CREATE_FAILED", "D3DERR_EXECUTE_CREATE_FAILED"},
    {0x887602C7u, "D3DERR_EXECUTE_DESTROY_FAILED", "D3DERR_EXECUTE_DESTROY_FAILED"},
    {0x887602C8u, "D3DERR_EXECUTE_LOCK_FAILED", "D3DERR_EXECUTE_LOCK_FAILED"},
    {0x887602C9u, "D3DERR_EXECUTE_UNLOCK_FAILED", "D3DERR_EXECUTE_UNLOCK_FAILED"},
    {0x887602CCu, "D3DERR_EXECUTE_FAILED", "D3DERR_EXECUTE_FAILED"},
    {0x887602CDu, "D3DERR_EXECUTE_CLIPPED_FAILED", "D3DERR_EXECUTE_CLIPPED_FAILED"},
    {0x887602D0u, "D3DERR_TEXTURE_NO_SUPPORT", "D3DERR_TEXTURE_NO_SUPPORT"},
    {0x887602D8u, "D3DERR_TEXTURE_NOT_LOCKED", "D3DERR_TEXTURE_NOT_LOCKED"},
    {0x887602D7u, "D3DERR_TEXTURE_LOCKED", "D3DERR_TEXTURELOCKED"},
    {0x887602D1u, "D3DERR_TEXTURE_CREATE_FAILED", "D3DERR_TEXTURE_CREATE_FAILED"},
    {0x887602D2u, "D3DERR_TEXTURE_DESTROY_FAILED", "D3DERR_TEXTURE_DESTROY_FAILED"},
    {0x887602D3u, "D3DERR_TEXTURE_LOCK_FAILED", "D3DERR_TEXTURE_LOCK_FAILED"},
    {0x887602D4u, "D3DERR_TEXTURE_UNLOCK_FAILED", "D3DERR_TEXTURE_UNLOCK_FAILED"},
    {0x887602D5u, "D3DERR_TEXTURE_LOAD_FAILED", "D3DERR_TEXTURE_LOAD_FAILED"},
    {0x887602DAu, "D3DERR_MATRIX_CREATE_FAILED", "D3DERR_MATRIX_CREATE_FAILED"},
    {0x887602DBu, "D3DERR_MATRIX_DESTROY_FAILED", "D3DERR_MATRIX_DESTROY_FAILED"},
    {0x887602DCu, "D3DERR_MATRIX_SETDATA_FAILED", "D3DERR_MATRIX_SETDATA_FAILED"},
    {0x887602DEu, "D3DERR_SETVIEWPORTDATA_FAILED", "D3DERR_SETVIEWPORTDATA_FAILED"},
    {0x887602E4u, "D3DERR_MATERIAL_CREATE_FAILED", "D3DERR_MATERIAL_CREATE_FAILED"},
    {0x887602E5u, "D3DERR_MATERIAL_DESTROY_FAILED", "D3DERR_MATERIAL_DESTROY_FAILED"},
    {0x887602E6u, "D3DERR_MATERIAL_SETDATA_FAILED", "D3DERR_MATERIAL_SETDATA_FAILED"},
    {0x887602EEu, "D3DERR_LIGHT_SET_FAILED", "D3DERR_LIGHT_SET_FAILED"},
};
// Stops the build when a row is added or lost without the number here being changed as well. It
// counts rows and nothing else: a wrong code or a repeated one passes.
static_assert(sizeof kTextRows / sizeof kTextRows[0] == 116);

// The Direct3D results that ReportD3DError names.
constexpr tErrorRow kReportRows[] = {
    {0x887602BCu, "D3DERR_BADMAJORVERSION", nullptr},         {0x887602BDu, "D3DERR_BADMINORVERSION", nullptr},
    {0x887602C6u, "D3DERR_EXECUTE_CREATE_FAILED", nullptr},   {0x887602C7u, "D3DERR_EXECUTE_DESTROY_FAILED", nullptr},
    {0x887602C8u, "D3DERR_EXECUTE_LOCK_FAILED", nullptr},     {0x887602C9u, "D3DERR_EXECUTE_UNLOCK_FAILED", nullptr},
    {0x887602CAu, "D3DERR_EXECUTE_LOCKED", nullptr},          {0x887602CBu, "D3DERR_EXECUTE_NOT_LOCKED", nullptr},
    {0x887602CCu, "D3DERR_EXECUTE_FAILED", nullptr},          {0x887602CDu, "D3DERR_EXECUTE_CLIPPED_FAILED", nullptr},
    {0x887602D0u, "D3DERR_TEXTURE_NO_SUPPORT", nullptr},      {0x887602D1u, "D3DERR_TEXTURE_CREATE_FAILED", nullptr},
    {0x887602D2u, "D3DERR_TEXTURE_DESTROY_FAILED", nullptr},  {0x887602D3u, "D3DERR_TEXTURE_LOCK_FAILED", nullptr},
    {0x887602D4u, "D3DERR_TEXTURE_UNLOCK_FAILED", nullptr},   {0x887602D5u, "D3DERR_TEXTURE_LOAD_FAILED", nullptr},
    {0x887602D6u, "D3DERR_TEXTURE_SWAP_FAILED", nullptr},     {0x887602D7u, "D3DERR_TEXTURE_LOCKED", nullptr},
    {0x887602D8u, "D3DERR_TEXTURE_NOT_LOCKED", nullptr},      {0x887602D9u, "D3DERR_TEXTURE_GETSURF_FAILED", nullptr},
    {0x887602DAu, "D3DERR_MATRIX_CREATE_FAILED", nullptr},    {0x887602DBu, "D3DERR_MATRIX_DESTROY_FAILED", nullptr},
    {0x887602DCu, "D3DERR_MATRIX_SETDATA_FAILED", nullptr},   {0x887602DDu, "D3DERR_MATRIX_GETDATA_FAILED", nullptr},
    {0x887602DEu, "D3DERR_SETVIEWPORTDATA_FAILED", nullptr},  {0x887602E4u, "D3DERR_MATERIAL_CREATE_FAILED", nullptr},
    {0x887602E5u, "D3DERR_MATERIAL_DESTROY_FAILED", nullptr}, {0x887602E6u, "D3DERR_MATERIAL_SETDATA_FAILED", nullptr},
    {0x887602E7u, "D3DERR_MATERIAL_GETDATA_FAILED", nullptr}, {0x887602EEu, "D3DERR_LIGHT_SET_FAILED", nullptr},
    {0x887602F8u, "D3DERR_SCENE_IN_SCENE", nullptr},          {0x887602F9u, "D3DERR_SCENE_NOT_IN_SCENE", nullptr},
    {0x887602FAu, "D3DERR_SCENE_BEGIN_FAILED", nullptr},      {0x887602FBu, "D3DERR_SCENE_END_FAILED", nullptr},
};

// Returns the first row with the code, or null when none has it, so callers have to test the
// result. The scan is linear because kTextRows is not sorted: 0x80070057 stands before 0x8007000E,
// and a binary search could miss rows. The pointer refers to a row in the table passed in, which
// for both tables here lasts as long as the program.
const tErrorRow* Find(const tErrorRow* rows, size_t count, tHResult result)
{
    // The rows hold unsigned codes while a result can be negative, so the result is converted
    // before the comparison and 0x887602D1 matches bit for bit.
    for (size_t i = 0; i < count; ++i)
        if (rows[i].fValue == static_cast<uint32_t>(result))
            return &rows[i];
    return nullptr;
}

}  // namespace

// Maps the GL version to one of three numbers: 0 when the probe gives major version 0, 0x600 from
// GL 2.1 on, and 0x500 for what lies between. GL 1.5 and 2.0 give 0x500; 2.1, 3.0 and 4.6 give
// 0x600. The probe is called each time, since no result is kept.
uint32_t ProbeDirectXVersion()
{
    nPlatform::tGLVersion version = nPlatform::ProbeGLVersion();
    // Has to come before the final return: a major version of 0 would otherwise fall through to
    // 0x500 and look like a usable version.
    if (version.fMajor == 0)
        return 0;
    // The minor number counts for major 2 alone. GL 3.0 has a minor of 0 and passes by the first
    // half; comparing minors for every major version would turn it away.
    if (version.fMajor > 2 || (version.fMajor == 2 && version.fMinor >= 1))
        return 0x600;
    return 0x500;
}

std::string ReportD3DError(tHResult result, const char* file, int line)
{
    // Looks in kReportRows alone, so a DirectDraw code such as 0x887601C2 comes out as "Unknown
    // Error" although DDErrorName knows it. The count comes from the array's size and follows when
    // rows are added.
    const tErrorRow* row = Find(kReportRows, sizeof kReportRows / sizeof kReportRows[0], result);
    const char* name = row ? row->fName : "Unknown Error";
    // snprintf cuts the text at 1023 characters and ends it with a null. The line number stands
    // last, so a very long path pushes it out of the message first.
    char text[1024];
    // Passing a null pointer to %s is undefined, so a null file becomes an empty string.
    std::snprintf(text, sizeof text, "Direct3D Error %s\nin file %s at line %d", name, file ? file : "", line);
    // Converted to a std::string on return, so the caller gets a copy and not the address of the
    // local buffer.
    return text;
}

// Gives a sentence for a result, and a fixed one when the code is unknown, so callers need no null
// test. Some codes share a sentence: 0x8007000E and 0x8876017C both speak of too little memory,
// and DDErrorName is what tells them apart. The strings are literals, so they stay valid and must
// not be freed.
const char* DDErrorText(tHResult result)
{
    // Zero has no row in the table, so without this test success would read as an unrecognized
    // error.
    if (result == 0)
        return "No error.";
    // Codes in the table have the top bit set and are negative as signed 32-bit values, so a
    // positive result such as 1 can match no row and skips the scan.
    const tErrorRow* row = result > 0 ? nullptr : Find(kTextRows, sizeof kTextRows / sizeof kTextRows[0], result);
    return row ? row->fText : "Unrecognized error value.";
}

// Uses the same table as DDErrorText, so the two agree on which codes they know. Eight codes that
// ReportD3DError names are absent there: 0x887602D6, for instance, gives
// D3DERR_TEXTURE_SWAP_FAILED in a report and "Unknown Error" here.
const char* DDErrorName(tHResult result)
{
    if (result == 0)
        return "DD_OK";
    // Positive results go through the scan here, unlike in DDErrorText; no row matches them, so
    // they end in the fallback as well.
    const tErrorRow* row = Find(kTextRows, sizeof kTextRows / sizeof kTextRows[0], result);
    return row ? row->fName : "Unknown Error";
}
