#pragma once

// The module's two readers; decoders.cpp gives them out in its table.
#include "scan/decodermodule.h"

std::vector<DecodedSymbol> ReadZxing(const LuminanceView &image, ZxingSearch search, int maxSymbols, bool withText);
std::vector<std::string> ReadZbar(const LuminanceView &image);
