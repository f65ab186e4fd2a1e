// modc: see Modc.h.
#include <iostream>

#include "tools/common/ToolSupport.h"
#include "tools/modc/Modc.h"

int main(int argc, char** argv)
{
    return nTools::RunTool("modc", nTools::Arguments(argc, argv), std::cout, std::cerr, &nModc::Run);
}
