#include "truetypefont.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

// Only what the tables' published layout (the OpenType specification's
// "head", "hhea", "maxp", "hmtx", "loca", "glyf", "cmap", "OS/2", "name")
// needs; every read is bounds-checked, so a damaged file gives zeros, not a
// crash.

namespace {

quint32 Tag(const char *tag)
{
    return quint32(uchar(tag[0])) << 24 | quint32(uchar(tag[1])) << 16 | quint32(uchar(tag[2])) << 8 | uchar(tag[3]);
}

quint32 U32(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}

int U16(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return int(p[0]) << 8 | p[1];
}

int S16(const QByteArray &b, qsizetype at)
{
    return qint16(quint16(U16(b, at)));
}

void Put16(QByteArray &b, qsizetype at, int value)
{
    b[at] = char((value >> 8) & 0xFF);
    b[at + 1] = char(value & 0xFF);
}

void Put32(QByteArray &b, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
}

void Append16(QByteArray &b, int value)
{
    b.append(char((value >> 8) & 0xFF));
    b.append(char(value & 0xFF));
}

void Append32(QByteArray &b, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((value >> (24 - 8 * i)) & 0xFF));
}

quint32 CheckSum(const QByteArray &table)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < table.size(); i += 4) {
        quint32 word = 0;
        for (int j = 0; j < 4; ++j)
            word = word << 8 | (i + j < table.size() ? uchar(table[i + j]) : 0u);
        sum += word;
    }
    return sum;
}

QString SafeName(const QString &name)
{
    QString safe;
    for (QChar c : name)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_')
            safe += c;
    return safe;
}

} // namespace

std::optional<TrueTypeFont> TrueTypeFont::Load(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    TrueTypeFont font;
    font.m_file = file.readAll();
    const QByteArray &f = font.m_file;
    const quint32 version = U32(f, 0);
    if (version != 0x00010000u && version != Tag("true")) {
        error = QStringLiteral("not a TrueType font with glyf outlines");
        return std::nullopt;
    }
    const int tables = U16(f, 4);
    for (int i = 0; i < tables; ++i) {
        const qsizetype at = 12 + 16 * i;
        const Entry entry{U32(f, at), U32(f, at + 8), U32(f, at + 12)};
        if (quint64(entry.Offset) + entry.Length > quint64(f.size())) {
            error = QStringLiteral("the font file is cut short");
            return std::nullopt;
        }
        font.m_tables.push_back(entry);
    }
    const QByteArray head = font.Table("head"), hhea = font.Table("hhea"), maxp = font.Table("maxp");
    font.m_hmtx = font.Table("hmtx");
    font.m_loca = font.Table("loca");
    font.m_glyf = font.Table("glyf");
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6 || font.m_loca.isEmpty() || font.m_glyf.isEmpty()) {
        error = QStringLiteral("not a TrueType font with glyf outlines");
        return std::nullopt;
    }
    font.m_unitsPerEm = std::max(16, U16(head, 18));
    font.m_bbox = QRect(QPoint(S16(head, 36), S16(head, 38)), QPoint(S16(head, 40), S16(head, 42)));
    font.m_longLoca = S16(head, 50) == 1;
    font.m_ascent = S16(hhea, 4);
    font.m_descent = std::min(0, S16(hhea, 6));
    font.m_hMetrics = std::max(1, U16(hhea, 34));
    font.m_glyphCount = U16(maxp, 4);
    const QByteArray os2 = font.Table("OS/2");
    font.m_capHeight = U16(os2, 0) >= 2 && os2.size() >= 90 ? S16(os2, 88) : font.m_ascent;

    // The Unicode cmap: the full repertoire (3, 10, format 12) when there is
    // one, else the BMP's (3, 1 or 0, *, format 4).
    const QByteArray cmap = font.Table("cmap");
    int best = -1;
    for (int i = 0, n = U16(cmap, 2); i < n; ++i) {
        const int platform = U16(cmap, 4 + 8 * i), encoding = U16(cmap, 6 + 8 * i);
        const quint32 offset = U32(cmap, 8 + 8 * i);
        const int format = U16(cmap, qsizetype(offset));
        const int rank = (platform == 3 && encoding == 10 && format == 12) ? 3
                         : ((platform == 3 && encoding == 1) || platform == 0) && format == 4 ? 2
                         : (platform == 0 && format == 12) ? 3
                                                           : -1;
        if (rank > best) {
            best = rank;
            font.m_cmap = cmap.mid(qsizetype(offset));
        }
    }
    if (best < 0) {
        error = QStringLiteral("the font has no Unicode character map");
        return std::nullopt;
    }

    const QByteArray name = font.Table("name");
    const int storage = U16(name, 4);
    for (int i = 0, n = U16(name, 2); i < n && font.m_postScriptName.isEmpty(); ++i) {
        const qsizetype at = 6 + 12 * i;
        if (U16(name, at + 6) != 6)
            continue;
        const int platform = U16(name, at);
        const QByteArray bytes = name.mid(storage + U16(name, at + 10), U16(name, at + 8));
        if (platform == 3 || platform == 0) {
            QString text;
            for (qsizetype j = 0; j + 1 < bytes.size(); j += 2)
                text += QChar(char16_t(U16(bytes, j)));
            font.m_postScriptName = SafeName(text);
        } else if (platform == 1) {
            font.m_postScriptName = SafeName(QString::fromLatin1(bytes));
        }
    }
    if (font.m_postScriptName.isEmpty())
        font.m_postScriptName = SafeName(QFileInfo(path).completeBaseName());
    if (font.m_postScriptName.isEmpty())
        font.m_postScriptName = QStringLiteral("Font");
    return font;
}

