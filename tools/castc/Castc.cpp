/*
 * Takes the command line to one of three jobs: dump a cast as text, compile several scenes into
 * one cast, or compile each scene alone and write an index over the results. Compiling reads scene
 * files into records, joins them into one list and has BuildCast fill a writer, whose bytes then
 * go to WriteOutput. Errors leave as exceptions, so each branch writes only after its compiling is
 * done.
 */
#include "tools/castc/Castc.h"

#include "tools/castc/CastBuilder.h"
#include "tools/castc/CastDump.h"
#include "tools/castc/SceneText.h"
#include "tools/common/ToolSupport.h"

#include <filesystem>
#include <memory>

namespace nCastc {

namespace {

constexpr const char* kUsage = "usage: castc <cast.x5> <a.scene> [b.scene ...]\n"
                               "       castc --index <casts.qdx> <a.scene> [b.scene ...]\n"
                               "       castc --dump <file.x5|file.qdx>\n";

}  // namespace

void CompileScenes(const std::vector<std::string>& scenes, tCastWriter& writer)
{
    std::vector<tRecordText> records;
    for (const std::string& scene : scenes) {
        std::vector<tRecordText> more = ReadSceneFile(scene);
        // A scene's objects are placed in its own scenes only.
        const int shift = static_cast<int>(records.size());
        for (tRecordText& record : more) {
            // The index counts from the start of its own file, so after 5 earlier records a scene
            // at 0 is found at 5. An object outside any scene keeps -1.
            if (record.fSceneIndex >= 0)
                record.fSceneIndex += shift;
            records.push_back(std::move(record));
        }
    }
    BuildCast(records, writer);
}

int Run(const std::vector<std::string>& args, std::ostream& out)
{
    if (args.size() == 2 && args[0] == "--dump") {
        DumpCastFile(args[1], out);
        return 0;
    }
    if (args.size() >= 3 && args[0] == "--index") {
        const std::filesystem::path index(args[1]);
        // The entries hold plain pointers to the writers; owning each one separately keeps its
        // address valid while this vector grows.
        std::vector<std::unique_ptr<tCastWriter>> writers;
        std::vector<std::pair<std::string, const tCastWriter*>> entries;
        for (size_t i = 2; i < args.size(); ++i) {
            writers.push_back(std::make_unique<tCastWriter>());
            CompileScenes({args[i]}, *writers.back());
            // The stem becomes the cast's name and its file name, so x/menu.scene and y/menu.scene
            // would both claim menu.x5.
            const std::string name = std::filesystem::path(args[i]).stem().string();
            for (const auto& entry : entries) {
                if (entry.first == name)
                    nTools::Fail(args[i] + ": a second scene named '" + name + "' in one index");
            }
            entries.emplace_back(name, writers.back().get());
        }
        for (const auto& [name, writer] : entries)
            nTools::WriteOutput((index.parent_path() / (name + ".x5")).string(), writer->mCastBytes());
        nTools::WriteOutput(index.string(), WriteCastIndex(entries));
        return 0;
    }
    // A mistyped option falls through to the usage text instead of being taken for an output file.
    if (args.size() >= 2 && args[0].rfind("--", 0) != 0) {
        tCastWriter writer;
        CompileScenes(std::vector<std::string>(args.begin() + 1, args.end()), writer);
        nTools::WriteOutput(args[0], writer.mCastBytes());
        return 0;
    }
    nTools::Fail(kUsage);
}

}  // namespace nCastc
