// castc: see Castc.h.
#include "tools/castc/Castc.h"
#include "tools/common/ToolSupport.h"

#include <iostream>

// Hands the arguments to Run through RunTool, which turns exceptions into exit code 1.
int main(int argc, char** argv)
{
    return nTools::RunTool("castc", nTools::Arguments(argc, argv), std::cout, std::cerr, &nCastc::Run);
}
