#pragma once
// vqxzip: a folder, or a list file of entry names as the game spells them, into a zip
// of stored entries (the only kind the engine's archive reads).
//
//   vqxzip <folder> <out.zip>       every file below the folder, named by its path
//                                   relative to it with '/', in byte order of the names
//   vqxzip <list file> <out.zip>    one entry per line, "name" or "name<TAB>source":
//                                   the name is kept as written (case and '\'), the bytes
//                                   come from source, or from the name itself, found
//                                   below the list file's folder ('\' and letter case
//                                   resolved); '#' lines and blank lines are comments
//   vqxzip --dump <archive.zip>     the entries as the engine's archive reads them
//
// Names are read as UTF-8 and stored in Windows-1252, the engine's 8-bit text; a name
// that code page cannot hold is refused. Names that fold (letter case, '\') to one another, absolute names and names
// with
// "." or ".." components are refused, since the engine could not tell them apart or
// would find them outside the archive's tree.
#include "Vantor/Base/File/ZipWriter.h"

#include <ostream>
#include <string>
#include <vector>

namespace nVqxZip {

// The entries of a folder or list file, in the order written.
std::vector<nZipWriter::tEntry> CollectEntries(const std::string& input);

// The dump of an archive: one line per entry in the archive's order, "name<TAB>size<TAB>crc
// XXXXXXXX" with the name folded as the engine keys it and the checksum of the bytes
// the engine reads.
std::string Dump(const std::string& archive);

int Run(const std::vector<std::string>& args, std::ostream& out);

}  // namespace nVqxZip
