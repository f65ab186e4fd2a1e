// Model, break-up model, hard points and the weapon-group files of a ship class.
#include "Vantor/Base/File/BasicFile.h"
#include "entity/core/EntityControl.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipHitDisplay.h"
#include "fx/present/Visual3D.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/BaseWeapon.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kMaxLine = 255;
constexpr const char* kGroupFolder = "assets\\WeaponGroups\\";

// Dots, slashes and colons are not in the set, so a class name that passes can only name one file
// directly inside the group folder.
bool IsClassNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
           c == '-';
}

// The group file read whole; empty when it does not open.
bool ReadFile(const std::string& path, std::string& text)
{
    std::unique_ptr<tBasicFile> file(GetCrtFileSystem());
    if (!file || !file->mOpenRead(path.c_str()))
        return false;
    const uint32_t size = file->mSize();
    text.assign(size, '\0');
    // The text is cut to the count actually read, so a short read leaves no trailing zeros to be
    // parsed. An empty file counts as opened, with empty text.
    text.resize(size != 0 ? file->mRead(text.data(), size) : 0);
    file->mClose();
    return true;
}

bool WriteFile(const std::string& path, const std::string& text)
{
    std::unique_ptr<tBasicFile> file(GetCrtFileSystem());
    if (!file || !file->mOpenWrite(path.c_str()))
        return false;
    const bool written = file->mWrite(text.data(), static_cast<uint32_t>(text.size())) == text.size();
    // The close comes first in the condition, so the file is closed even after a short write;
    // success needs both.
    return file->mClose() && written;
}

// A decimal number that fills the rest of the text (leading blanks and a line's
// carriage return allowed); false for anything else.
bool ParseNumber(const std::string& text, size_t from, int32_t& out)
{
    size_t i = from;
    while (i < text.size() && text[i] == ' ')
        ++i;
    size_t end = text.size();
    while (end > i && (text[end - 1] == '\r' || text[end - 1] == ' '))
        --end;
    // Blank text is no number. At most six digits are taken, so the value stays at or below 999999
    // and cannot overflow; out is left alone on every failure.
    if (i == end || end - i > 6)
        return false;
    int32_t value = 0;
    for (size_t k = i; k < end; ++k) {
        if (text[k] < '0' || text[k] > '9')
            return false;
        value = value * 10 + (text[k] - '0');
    }
    out = value;
    return true;
}

}  // namespace

void tEntityShip::LoadModel(const char* fileName)
{
    // The old control is deleted before its successor is created, so the ship owns one at a time.
    delete fControl;
    fControl = tControlMgr::Create(this, "ship");
    if (fileName != nullptr && fileName[0] != '\0') {
        tEntityMgr& manager = Manager();
        SetModel(manager.LoadModel(fileName));
        // The name is cut at its first dot: "abc.mod" gives "abc_BRK.mod". When that model does
        // not load, the auxiliary model stays as it was.
        if (const char* dot = std::strchr(fileName, '.')) {
            const std::string broken = std::string(fileName, dot) + "_BRK.mod";
            if (t3DVisual* model = manager.LoadModel(broken.c_str()))
                SetAuxModel(model);
        }
    }
    fHitDisplay = std::make_unique<tShipHitDisplay>(*this);
}

// Needs both the model and the systems, so it does nothing until they are there. Mounts count from
// 0 but the model's points from 1: mount 0 looks for "HardPoint1". Mounts without a weapon or a
// point stay unmarked.
void tEntityShip::PlaceHardpoints()
{
    if (fModel == nullptr || fSystems == nullptr)
        return;
    for (int32_t mount = 0; mount < kGroupSize; ++mount) {
        if (fSystems->GetWeapon(tShipSystems::kFirstWeaponIndex + mount) == nullptr)
            continue;
        char name[32];
        std::snprintf(name, sizeof name, "HardPoint%d", mount + 1);
        tVector3 point{0, 0, 0};
        if (fModel->mGetPoint(&point, name)) {
            fHardpoints[mount] = point;
            fHasHardpoint[mount] = true;
        }
    }
}

// On false, out is left unchanged, so the caller must test the result.
bool tEntityShip::GetHardpoint(int32_t mount, tVector3& out) const
{
    if (mount < 0 || mount >= kGroupSize || !fHasHardpoint[mount])
        return false;
    out = fHardpoints[mount];
    return true;
}

