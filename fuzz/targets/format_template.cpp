// Text templates and the item bags under them. The input is NUL-separated: a count
// byte of tags, each a kind byte, a spec and a value; a count byte of bag items, each
// a kind byte, a name and a value; then the pattern. Tags and items are registered,
// the pattern is expanded, and every item is read back, copied and removed.
#include "FuzzSupport.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/FormatStr.h"
#include "Vantor/Base/StrMgr/ItemBag.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The string-manager part that string-table references ("$KEY:") resolve through,
// started once with a small table.
void StartStringManager()
{
    // The initialiser of a function-local static runs once per process, so the first input pays
    // for the setup and later inputs find the part already started.
    static const bool kStarted = [] {
        // The root is set first because mLoadFile below is given only the bare name "strings.txt".
        SetCRTFileRootForTesting(nFuzz::Folder());
        const std::u16string table = u"|RANK|Ensign\n||Lieutenant\n|GREET|Hail %name%\n||Hi %name%, %count%\n";
        std::string bytes;
        // Each UTF-16 unit is stored low byte first whatever the host's byte order, so '|'
        // (0x007C) becomes the bytes 7C 00. No byte order mark is put in front.
        for (char16_t unit : table) {
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
        nFuzz::WriteFile(bytes.data(), bytes.size(), "strings.txt");
        auto* part = new tgStrManager;  // lives until exit, as the program's part does
        part->mLoadFile("strings.txt", false);
        tPart::mSelectAll();
        tPart::mStartAll();
        return true;
    }();
    nFuzz::Observe(kStarted);
}

// Goes by the stored length rather than a terminator, so a zero unit inside the text is observed
// like the others and an empty text observes nothing.
void Observe(const tString& text)
{
    const char16_t* units = text.mGetData();
    for (int32_t i = 0; i < text.mLength(); ++i)
        nFuzz::Observe(units[i]);
}

void AddTags(nFuzz::tReader& input, tFormatStr& format)
{
    // The remainder keeps the count between 0 and 15; a byte of 35 gives 3 tags.
    const int count = input.U8() % 16;
    for (int i = 0; i < count; ++i) {
        const uint8_t kind = input.U8();
        const std::string spec = input.Line();
        const std::string value = input.Line();
        // The try sits inside the loop, so a tag that throws is observed and the tags after it are
        // still registered.
        try {
            switch (kind % 4) {
            case 0:
                // Text without leading digits gives 0. Where long has 64 bits the cast keeps the
                // low 32, so "4294967297" becomes 1.
                format.mAddIntTag(spec.c_str(), static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10)));
                break;
            case 1:
                format.mAddDoubleTag(spec.c_str(), std::strtod(value.c_str(), nullptr));
                break;
            case 2:
                format.mAddCharTag(spec.c_str(), value.c_str());
                break;
            default:
                format.mAddCharTag(spec.c_str(), tString(value));
                break;
            }
        } catch (eFormatException error) {
            nFuzz::Observe(static_cast<uint64_t>(error));
        } catch (const char* text) {
            nFuzz::Observe(text);
        }
    }
}

void FillBag(nFuzz::tReader& input, tItemBag& bag, std::vector<std::string>& names)
{
    const int count = input.U8() % 16;
    for (int i = 0; i < count; ++i) {
        const uint8_t kind = input.U8();
        const std::string name = input.Line();
        const std::string value = input.Line();
        // The name is recorded before the add and whatever its result, so refused and repeated
        // names are also looked up, and removed, later.
        names.push_back(name);
        switch (kind % 4) {
        case 0:
            // Only the first character counts: "A7" stores 65, and an empty value stores 0.
            nFuzz::Observe(bag.mAddByte(value.empty() ? 0 : static_cast<uint8_t>(value[0]), name.c_str()));
            break;
        case 1:
            nFuzz::Observe(bag.mAddLong(static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10)), name.c_str()));
            break;
        case 2:
            nFuzz::Observe(bag.mAddCharArray(value.c_str(), name.c_str()));
            break;
        default:
            try {
                nFuzz::Observe(bag.mAddTString(tString(value), name.c_str()));
            } catch (const char* text) {
                nFuzz::Observe(text);
            }
            break;
        }
    }
}

// Asks for every name in all four types, whichever kind was added under it, so mismatched reads
// are exercised as well as matching ones.
void ReadBag(const tItemBag& bag, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        uint8_t byte = 0;
        int32_t number = 0;
        char buffer[32];
        tString text;
        // 0x100 lies outside a byte's range, so a failed read can't be mistaken for a stored
        // value.
        nFuzz::Observe(bag.mGetByte(byte, name.c_str()) ? byte : 0x100u);
        nFuzz::Observe(bag.mGetLong(number, name.c_str()) ? static_cast<uint32_t>(number) : 1u);
        if (bag.mGetCharArray(buffer, sizeof buffer, name.c_str()))
            nFuzz::Observe(buffer);
        if (bag.mGetTString(text, name.c_str()))
            Observe(text);
    }
    // The walk follows the items' own links, so it doesn't depend on the names list.
    for (const tBaseItemBag* item = bag.mGetFirst(); item != nullptr; item = item->mGetNext()) {
        nFuzz::Observe(static_cast<uint64_t>(item->mGetKind()));
        nFuzz::Observe(item->mGetName());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartStringManager();
    nFuzz::tReader input(data, size);
    // Taken before the tag count. Bit 0 picks the table key and the upper seven bits the variant
    // number, so 5 means "GREET" with variant 2.
    const uint8_t variant = input.U8();
    tFormatStr format;
    AddTags(input, format);

    std::vector<std::string> names;
    {
        // The inner scope destroys both bags before GetItemBagBytes is observed below.
        tItemBag bag;
        FillBag(input, bag, names);
        ReadBag(bag, names);
        tItemBag copy;
        copy.mAssign(bag);
        ReadBag(copy, names);
        // Removal runs while the copy is still alive. A name that occurs twice in the list is
        // removed twice, and the read afterwards asks for names already taken out.
        for (const std::string& name : names)
            nFuzz::Observe(bag.mRemoveItem(name.c_str()));
        ReadBag(bag, names);
    }
    nFuzz::Observe(static_cast<uint64_t>(GetItemBagBytes()));

    // Takes whatever is left, so it has to come after the tags and items have been read.
    const std::string pattern = input.Rest();
    // One try covers the whole sequence: the first throw is observed and skips the remaining
    // formatting steps.
    try {
        tString out;
        format.mFormat(out, pattern.c_str());
        Observe(out);
        tFormatStr copy;
        copy = format;
        copy.mFormat(out, tString(pattern));
        Observe(out);
        copy.mGetResult(out);
        Observe(out);
        Observe(copy.mGetPattern());
        format.mFormatVariant(out, variant & 1 ? "GREET" : "RANK", variant >> 1);
        Observe(out);
    } catch (eFormatException error) {
        nFuzz::Observe(static_cast<uint64_t>(error));
    } catch (const char* text) {
        nFuzz::Observe(text);
    }
    return 0;
}
