// vqximg: see ImageRecipe.h and ImageWriter.h.
#include "tools/common/ToolSupport.h"
#include "tools/vqximg/ImageWriter.h"

#include <iostream>

// Hands Run to RunTool along with the arguments and both standard streams.
int main(int argc, char** argv)
{
    return nTools::RunTool("vqximg", nTools::Arguments(argc, argv), std::cout, std::cerr, &nVqxImg::Run);
}
