// fontgen: see FontGen.h.
#include "tools/common/ToolSupport.h"
#include "tools/fontgen/FontGen.h"

#include <iostream>

// Hands Run over as a pointer; RunTool feeds it the arguments and output stream.
int main(int argc, char** argv)
{
    return nTools::RunTool("fontgen", nTools::Arguments(argc, argv), std::cout, std::cerr, &nFontGen::Run);
}
