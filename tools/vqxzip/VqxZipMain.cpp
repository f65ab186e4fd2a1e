// vqxzip: see ZipTool.h.
#include "tools/common/ToolSupport.h"
#include "tools/vqxzip/ZipTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    // The tests expect "vqxzip: " before an error, which comes from this name.
    return nTools::RunTool("vqxzip", nTools::Arguments(argc, argv), std::cout, std::cerr, &nVqxZip::Run);
}
