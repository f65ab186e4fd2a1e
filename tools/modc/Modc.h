#pragma once
// modc, the model compiler:
//   modc <model.mdl> <model.mod> [<model.mdl> <model.mod> ...]
//        [--siz <model.siz> --root <data folder>]
//   modc --dump <model.mod>
//   modc <model.mdl> [<model.mod> ...] --profile <width> <height> <picture.bmp>
// Every source is read and checked before anything is written; a malformed line fails
// with its file and line and writes nothing. With --siz the size file gets one line per
// model that states a size, keyed by the .mod's path below the data folder in lower
// case with '\' separators (assets\models\abc\abc.mod), in the order given. With
// --profile the first model's hull picture (Profile.h) is written too; a lone source
// with --profile writes only the picture.
#include <ostream>
#include <string>
#include <vector>

namespace nModc {

int Run(const std::vector<std::string>& args, std::ostream& out);

// The size-table key of a .mod path below root.
std::string SizeKey(const std::string& modPath, const std::string& root);

}  // namespace nModc
