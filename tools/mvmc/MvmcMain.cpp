// mvmc: see MapPacker.h.
#include <iostream>

#include "tools/common/ToolSupport.h"
#include "tools/mvmc/MapPacker.h"

int main(int argc, char** argv)
{
    return nTools::RunTool("mvmc", nTools::Arguments(argc, argv), std::cout, std::cerr, &nMvmc::Run);
}
