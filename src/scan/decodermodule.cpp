#include "decodermodule.h"

#include "modules/programmodule.h"

namespace {

struct Opened {
    const DecoderTable *Table = nullptr;
    std::string Error;
};

Opened Open()
{
    const ProgramModule module = OpenProgramModule(kDecoderModuleName, kDecoderTableSymbol, kDecoderTableVersion);
    return Opened{static_cast<const DecoderTable *>(module.Table), module.Error};
}

} // namespace

const DecoderTable &Decoders()
{
    // Opened once, by whichever thread reads first; C++ runs the
    // initialisation of a local static once and makes the others wait, and
    // the result is never written again.
    static const Opened opened = Open();
    if (!opened.Table)
        throw DecodersUnavailable("cannot open the barcode decoders: " + opened.Error);
    return *opened.Table;
}
