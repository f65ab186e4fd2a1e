// The film room's save-as over arbitrary typed names: a folder of three films, then
// steps that type any text into "FileName" and save (asking first), confirm the
// question, or select another film. Nothing may be made outside the film folder, no
// film may change while the question was not answered, and every name made in the
// folder is a listed film.
#include "FuzzSupport.h"
#include "network/FilmFile.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"
#include "states/FilmRoom.h"
#include "states/testing/FilmRoomTestSupport.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using tState_Namespace_FilmRoom::tState_FilmRoom;

// The names below a folder and their bytes.
std::map<std::string, std::string> Contents(const std::string& folder)
{
    std::map<std::string, std::string> contents;
    std::vector<nPlatform::tEntry> entries;
    if (nPlatform::ListFolder(folder, entries))
        for (const nPlatform::tEntry& entry : entries)
            contents[entry.fName] = entry.fIsFolder ? "<folder>" : nPlatform::ReadFileText(folder + "/" + entry.fName);
    return contents;
}

std::string Film(const char* title, size_t body)
{
    nFilmFile::tFilmHeader header;
    header.fMission = title;
    const auto bytes = nFilmFile::WriteHeader(header);
    return std::string(bytes.begin(), bytes.end()) + std::string(body, title[0]);
}

// The parent holds only the film folder, which holds the three films.
std::string FreshFolder()
{
    const std::string parent = nFuzz::InFolder("save");
    const std::string folder = parent + "/films";
    for (const std::string& at : {parent, folder}) {
        std::vector<nPlatform::tEntry> entries;
        if (nPlatform::ListFolder(at, entries)) {
            for (const nPlatform::tEntry& entry : entries)
                if (!entry.fIsFolder)
                    nPlatform::RemoveName(at + "/" + entry.fName);
        } else {
            nPlatform::MakeFolder(at);
        }
    }
    for (const auto& [name, title] : {std::pair{"alpha.rec", "A"}, {"beta.rec", "B"}, {"gamma.REC", "G"}}) {
        const std::string path = folder + "/" + name;
        const std::string bytes = Film(title, 300);
        const int fd = nPlatform::OpenFile(path, nPlatform::tOpen::kReadWrite);
        if (fd >= 0) {
            nPlatform::WriteAt(fd, bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
            nPlatform::CloseFile(fd);
        }
    }
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader in(data, size);
    const std::string folder = FreshFolder();
    const std::string parent = nFuzz::InFolder("save");
    nScreenTest::tQuietFilmRoom services(folder);
    tState_FilmRoom& room = tState_FilmRoom::Instance();
    room.Enter();
    bool asked = false;
    for (int32_t step = 0; step < 12 && !in.Empty(); ++step) {
        const auto before = Contents(folder);
        switch (in.U8() % 4) {
        case 0:
        case 1:
            services.mType(in.Line());
            asked = !room.SaveFilm(true);
            if (Contents(folder).size() < before.size())
                nFuzz::Fail("a film went missing");
            for (const auto& [name, bytes] : Contents(folder))
                if (before.count(name) != 0 && before.at(name) != bytes)
                    nFuzz::Fail("a film overwritten without the question");
            break;
        case 2:
            if (asked)
                room.SaveFilm(false);
            asked = false;
            break;
        default:
            room.SelectFilm(static_cast<int32_t>(in.U8()));
            asked = false;
            break;
        }
        const auto outside = Contents(parent);
        if (outside.size() != 1 || outside.count("films") == 0)
            nFuzz::Fail("a name made outside the film folder");
        const auto inside = Contents(folder);
        const auto& rows = services.mRows();
        if (inside.size() != rows.size())
            nFuzz::Fail("the folder and the list differ");
        for (const auto& [name, bytes] : inside)
            if (bytes.size() != nFilmFile::kHeaderSize + 300)
                nFuzz::Fail("a film that is no whole copy");
        nFuzz::Observe(room.mGetFileName());
    }
    room.Exit();
    return 0;
}
