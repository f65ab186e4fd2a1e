// mvmc: see MapPacker.h.
#include "tools/common/ToolSupport.h"
#include "tools/mvmc/MapPacker.h"

#include <iostream>

// Hands Run the arguments and both standard streams; what RunTool returns becomes the exit code.
int main(int argc, char** argv)
{
    return nTools::RunTool("mvmc", nTools::Arguments(argc, argv), std::cout, std::cerr, &nMvmc::Run);
}
