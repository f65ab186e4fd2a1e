// The film room over a folder of arbitrary ".rec" files: up to six files of any name
// and bytes (headers of any version and length), then steps that select any row, sort
// and enter the room again. The listing must hold only films whose whole header of
// version 9 was there, the file name must be the selected row's, and the details at
// most five lines of bounded texts.
#include "FuzzSupport.h"
#include "network/FilmFile.h"
#include "platform/FileAccess.h"
#include "states/FilmRoom.h"
#include "states/testing/FilmRoomTestSupport.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using tState_Namespace_FilmRoom::tState_FilmRoom;

// Each detail line is at most its field's text, the table texts and the size.
constexpr size_t kMostDetails = 80 + 32 + 2 * 16 + 20 + 5;

// Empties the folder of the films, making it when missing.
std::string FreshFolder()
{
    const std::string folder = nFuzz::InFolder("films");
    std::vector<nPlatform::tEntry> entries;
    if (nPlatform::ListFolder(folder, entries))
        for (const nPlatform::tEntry& entry : entries)
            nPlatform::RemoveName(folder + "/" + entry.fName);
    else
        nPlatform::MakeFolder(folder);
    return folder;
}

// A file name of letters and digits from the input, ending in ".rec" or ".REC" or not.
std::string FileName(nFuzz::tReader& in)
{
    std::string name;
    for (char c : in.Text(12))
        name += static_cast<char>('a' + static_cast<unsigned char>(c) % 26);
    if (name.empty())
        name = "f";
    switch (in.U8() % 3) {
    case 0:
        return name + ".rec";
    case 1:
        return name + ".REC";
    default:
        return name;
    }
}

void Check(nScreenTest::tQuietFilmRoom& services, const std::multiset<std::string>& films)
{
    tState_FilmRoom& room = tState_FilmRoom::Instance();
    const std::vector<std::string>& rows = services.mRows();
    for (const std::string& row : rows)
        if (films.count(row) == 0)
            nFuzz::Fail("a row that is no full film of version 9");
    if (rows.size() > films.size())
        nFuzz::Fail("more rows than films");
    const std::string details = room.mGetDetails();
    if (details.size() > kMostDetails)
        nFuzz::Fail("details beyond their fields");
    if (rows.empty()) {
        if (!details.empty() || !room.mGetFileName().empty())
            nFuzz::Fail("details without a film");
        return;
    }
    if (room.mGetFileName() != rows[static_cast<size_t>(room.mGetSelectedIndex())])
        nFuzz::Fail("the file name is not the selected row's");
    nFuzz::Observe(details);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader in(data, size);
    const std::string folder = FreshFolder();
    // The listable films by file name ("x.rec" and "x.REC" are two films of one row text).
    std::map<std::string, std::string> listable;
    const uint8_t count = in.U8() % 7;
    for (uint8_t i = 0; i < count && !in.Empty(); ++i) {
        const std::string name = FileName(in);
        std::vector<uint8_t> bytes = in.Bytes(in.U8() % 2 == 0 ? 124 : in.U8());
        // Most headers carry the version the room lists.
        if (bytes.size() >= 4 && in.U8() % 4 != 0)
            bytes[0] = 9, bytes[1] = bytes[2] = bytes[3] = 0;
        const std::string path = folder + "/" + name;
        nPlatform::RemoveName(path);
        listable.erase(name);
        const int fd = nPlatform::OpenFile(path, nPlatform::tOpen::kReadWrite);
        if (fd < 0)
            continue;
        if (!bytes.empty())
            nPlatform::WriteAt(fd, bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
        nPlatform::CloseFile(fd);
        if (tState_Namespace_FilmRoom::IsFilmFileName(name) && bytes.size() >= nFilmFile::kHeaderSize &&
            bytes[0] == 9 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0)
            listable[name] = tState_Namespace_FilmRoom::FilmStem(name);
    }
    std::multiset<std::string> films;
    for (const auto& [name, stem] : listable)
        films.insert(stem);
    nScreenTest::tQuietFilmRoom services(folder);
    tState_FilmRoom& room = tState_FilmRoom::Instance();
    room.Enter();
    Check(services, films);
    for (int32_t step = 0; step < 16 && !in.Empty(); ++step) {
        switch (in.U8() % 3) {
        case 0:
            room.SelectFilm(static_cast<int32_t>(in.U32()));
            break;
        case 1:
            room.SortFilms();
            room.SelectFilm(0);
            break;
        default:
            room.Exit();
            room.Enter();
            break;
        }
        Check(services, films);
    }
    room.Exit();
    return 0;
}
