// modc: see Modc.h.
#include "tools/common/ToolSupport.h"
#include "tools/modc/Modc.h"

#include <iostream>

// RunTool feeds Run its arguments and output stream and reports failures.
int main(int argc, char** argv)
{
    return nTools::RunTool("modc", nTools::Arguments(argc, argv), std::cout, std::cerr, &nModc::Run);
}
