// sndgen: see SoundGen.h.
#include <iostream>

#include "tools/common/ToolSupport.h"
#include "tools/sndgen/SoundGen.h"

int main(int argc, char** argv)
{
    return nTools::RunTool("sndgen", nTools::Arguments(argc, argv), std::cout, std::cerr, &nSndGen::Run);
}