// An empty result means there is no file for this class: LoadWeaponGroups then builds the default
// groups and SaveWeaponGroups writes nothing.
std::string tEntityShip::WeaponGroupsPath() const
{
    const size_t length = std::strlen(fClassName);
    if (length == 0 || length >= kClassNameSize)
        return {};
    for (size_t i = 0; i < length; ++i)
        if (!IsClassNameChar(fClassName[i]))
            return {};
    return std::string(kGroupFolder) + fClassName;
}

// Fills the groups from the class's file, or by weapon type when there is none. Only weapon
// pointers found in the systems are stored, so the systems must be set up first.
void tEntityShip::LoadWeaponGroups()
{
    const std::string path = WeaponGroupsPath();
    std::string text;
    const bool opened = !path.empty() && ReadFile(path, text);
    tBaseWeapon* weapons[kGroupSize] = {};
    if (fSystems != nullptr)
        for (int32_t mount = 0; mount < kGroupSize; ++mount)
            weapons[mount] = fSystems->GetWeapon(tShipSystems::kFirstWeaponIndex + mount);
    if (opened) {
        // -1 means no open group, and numbers are then skipped. The text "<2", "0", "3", ">" on
        // four lines puts the weapons of mounts 0 and 3 into group 2.
        int32_t group = -1;
        size_t start = 0;
        // The last line needs no line break: end becomes the text's size, start goes one past it,
        // and the loop ends.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, std::min<size_t>(end - start, kMaxLine));
            start = end + 1;
            int32_t number = 0;
            if (!line.empty() && line[0] == '<') {
                // "<" without a number selects no group.
                group = ParseNumber(line, 1, number) ? number : -1;
            } else if (!line.empty() && line[0] == '>') {
                group = -1;
            } else if (group >= 0 && group < kGroupSlots && fWeaponGroups[group] && ParseNumber(line, 0, number) &&
                       number < kGroupSize) {
                (*fWeaponGroups[group])[number] = weapons[number];
            }
        }
    } else {
        for (int32_t mount = 0; mount < kGroupSize; ++mount) {
            tBaseWeapon* weapon = weapons[mount];
            if (weapon == nullptr)
                continue;
            // Every weapon goes into group 3, and some types into one more: type 8 also into group
            // 1, type 12 into group 2, type 25 into group 4. Type 6 is in group 3 alone.
            const int32_t kind = weapon->GetWeaponType();
            (*fWeaponGroups[3])[mount] = weapon;
            if ((kind >= 0 && kind <= 5) || (kind >= 11 && kind <= 24))
                (*fWeaponGroups[2])[mount] = weapon;
            if (kind >= 7 && kind <= 10)
                (*fWeaponGroups[1])[mount] = weapon;
            if (kind >= 25 && kind <= 34)
                (*fWeaponGroups[4])[mount] = weapon;
        }
    }
    // Saved later only when the content differs from this.
    fGroupsAsLoaded = opened ? WeaponGroupsText() : std::string();
    // Default groups leave fGroupsAsLoaded empty, which never equals the text of WeaponGroupsText,
    // so the first save writes a file.
    fGroupsLoaded = true;
}

// Groups and mounts are written in rising order and empty groups too, so equal groups always give
// equal text. SaveWeaponGroups depends on that for its comparison.
std::string tEntityShip::WeaponGroupsText() const
{
    std::string text;
    for (int32_t group = 0; group < kGroupSlots; ++group) {
        text += "<" + std::to_string(group) + "\n";
        if (fWeaponGroups[group])
            for (int32_t mount = 0; mount < kGroupSize; ++mount)
                if ((*fWeaponGroups[group])[mount] != nullptr)
                    text += std::to_string(mount) + "\n";
        text += ">\n";
    }
    return text;
}

// True only when a file was really written. Groups not loaded, no usable path, unchanged content
// and a failed write all return false.
bool tEntityShip::SaveWeaponGroups()
{
    if (!fGroupsLoaded)
        return false;
    const std::string path = WeaponGroupsPath();
    if (path.empty())
        return false;
    std::string text = WeaponGroupsText();
    if (text == fGroupsAsLoaded)
        return false;
    if (!WriteFile(path, text))
        return false;
    // Updated only after the write succeeded, so a failed save is tried again next time.
    fGroupsAsLoaded = std::move(text);
    return true;
}
