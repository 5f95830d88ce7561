/*
 * Fills in an empty path, then a missing extension, by scanning the text alone.
 */
#include "pathcompletion.h"

QString ExtensionOf(const QString &path)
{
    qsizetype nameStart = 0;
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == u'/' || c == u'\\' || c == u':') {
            nameStart = i + 1;
            break;
        }
    }
    const qsizetype dot = path.lastIndexOf(u'.');
    // A folder's dot does not count: "a.b/name" has its dot at 1, nameStart 4. No dot gives -1,
    // below any nameStart.
    if (dot < nameStart)
        return QString();
    return path.mid(dot);
}

QString CompleteExtension(const QString &path, const QString &extension)
{
    return ExtensionOf(path).isEmpty() ? path + extension : path;
}

QString CompletePath(const QString &path, const QString &fallbackName, const QString &extension)
{
    return CompleteExtension(path.isEmpty() ? fallbackName : path, extension);
}