QByteArray TrueTypeFont::Table(const char *tag) const
{
    const quint32 wanted = Tag(tag);
    for (const Entry &entry : m_tables)
        if (entry.Tag == wanted)
            return m_file.mid(qsizetype(entry.Offset), qsizetype(entry.Length));
    return QByteArray();
}

int TrueTypeFont::GlyphFor(char32_t c) const
{
    const QByteArray &m = m_cmap;
    int glyph = 0;
    if (U16(m, 0) == 12) {
        const quint32 groups = U32(m, 12);
        for (quint32 i = 0; i < groups; ++i) {
            const qsizetype at = 16 + qsizetype(i) * 12;
            const quint32 start = U32(m, at), end = U32(m, at + 4);
            if (c >= start && c <= end) {
                glyph = int(U32(m, at + 8) + (c - start));
                break;
            }
        }
    } else if (c <= 0xFFFF) {
        const int segments = U16(m, 6) / 2;
        for (int i = 0; i < segments; ++i) {
            const int end = U16(m, 14 + 2 * i);
            if (int(c) > end)
                continue;
            const int start = U16(m, 16 + 2 * segments + 2 * i);
            if (int(c) < start)
                break;
            const int delta = U16(m, 16 + 4 * segments + 2 * i);
            const qsizetype rangeAt = 16 + 6 * segments + 2 * i;
            const int range = U16(m, rangeAt);
            if (range == 0) {
                glyph = (int(c) + delta) & 0xFFFF;
            } else {
                const int g = U16(m, rangeAt + range + 2 * (int(c) - start));
                glyph = g ? (g + delta) & 0xFFFF : 0;
            }
            break;
        }
    }
    return glyph < m_glyphCount ? glyph : 0;
}

int TrueTypeFont::Advance(int glyph) const
{
    const int index = std::min(std::max(glyph, 0), m_hMetrics - 1);
    return U16(m_hmtx, 4 * index);
}

QByteArray TrueTypeFont::GlyphData(int glyph) const
{
    if (glyph < 0 || glyph >= m_glyphCount)
        return QByteArray();
    const quint32 start = m_longLoca ? U32(m_loca, 4 * glyph) : quint32(U16(m_loca, 2 * glyph)) * 2;
    const quint32 end = m_longLoca ? U32(m_loca, 4 * glyph + 4) : quint32(U16(m_loca, 2 * glyph + 2)) * 2;
    if (end <= start || end > quint32(m_glyf.size()))
        return QByteArray();
    return m_glyf.mid(qsizetype(start), qsizetype(end - start));
}

