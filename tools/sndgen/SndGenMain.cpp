// sndgen: see SoundGen.h.
#include "tools/common/ToolSupport.h"
#include "tools/sndgen/SoundGen.h"

#include <iostream>

int main(int argc, char** argv)
{
    // Run's usage answer exits with 2, a malformed manifest with 1.
    return nTools::RunTool("sndgen", nTools::Arguments(argc, argv), std::cout, std::cerr, &nSndGen::Run);
}
