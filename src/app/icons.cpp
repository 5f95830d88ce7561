#include "icons.h"

#include <QFile>

// The icons are compiled into a static library, whose resource initialiser
// the linker would drop unless something refers to it.
void InitProgramResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(tessaly);
        return true;
    }();
    Q_UNUSED(done);
}

QIcon ProgramIcon(const char *name, const char *themeName)
{
    InitProgramResources();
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
