// vqxstr: see StringTool.h.
#include <iostream>

#include "tools/common/ToolSupport.h"
#include "tools/vqxstr/StringTool.h"

int main(int argc, char** argv)
{
    return nTools::RunTool("vqxstr", nTools::Arguments(argc, argv), std::cout, std::cerr, &nVqxStr::Run);
}
