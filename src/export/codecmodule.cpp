#include "codecmodule.h"

#include "exporterror.h"
#include "safefile.h"
#include "modules/programmodule.h"

const CodecTable &Codecs(const QString &target)
{
    // Opened once, by whichever thread writes first; C++ runs the
    // initialisation of a local static once and makes the others wait.
    static const ProgramModule module = OpenProgramModule(kCodecModuleName, kCodecTableSymbol, kCodecTableVersion);
    if (!module.Table)
        throw ExportError(WriteErrorMessage(
            target, QStringLiteral("cannot open the image codecs: %1").arg(QString::fromStdString(module.Error))));
    return *static_cast<const CodecTable *>(module.Table);
}
