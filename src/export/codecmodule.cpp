/*
 * Opens the codec module's table through the shared loader and turns a failed load into an
 * ExportError naming the target.
 */
#include "codecmodule.h"

#include "exporterror.h"
#include "safefile.h"
#include "modules/programmodule.h"

const CodecTable &Codecs(const QString &target)
{
    try {
        return ModuleTable<CodecTable>(kCodecModuleName, kCodecTableSymbol, kCodecTableVersion, "image codecs");
    } catch (const ModuleUnavailable &e) {
        throw ExportError(WriteErrorMessage(target, QString::fromLocal8Bit(e.what())));
    }
}
