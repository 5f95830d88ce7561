// tessaly-decoders.so: ZXing-C++ and zbar behind the table of
// scan/decodermodule.h, opened by the scan library on the first read.
#include "readers.h"

namespace {

const DecoderTable kTable{kDecoderTableVersion, &ReadZxing, &ReadZbar};

} // namespace

extern "C" __attribute__((visibility("default"))) const DecoderTable *tessaly_decoder_table()
{
    return &kTable;
}