QByteArray TrueTypeFont::Subset(const std::set<int> &wanted) const
{
    // The glyphs shown, .notdef, and every glyph a composite is made of.
    std::set<int> keep{0};
    std::vector<int> pending(wanted.begin(), wanted.end());
    while (!pending.empty()) {
        const int glyph = pending.back();
        pending.pop_back();
        if (glyph < 0 || glyph >= m_glyphCount || !keep.insert(glyph).second)
            continue;
        const QByteArray data = GlyphData(glyph);
        if (S16(data, 0) >= 0)
            continue;
        // Composite: flags, glyph index, two arguments, an optional transform.
        qsizetype at = 10;
        for (;;) {
            const int flags = U16(data, at);
            pending.push_back(U16(data, at + 2));
            at += 4 + ((flags & 0x0001) ? 4 : 2);
            if (flags & 0x0008)
                at += 2;
            else if (flags & 0x0040)
                at += 4;
            else if (flags & 0x0080)
                at += 8;
            if (!(flags & 0x0020) || at >= data.size())
                break;
        }
    }
    if (!keep.count(0))
        keep.insert(0);

    QByteArray glyf, loca;
    for (int glyph = 0; glyph < m_glyphCount; ++glyph) {
        Append32(loca, quint32(glyf.size()));
        if (keep.count(glyph)) {
            glyf.append(GlyphData(glyph));
            while (glyf.size() % 4)
                glyf.append('\0');
        }
    }
    Append32(loca, quint32(glyf.size()));

    // Metrics of the glyphs not kept are zeroed: nothing reads them, and
    // runs of zeros compress to almost nothing.
    QByteArray hmtx = m_hmtx;
    for (int glyph = 0; glyph < m_glyphCount; ++glyph) {
        if (keep.count(glyph))
            continue;
        const qsizetype at = glyph < m_hMetrics ? 4 * glyph : 4 * m_hMetrics + 2 * (glyph - m_hMetrics);
        const int bytes = glyph < m_hMetrics ? 4 : 2;
        for (int i = 0; i < bytes && at + i < hmtx.size(); ++i)
            hmtx[at + i] = '\0';
    }
    QByteArray head = Table("head");
    Put32(head, 8, 0);     // checkSumAdjustment, set below
    Put16(head, 50, 1);    // long loca offsets

    std::map<quint32, QByteArray> tables;
    tables[Tag("head")] = head;
    tables[Tag("hhea")] = Table("hhea");
    tables[Tag("maxp")] = Table("maxp");
    tables[Tag("hmtx")] = hmtx;
    tables[Tag("loca")] = loca;
    tables[Tag("glyf")] = glyf;
    for (const char *tag : {"cvt ", "fpgm", "prep"}) {
        const QByteArray table = Table(tag);
        if (!table.isEmpty())
            tables[Tag(tag)] = table;
    }

    const int count = int(tables.size());
    int power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    Append32(out, 0x00010000u);
    Append16(out, count);
    Append16(out, power * 16);
    Append16(out, log2);
    Append16(out, count * 16 - power * 16);
    quint32 offset = quint32(12 + 16 * count);
    qsizetype headAt = 0;
    for (const auto &[tag, table] : tables) {
        Append32(out, tag);
        Append32(out, CheckSum(table));
        Append32(out, offset);
        Append32(out, quint32(table.size()));
        if (tag == Tag("head"))
            headAt = offset;
        offset += quint32((table.size() + 3) & ~qsizetype(3));
    }
    for (const auto &[tag, table] : tables) {
        out.append(table);
        while (out.size() % 4)
            out.append('\0');
    }
    Put32(out, headAt + 8, 0xB1B0AFBAu - CheckSum(out));
    return out;
}
