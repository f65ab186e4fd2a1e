// specgen: see SpecGen.h.
#include "tools/common/ToolSupport.h"
#include "tools/specgen/SpecGen.h"

#include <iostream>

// Hands the arguments, both output streams and nSpecgen::Run to RunTool, whose result becomes the
// exit code.
int main(int argc, char** argv)
{
    return nTools::RunTool("specgen", nTools::Arguments(argc, argv), std::cout, std::cerr, &nSpecgen::Run);
}
