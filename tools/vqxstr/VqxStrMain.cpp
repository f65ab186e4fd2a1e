// vqxstr: see StringTool.h.
#include "tools/common/ToolSupport.h"
#include "tools/vqxstr/StringTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    // The name given here starts the printed error line, which the tests compare.
    return nTools::RunTool("vqxstr", nTools::Arguments(argc, argv), std::cout, std::cerr, &nVqxStr::Run);
}
