// The error budget's codeword placement against zint's own symbols: every
// block read back from the matrix is a Reed-Solomon codeword (so placement,
// mask, interleaving and block table agree with the encoder), and codewords
// spoilt in one block are counted there only and decide, as counted, whether
// an independent decoder still reads the symbol.
#include "generation/symbolgenerator.h"
#include "generation/symbolinfo.h"
#include "generation/errorbudget.h"

#include "decode.h"

#include <QRandomGenerator>
#include <QTest>
#include <zint.h>

namespace {

// ------------------------------------------------ GF(256), 18004's field

struct Field {
    std::uint8_t Exp[512];
    int Log[256];
    Field()
    {
        int x = 1;
        for (int i = 0; i < 255; ++i) {
            Exp[i] = std::uint8_t(x);
            Log[x] = i;
            x <<= 1;
            if (x & 0x100)
                x ^= 0x11D;
        }
        for (int i = 255; i < 512; ++i)
            Exp[i] = Exp[i - 255];
    }
    std::uint8_t Mul(std::uint8_t a, std::uint8_t b) const
    {
        return a && b ? Exp[Log[a] + Log[b]] : 0;
    }
};

/// True when `block` (data then error correction, highest power first) is a
/// codeword of the generator with roots alpha^0 .. alpha^(ecc - 1).
bool SyndromesVanish(const std::vector<std::uint8_t> &block, int ecc)
{
    static const Field field;
    for (int i = 0; i < ecc; ++i) {
        std::uint8_t syndrome = 0;
        for (const std::uint8_t c : block)
            syndrome = std::uint8_t(field.Mul(syndrome, field.Exp[i]) ^ c);
        if (syndrome)
            return false;
    }
    return true;
}

ZintSymbolPtr Encode(Symbology symbology, int version, ErrorCorrection level, const QString &text)
{
    GenerationSettings settings;
    settings.Symbology = symbology;
    settings.Version = version;
    settings.ErrorCorrection = level;
    ZintSymbolPtr symbol = NullSymbol();
    QImage raster;
    QString message;
    if (!GenerateSymbol(symbol, settings, text, raster, message))
        return NullSymbol();
    return symbol;
}

/// `matrix` drawn 4 pixels a module, black on white, with a 4-module margin.
QImage Draw(const ModuleMatrix &matrix)
{
    constexpr int kPixels = 4;
    constexpr int kMargin = 4;
    const int side = (matrix.Size + 2 * kMargin) * kPixels;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < side; ++y) {
        uchar *line = image.scanLine(y);
        const int row = y / kPixels - kMargin;
        for (int x = 0; x < side; ++x) {
            const int column = x / kPixels - kMargin;
            if (row >= 0 && column >= 0 && row < matrix.Size && column < matrix.Size && matrix.At(row, column))
                line[x] = 0;
        }
    }
    return image;
}

/// Inverts every module of the codewords `codewords` (sequence indices).
void Spoil(ModuleMatrix &matrix, const SymbolLayout &layout, const std::vector<int> &codewords)
{
    for (int row = 0; row < layout.Size; ++row)
        for (int column = 0; column < layout.Size; ++column)
            if (std::find(codewords.begin(), codewords.end(), layout.CodewordAt(row, column)) != codewords.end())
                matrix.Dark[size_t(row * layout.Size + column)] ^= 1;
}

/// The sequence indices of the first `count` codewords of block `block`.
std::vector<int> CodewordsOfBlock(const SymbolLayout &layout, int block, int count)
{
    std::vector<int> found;
    for (int i = 0; i < int(layout.BlockOf.size()) && int(found.size()) < count; ++i)
        if (layout.BlockOf[size_t(i)] == block)
            found.push_back(i);
    return found;
}

const QString kText = QStringLiteral("Tessaly 0123456789 error budget");

} // namespace

Q_DECLARE_METATYPE(Symbology)
Q_DECLARE_METATYPE(ErrorCorrection)

