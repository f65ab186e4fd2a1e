#pragma once
// castc: the cast compiler (README.md beside this file gives the scene text).
//
//   castc <cast.x5> <a.scene> [b.scene ...]    the scenes' records, in order, as one cast
//   castc --index <casts.qdx> <a.scene> ...    each scene its own cast <a>.x5 beside the
//                                              index, and the index over them
//   castc --dump <file.x5|file.qdx>            the cast back as scene text
//
// Every input is read and compiled before anything is written; a fault names its file
// and line, exits with 1 and writes nothing.
#include "Vantor/UI/Cast/CastWriter.h"

#include <ostream>
#include <string>
#include <vector>

namespace nCastc {

// The cast of the scene files, in order.
void CompileScenes(const std::vector<std::string>& scenes, tCastWriter& writer);

int Run(const std::vector<std::string>& args, std::ostream& out);

}  // namespace nCastc
