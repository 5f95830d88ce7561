#include "printsupport.h"

#include "modules/programmodule.h"

const PrintSupportTable &PrintSupport()
{
    static const ProgramModule module =
        OpenProgramModule(kPrintSupportModuleName, kPrintSupportTableSymbol, kPrintSupportTableVersion);
    if (!module.Table)
        throw PrintSupportUnavailable("cannot open the print support: " + module.Error);
    return *static_cast<const PrintSupportTable *>(module.Table);
}