class TestErrorBudget : public QObject {
    Q_OBJECT

private slots:
    void blocksAreCodewords_data();
    void blocksAreCodewords();
    void spoiltCodewordsCountInTheirBlock_data();
    void spoiltCodewordsCountInTheirBlock();
    void smallSymbolsKeepMisdecodeProtection();
    void refusesWhatDoesNotExist();
    void levelsInOnePassAsOneByOne();
};

void TestErrorBudget::blocksAreCodewords_data()
{
    QTest::addColumn<Symbology>("symbology");
    QTest::addColumn<int>("version");
    QTest::addColumn<ErrorCorrection>("level");
    const ErrorCorrection levels[] = {ErrorCorrection::L, ErrorCorrection::M, ErrorCorrection::Q, ErrorCorrection::H};
    for (int version = 1; version <= 40; ++version)
        for (const ErrorCorrection level : levels)
            QTest::addRow("QR %d-%c", version, "LMQH"[int(level) - 1]) << Symbology::QrCode << version << level;
    const struct {
        int Version;
        ErrorCorrection Level;
    } micro[] = {{1, ErrorCorrection::L}, {2, ErrorCorrection::L}, {2, ErrorCorrection::M}, {3, ErrorCorrection::L},
                 {3, ErrorCorrection::M}, {4, ErrorCorrection::L}, {4, ErrorCorrection::M}, {4, ErrorCorrection::Q}};
    for (const auto &m : micro)
        QTest::addRow("M%d-%c", m.Version, "LMQH"[int(m.Level) - 1]) << Symbology::MicroQr << m.Version << m.Level;
}

void TestErrorBudget::blocksAreCodewords()
{
    QFETCH(Symbology, symbology);
    QFETCH(int, version);
    QFETCH(ErrorCorrection, level);
    // Digits fit every size, M1 included.
    const ZintSymbolPtr symbol = Encode(symbology, version, level, QStringLiteral("12345"));
    QVERIFY(symbol);
    const std::optional<SymbolLayout> layout = LayoutOf(*symbol);
    QVERIFY(layout);
    QCOMPARE(layout->Version, version);
    QCOMPARE(layout->Level, level);
    const ModuleMatrix matrix = MatrixOf(*symbol);
    QCOMPARE(matrix.Size, layout->Size);

    int total = 0;
    const std::vector<std::vector<std::uint8_t>> blocks = BlockCodewords(*layout, matrix);
    for (size_t b = 0; b < blocks.size(); ++b) {
        QVERIFY2(SyndromesVanish(blocks[b], layout->Blocks[b].EccCodewords), qPrintable(QString::number(b)));
        total += int(blocks[b].size());
    }
    QCOMPARE(total, int(layout->BlockOf.size()));
    // The function patterns where the layout puts them: the finder's centre
    // and ring, the separator light, the timing pattern alternating.
    QVERIFY(matrix.At(3, 3) && matrix.At(0, 0) && !matrix.At(1, 1));
    QCOMPARE(layout->RoleAt(3, 3), ModuleRole::Finder);
    QVERIFY(!matrix.At(7, 7));
    QCOMPARE(layout->RoleAt(7, 7), ModuleRole::Separator);
    const int timing = symbology == Symbology::QrCode ? 6 : 0;
    for (int i = 8; i < layout->Size - (symbology == Symbology::QrCode ? 8 : 0); ++i) {
        // Alignment patterns sit on the timing line, in step with it.
        const ModuleRole role = layout->RoleAt(timing, i);
        QVERIFY(role == ModuleRole::Timing || role == ModuleRole::Alignment);
        QCOMPARE(matrix.At(timing, i), i % 2 == 0);
    }
}

