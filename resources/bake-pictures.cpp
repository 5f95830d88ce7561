// Decodes the small pictures of a Qt resource file at build time and writes
// them as a C++ source of pixel arrays (app/bakedpictures.h), so that the
// window shows its icons without decoding a PNG file each at start-up.
//
//   bake-pictures OUTPUT.cpp RESOURCES.qrc MAX_SIDE [QT_PICTURE...]
//
// Every PNG file of RESOURCES.qrc whose sides are at most MAX_SIDE pixels,
// and each QT_PICTURE whatever its size (a path in Qt Widgets' own resources, ":/qt-project.org/
// ..."), is read exactly as the program reads its pictures (Qt's PNG reader, the
// format named, no detection) and written as it came out: format, size, row
// length, bits, colour table, resolution, colour space and device pixel
// ratio (2 for an "@2x" file). Any file that
// cannot be read fails the build.
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QCommonStyle>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

struct Entry {
    QString Path; ///< ":/prefix/alias"
    QString File; ///< on disk
    bool Named = false; ///< given by itself: baked whatever its size
};

QList<Entry> ResourceFiles(const QString &qrc, QString &error)
{
    QFile file(qrc);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return {};
    }
    const QString folder = QFileInfo(qrc).absolutePath();
    QList<Entry> entries;
    QString prefix;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("qresource")) {
            prefix = xml.attributes().value(QLatin1String("prefix")).toString();
            if (!prefix.endsWith(u'/'))
                prefix += u'/';
        } else if (xml.name() == QLatin1String("file")) {
            const QString alias = xml.attributes().value(QLatin1String("alias")).toString();
            const QString relative = xml.readElementText();
            entries.push_back({QLatin1Char(':') + prefix + (alias.isEmpty() ? relative : alias),
                               folder + u'/' + relative});
        }
    }
    if (xml.hasError())
        error = xml.errorString();
    return entries;
}

void WriteBytes(FILE *out, const char *type, const QString &name, const uchar *bytes, qsizetype size)
{
    std::fprintf(out, "alignas(8) const %s %s[] = {", type, qPrintable(name));
    for (qsizetype i = 0; i < size; ++i)
        std::fprintf(out, "%s%u,", i % 24 == 0 ? "\n    " : "", unsigned(bytes[i]));
    std::fprintf(out, "\n};\n");
}

QString CString(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
    return u'"' + quoted + u'"';
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: bake-pictures OUTPUT.cpp RESOURCES.qrc MAX_SIDE [QT_PICTURE...]\n");
        return 2;
    }
    const int maxSide = QByteArray(argv[3]).toInt();
    QString error;
    QList<Entry> entries = ResourceFiles(QString::fromLocal8Bit(argv[2]), error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "bake-pictures: %s: %s\n", argv[2], qPrintable(error));
        return 1;
    }
    // Qt Widgets registers its styles' pictures when the first style is made.
    const QCommonStyle style;
    for (int i = 4; i < argc; ++i)
        entries.push_back({QString::fromLocal8Bit(argv[i]), QString::fromLocal8Bit(argv[i]), true});

    QByteArray tables;
    QString rows;
    int count = 0;
    // Written beside the output and renamed over it once complete: a failed
    // run leaves no half-written source for the next build to compile.
    const QByteArray partial = QByteArray(argv[1]) + ".part";
    FILE *out = std::fopen(partial.constData(), "w");
    if (!out) {
        std::perror(partial.constData());
        return 1;
    }
    std::fprintf(out, "// Written by resources/bake-pictures.cpp at build time: do not edit.\n"
                      "#include \"app/bakedpictures.h\"\n\nnamespace {\n\n");
    for (const Entry &entry : entries) {
        if (!entry.Path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
            continue;
        QImageReader reader(entry.File, QByteArrayLiteral("png"));
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "bake-pictures: %s: %s\n", qPrintable(entry.File), qPrintable(reader.errorString()));
            std::fclose(out);
            std::remove(partial.constData());
            return 1;
        }
        if (!entry.Named && (image.width() > maxSide || image.height() > maxSide))
            continue;
        const QString bits = QStringLiteral("kBits%1").arg(count);
        WriteBytes(out, "uchar", bits, image.constBits(), image.sizeInBytes());
        QString colours = QStringLiteral("nullptr");
        if (!image.colorTable().isEmpty()) {
            colours = QStringLiteral("kColours%1").arg(count);
            std::fprintf(out, "const QRgb %s[] = {", qPrintable(colours));
            for (QRgb rgb : image.colorTable())
                std::fprintf(out, "0x%08xu,", unsigned(rgb));
            std::fprintf(out, "};\n");
        }
        QString profile = QStringLiteral("nullptr");
        const QByteArray icc = image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray();
        if (!icc.isEmpty()) {
            profile = QStringLiteral("kProfile%1").arg(count);
            WriteBytes(out, "char", profile, reinterpret_cast<const uchar *>(icc.constData()), icc.size());
        }
        rows += QStringLiteral("    {%1, QImage::Format(%2), %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13},\n")
                    .arg(CString(entry.Path))
                    .arg(int(image.format()))
                    .arg(image.width())
                    .arg(image.height())
                    .arg(image.bytesPerLine())
                    .arg(bits, colours)
                    .arg(image.colorTable().size())
                    .arg(image.dotsPerMeterX())
                    .arg(image.dotsPerMeterY())
                    .arg(profile)
                    .arg(icc.size())
                    .arg(image.devicePixelRatio(), 0, 'g', 17);
        ++count;
    }
    std::fprintf(out, "\n} // namespace\n\nconst BakedPicture kBakedPictures[] = {\n%s};\n"
                      "const int kBakedPictureCount = %d;\n",
                 qPrintable(rows), count);
    if (std::fclose(out) != 0 || std::rename(partial.constData(), argv[1]) != 0) {
        std::perror(argv[1]);
        std::remove(partial.constData());
        return 1;
    }
    return 0;
}
