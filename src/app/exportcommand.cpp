/*
 * Turns a path picked in a save dialog into one written image, or one numbered file per picture of
 * a sequence. Both routes complete the extension before they look on disk, so the overwrite
 * question names the file that would be written. The caller's savePath takes the path as picked,
 * without the completion, and keeps it even when the user then declines.
 */
#include "exportcommand.h"

#include "dialogs.h"
#include "export/pathcompletion.h"
#include "generation/structuredappend.h"

#include <QFileInfo>

namespace {

bool FileExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

} // namespace

QString OverwriteQuestion(const QString &path)
{
    return QStringLiteral("File ") + path + QStringLiteral(" is exists. Ovewrite?");
}

void ExportImage(ExportFormat format, const ExportPicture &picture, bool generationError, Dialogs &dialogs,
                 QWidget *parent, QString &savePath)
{
    if (generationError) {
        dialogs.ShowError(parent, QStringLiteral("No image!"));
        return;
    }
    const ExportFormatInfo &info = ExportFormatOf(format);
    const QString filter = QString::fromLatin1(info.Filter);
    const QString extension = QString::fromLatin1(info.Extension);

    const auto chosen = dialogs.ChooseSaveFile(parent, filter, savePath);
    if (!chosen)
        return;
    savePath = *chosen;
    QString target = CompleteExtension(*chosen, extension);

    // No also stands for a free name: the loop is skipped, or ends after a new choice, and only
    // Cancel stops the write.
    Dialogs::Answer answer = Dialogs::Answer::No;
    while (FileExists(target)) {
        answer = dialogs.AskYesNoCancel(parent, OverwriteQuestion(target));
        if (answer != Dialogs::Answer::No)
            break;
        // Cancelling this dialog leaves target unchanged, so the loop asks about the same file
        // again.
        if (const auto again = dialogs.ChooseSaveFile(parent, filter, target)) {
            savePath = *again;
            target = CompleteExtension(*again, extension);
        }
    }
    if (answer == Dialogs::Answer::Cancel)
        return;
    WriteExport(format, target, picture);
}

void ExportSequence(ExportFormat format, const std::vector<ExportPicture> &pictures, Dialogs &dialogs, QWidget *parent,
                    QString &savePath)
{
    const ExportFormatInfo &info = ExportFormatOf(format);
    const auto chosen = dialogs.ChooseSaveFile(parent, QString::fromLatin1(info.Filter), savePath);
    if (!chosen)
        return;
    savePath = *chosen;
    const QString target = CompleteExtension(*chosen, QString::fromLatin1(info.Extension));
    const int count = int(pictures.size());
    // One question for the whole sequence, on the first name taken.
    for (int i = 1; i <= count; ++i) {
        const QString name = SequenceFileName(target, i, count);
        if (FileExists(name)) {
            if (dialogs.AskYesNoCancel(parent, OverwriteQuestion(name)) != Dialogs::Answer::Yes)
                return;
            // With three pictures and the second name taken, Yes also covers the third, which is
            // not looked up.
            break;
        }
    }
    // Names count from 1, the vector from 0; an empty vector writes nothing.
    for (int i = 1; i <= count; ++i)
        WriteExport(format, SequenceFileName(target, i, count), pictures[size_t(i - 1)]);
}