void TestErrorBudget::spoiltCodewordsCountInTheirBlock_data()
{
    QTest::addColumn<Symbology>("symbology");
    QTest::addColumn<int>("version");
    QTest::addColumn<ErrorCorrection>("level");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("spoilt");
    QTest::addColumn<bool>("reads"); ///< as the budget says: within the block's capacity
    // 5-Q: 4 blocks of 18 correction codewords, 9 errors each.
    QTest::newRow("5-Q block 2, 1 codeword") << Symbology::QrCode << 5 << ErrorCorrection::Q << 2 << 1 << true;
    QTest::newRow("5-Q block 2, 9 codewords") << Symbology::QrCode << 5 << ErrorCorrection::Q << 2 << 9 << true;
    QTest::newRow("5-Q block 2, 10 codewords") << Symbology::QrCode << 5 << ErrorCorrection::Q << 2 << 10 << false;
    // 10-H: 6 short and 2 long blocks of 28, 14 errors each; the last is long.
    QTest::newRow("10-H last block, 14") << Symbology::QrCode << 10 << ErrorCorrection::H << 7 << 14 << true;
    QTest::newRow("10-H last block, 15") << Symbology::QrCode << 10 << ErrorCorrection::H << 7 << 15 << false;
    // 1-M: 10 codewords of which p = 2 only detect: 4 errors, not 5.
    QTest::newRow("1-M, 4 codewords") << Symbology::QrCode << 1 << ErrorCorrection::M << 0 << 4 << true;
    QTest::newRow("M4-M, 5 codewords") << Symbology::MicroQr << 4 << ErrorCorrection::M << 0 << 5 << true;
    QTest::newRow("M4-M, 6 codewords") << Symbology::MicroQr << 4 << ErrorCorrection::M << 0 << 6 << false;
}

void TestErrorBudget::spoiltCodewordsCountInTheirBlock()
{
    QFETCH(Symbology, symbology);
    QFETCH(int, version);
    QFETCH(ErrorCorrection, level);
    QFETCH(int, block);
    QFETCH(int, spoilt);
    QFETCH(bool, reads);
    const QString text = symbology == Symbology::MicroQr ? QStringLiteral("TESSALY") : kText.left(version == 1 ? 10 : 31);
    const ZintSymbolPtr symbol = Encode(symbology, version, level, text);
    QVERIFY(symbol);
    const std::optional<SymbolLayout> layout = LayoutOf(*symbol);
    QVERIFY(layout);
    const ModuleMatrix ideal = MatrixOf(*symbol);
    ModuleMatrix spoiled = ideal;
    Spoil(spoiled, *layout, CodewordsOfBlock(*layout, block, spoilt));

    const ErrorBudget budget = CountErrors(*layout, [&](int row, int column) {
        return spoiled.At(row, column) != ideal.At(row, column);
    });
    QCOMPARE(budget.WrongCodewords, spoilt);
    for (int b = 0; b < int(budget.Blocks.size()); ++b)
        QCOMPARE(budget.Blocks[size_t(b)].Errors, b == block ? spoilt : 0);
    QCOMPARE(budget.Weakest, block);
    const double capacity = layout->Blocks[size_t(block)].Capacity();
    QCOMPARE(budget.Unused, std::max(0.0, 1.0 - spoilt / capacity));
    QCOMPARE(budget.Correctable, reads);

    // An independent decoder agrees: it reads the text within the budget and
    // not beyond (a misread would be other text).
    const Decoded decoded = DecodeSymbol(Draw(spoiled));
    QCOMPARE(decoded.Valid && decoded.Text == text, reads);
}

