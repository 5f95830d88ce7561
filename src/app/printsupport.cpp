/*
 * Fetches the print module's table by file name, exported symbol and expected version.
 */
#include "printsupport.h"

#include "modules/programmodule.h"

const PrintSupportTable &PrintSupport()
{
    return ModuleTable<PrintSupportTable>(kPrintSupportModuleName, kPrintSupportTableSymbol,
                                          kPrintSupportTableVersion, "print support");
}
