#include "icons.h"

#include <QFile>

QIcon ProgramIcon(const char *name, const char *themeName)
{
    QIcon fallback;
    const QString base = QStringLiteral(":/icons/%1").arg(QLatin1String(name));
    if (QFile::exists(base + QStringLiteral(".png")))
        fallback.addFile(base + QStringLiteral(".png"), QSize(16, 16));
    if (QFile::exists(base + QStringLiteral("@2x.png")))
        fallback.addFile(base + QStringLiteral("@2x.png"), QSize(32, 32));
    if (themeName && QIcon::hasThemeIcon(QLatin1String(themeName)))
        return QIcon::fromTheme(QLatin1String(themeName), fallback);
    return fallback;
}
