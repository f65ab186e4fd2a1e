// specgen: see SpecGen.h.
#include <iostream>

#include "tools/common/ToolSupport.h"
#include "tools/specgen/SpecGen.h"

int main(int argc, char** argv)
{
    return nTools::RunTool("specgen", nTools::Arguments(argc, argv), std::cout, std::cerr, &nSpecgen::Run);
}
