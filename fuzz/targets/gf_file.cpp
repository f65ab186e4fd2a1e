// .gf settings files: the input is read as a file the way the settings loader reads
// one; the tree is walked (every entry's value, type and text, every section's header
// and counts, each found again by its path), written out, read back and written again.
#include "FuzzSupport.h"
#include "common/DataStore/GenericFile.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Recurses depth first. section moves down the tree while root stays at the top, because the
// lookups by full path start from root. path is the section's own path with names joined by '/',
// and is empty for the root, so a top-level entry is looked up by its bare name.
void Walk(tGFSection& root, tGFSection& section, const std::string& path, int depth)
{
    nFuzz::Observe(section.EntryCount() + section.SectionCount());
    // The text getters take a pointer to a mutable string, so each gets its own copy and path
    // stays intact for building the names below.
    std::string header = path;
    nFuzz::Observe(section.GetText(&header));
    std::string lengthPath = path;
    nFuzz::Observe(section.GetTextLength(&lengthPath));
    for (tGFEntry* entry = section.FirstEntry(); entry != nullptr; entry = entry->NextEntry()) {
        int32_t type = -1;
        nFuzz::Observe(entry->GetValue(&type));
        nFuzz::Observe(static_cast<uint64_t>(type + entry->GetType()));
        std::string entryPath = path;
        nFuzz::Observe(entry->GetText(&entryPath));
        nFuzz::Observe(entry->GetTextLength(&entryPath));
        const std::string full = path.empty() ? entry->GetName() : path + "/" + entry->GetName();
        std::string value;
        nFuzz::Observe(root.GetEntryValue(full, &value, &type));
        nFuzz::Observe(value);
        nFuzz::Observe(root.FindEntry(full) != nullptr);
    }
    // Bounds the recursion on deeply nested input. The test comes after the entries, so a section
    // at depth 65 still has its entries read but its children are not entered.
    if (depth > 64)
        return;
    for (tGFSection* child = section.FirstSection(); child != nullptr; child = child->NextSection()) {
        const std::string full = path.empty() ? child->GetName() : path + "/" + child->GetName();
        nFuzz::Observe(root.FindSection(full) != nullptr);
        Walk(root, *child, full, depth + 1);
    }
}

std::string Written(const tGFSection& tree)
{
    std::ostringstream out;
    tree.Write(&out, "");
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = nFuzz::WriteFile(data, size, "input.gf");
    tGFSection tree;
    tGFReadReport report;
    {
        // The inner scope closes the file as soon as the tree is read; everything after it works
        // on the tree in memory.
        std::ifstream file(path, std::ios::binary);
        tree.Read(&file, &report);
    }
    for (const tGFReadProblem& problem : report) {
        nFuzz::Observe(problem.fLine);
        nFuzz::Observe(problem.fReason);
        nFuzz::Observe(problem.fText);
    }
    Walk(tree, tree, "", 0);

    const std::string text = Written(tree);
    nFuzz::Observe(text);
    // The second tree is read from the written text, without a report, then walked and written
    // again. That text goes to Observe and is not compared here with the first.
    tGFSection again;
    std::istringstream in(text);
    again.Read(&in);
    Walk(again, again, "", 0);
    nFuzz::Observe(Written(again));

    tGFSection copy;
    copy.CopyContents(tree);
    // The copy is compared through its written form, and the result is passed on as a value; a
    // difference does not end the run here.
    nFuzz::Observe(Written(copy) == text);
    return 0;
}