void TestErrorBudget::smallSymbolsKeepMisdecodeProtection()
{
    struct Case {
        Symbology S;
        int Version;
        ErrorCorrection Level;
        double Capacity;
    };
    const Case cases[] = {
        {Symbology::QrCode, 1, ErrorCorrection::L, 2},  {Symbology::QrCode, 1, ErrorCorrection::H, 8},
        {Symbology::QrCode, 2, ErrorCorrection::L, 4},  {Symbology::QrCode, 3, ErrorCorrection::L, 7},
        {Symbology::QrCode, 3, ErrorCorrection::M, 13}, {Symbology::QrCode, 40, ErrorCorrection::H, 15},
        {Symbology::MicroQr, 1, ErrorCorrection::L, 0}, {Symbology::MicroQr, 2, ErrorCorrection::L, 1},
        {Symbology::MicroQr, 3, ErrorCorrection::M, 4}, {Symbology::MicroQr, 4, ErrorCorrection::Q, 7},
    };
    for (const Case &c : cases) {
        const std::optional<SymbolLayout> layout = LayoutOf(c.S, c.Version, c.Level, 0);
        QVERIFY(layout);
        QCOMPARE(layout->Blocks.front().Capacity(), c.Capacity);
    }
    // M1 only detects: one wrong codeword leaves nothing.
    const std::optional<SymbolLayout> m1 = LayoutOf(Symbology::MicroQr, 1, ErrorCorrection::L, 0);
    const ErrorBudget budget = CountErrors(*m1, [&](int row, int column) { return m1->CodewordAt(row, column) == 0; });
    QCOMPARE(budget.Unused, 0.0);
    QVERIFY(!budget.Correctable);
    QCOMPARE(CountErrors(*m1, [](int, int) { return false; }).Unused, 1.0);
}

void TestErrorBudget::refusesWhatDoesNotExist()
{
    QVERIFY(!LayoutOf(Symbology::QrCode, 41, ErrorCorrection::L, 0));
    QVERIFY(!LayoutOf(Symbology::QrCode, 1, ErrorCorrection::Auto, 0));
    QVERIFY(!LayoutOf(Symbology::QrCode, 1, ErrorCorrection::L, 8));
    QVERIFY(!LayoutOf(Symbology::MicroQr, 1, ErrorCorrection::M, 0));
    QVERIFY(!LayoutOf(Symbology::MicroQr, 3, ErrorCorrection::Q, 0));
    QVERIFY(!LayoutOf(Symbology::MicroQr, 4, ErrorCorrection::H, 0));
    QVERIFY(!LayoutOf(Symbology::MicroQr, 2, ErrorCorrection::L, 4));
}

void TestErrorBudget::levelsInOnePassAsOneByOne()
{
    // Module levels 0 to 5 at random, thinly spread (a few codewords per
    // block) and thickly (many blocks beyond repair): each level's budget
    // as CountErrors gives it for the mask of modules at or below it.
    const std::optional<SymbolLayout> layouts[] = {
        LayoutOf(Symbology::QrCode, 12, ErrorCorrection::Q, 5),
        LayoutOf(Symbology::QrCode, 1, ErrorCorrection::L, 0),
        LayoutOf(Symbology::MicroQr, 1, ErrorCorrection::L, 2),
    };
    QRandomGenerator random(19);
    for (const auto &layout : layouts) {
        QVERIFY(layout);
        for (const int spread : {2, 40}) {
            std::vector<std::uint8_t> levels(layout->Codeword.size());
            for (std::uint8_t &level : levels)
                level = std::uint8_t(int(random.bounded(1000)) < spread ? random.bounded(5) : 5);
            const std::vector<ErrorBudget> budgets = CountErrorsAtLevels(*layout, levels, 5);
            QCOMPARE(budgets.size(), size_t(5));
            for (int i = 0; i < 5; ++i) {
                std::vector<std::uint8_t> mask(levels.size());
                for (size_t at = 0; at < levels.size(); ++at)
                    mask[at] = levels[at] <= i ? 1 : 0;
                const ErrorBudget single = CountErrors(*layout, mask);
                const ErrorBudget &once = budgets[size_t(i)];
                QCOMPARE(once.WrongCodewords, single.WrongCodewords);
                QCOMPARE(once.Weakest, single.Weakest);
                QCOMPARE(once.Unused, single.Unused);
                QCOMPARE(once.Correctable, single.Correctable);
                QCOMPARE(once.Blocks.size(), single.Blocks.size());
                for (size_t b = 0; b < once.Blocks.size(); ++b)
                    QCOMPARE(once.Blocks[b].Errors, single.Blocks[b].Errors);
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestErrorBudget)
#include "tst_errorbudget.moc"
