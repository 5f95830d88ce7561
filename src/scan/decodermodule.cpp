/*
 * Gives access to the barcode decoders' table, opening their module on first use.
 */
#include "decodermodule.h"

#include "modules/programmodule.h"

const DecoderTable &Decoders()
{
    return ModuleTable<DecoderTable>(kDecoderModuleName, kDecoderTableSymbol, kDecoderTableVersion,
                                     "barcode decoders");
}
