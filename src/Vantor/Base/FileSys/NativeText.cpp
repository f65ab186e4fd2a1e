/*
 * Converts names between the engine's UTF-16 texts and the UTF-8 byte strings of the disk, and
 * finds the spelling a name has there. FromNative turns bytes that are not valid UTF-8 into lone
 * surrogates from 0xDC80 to 0xDCFF and ToNative turns these back into bytes, so the two rules must
 * change together. OsPath and RealName try the exact name first and fall back on
 * nPlatform::ResolveFileName. No state is kept between calls.
 */
#include "Vantor/Base/FileSys/NativeText.h"

#include "platform/FileAccess.h"
#include "platform/FileNames.h"

namespace nNativeText {

std::string ToNative(const tString& text)
{
    const char16_t* chars = text.mGetData();
    const int32_t length = text.mLength();
    std::string out;
    out.reserve(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) {
        uint32_t c = chars[i];
        // The low half of a real pair does not get here, because the pair step below skips it;
        // 0xDCE9 alone becomes the byte 0xE9.
        if (c >= 0xDC80 && c <= 0xDCFF) {  // a byte that was not UTF-8 on the disk
            out += static_cast<char>(c - 0xDC00);
            continue;
        }
        // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00u);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

tString FromNative(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        unsigned char b = bytes[i];
        // The count of continuation bytes, read from the top bits of the lead byte; 4 marks a byte
        // that cannot start a character, such as 0x80 or 0xFF.
        size_t extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 4;
        uint32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
        // Smallest code point for each length. C0 AF decodes to 0x2F, below 0x80, and is refused:
        // accepted, it would come back as the single byte 2F.
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000, 0};
        bool valid = extra < 4;
        for (size_t k = 1; valid && k <= extra; ++k) {
            if (i + k >= size || (bytes[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (bytes[i + k] & 0x3Fu);
        }
        if (valid && (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            valid = false;
        if (!valid) {  // kept as an escape, so the name comes back byte for byte
            out += static_cast<char16_t>(0xDC00 + b);
            // One byte is used up, not the whole failed sequence, so E9 41 gives 0xDCE9 and then a
            // plain 'A'.
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += extra + 1;
    }
    return tString(out.data(), static_cast<int32_t>(out.size()));
}

std::string OsPath(const std::string& fullPath)
{
    // With both Foo and foo on the disk, the spelling asked for wins.
    if (nPlatform::NameExists(fullPath))
        return fullPath;
    return nPlatform::ResolveFileName(fullPath);
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string RealName(const std::string& folder, const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return name;
    std::string exact = Join(folder, name);
    if (nPlatform::NameExists(exact))
        return name;
    std::string resolved = nPlatform::ResolveFileName(exact);
    std::string osFolder = OsPath(folder);
    // Joining an empty name leaves the folder with a closing '/', so /a cannot match /ab/x.
    std::string prefix = Join(osFolder, "");
    // Taken only if exactly one component follows the folder: /a/foo for folder /a and name FOO
    // gives foo.
    if (resolved.size() > prefix.size() && resolved.compare(0, prefix.size(), prefix) == 0 &&
        resolved.find('/', prefix.size()) == std::string::npos)
        return resolved.substr(prefix.size());
    return name;
}

}  // namespace nNativeText
