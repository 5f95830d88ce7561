#pragma once

#include "app/barcodeform.h"
#include "app/inputedit.h"
#include "app/optionspage.h"
#include "app/statuspanel.h"
#include "scripteddialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <memory>

/// The real main window with scripted dialogs, and ways to reach its controls
/// by name the way a user would.
struct WindowFixture {
    ScriptedDialogs dialogs;
    std::unique_ptr<TfrmBarcode> form;

    WindowFixture()
    {
        form = std::make_unique<TfrmBarcode>(dialogs);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    template <typename T = QWidget> T *find(const char *name) const
    {
        T *w = form->findChild<T *>(QString::fromLatin1(name));
        if (!w) {
            // The option pages make their controls when first opened; a test
            // reaching for one opens them all.
            for (QWidget *child : form->findChildren<QWidget *>())
                if (auto *page = dynamic_cast<OptionsPage *>(child))
                    page->EnsureBuilt();
            w = form->findChild<T *>(QString::fromLatin1(name));
        }
        if (!w)
            qFatal("no control named %s", name);
        return w;
    }
    QAction *action(const char *name) const { return find<QAction>(name); }
    QPlainTextEdit *memo() const { return find<QPlainTextEdit>("eInputData"); }
    QString panel(int index) const
    {
        if (index == 0)
            return find<StatusPanel>("statusPanel0")->text();
        return find<QLabel>(QStringLiteral("statusPanel%1").arg(index).toLatin1().constData())->text();
    }

    /// The readout below the preview, its no-break spaces (which keep each
    /// phrase on one line) read as spaces.
    QString readout() const
    {
        return find<QLabel>("lblReadout")->text().replace(QChar(QChar::Nbsp), u' ');
    }

    /// Types ASCII text key by key into the memo.
    void type(const QString &text) const { QTest::keyClicks(memo(), text); }
    /// Pastes `text` into the memo at the caret, as a user's Ctrl+V does.
    void paste(const QString &text) const
    {
        QApplication::clipboard()->setText(text);
        memo()->setFocus();
        QTest::keyClick(memo(), Qt::Key_V, Qt::ControlModifier);
    }
    /// Enters `text` the way a user would: typed when it is one plain line of
    /// ASCII, otherwise line by line with Return between pasted pieces.
    void enter(const QString &text) const
    {
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(memo(), Qt::Key_Return);
            bool ascii = true;
            for (QChar c : lines[i])
                ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
            if (ascii)
                type(lines[i]);
            else
                paste(lines[i]);
        }
    }
    void selectSymbology(const QString &name) const
    {
        auto *combo = find<QComboBox>("cbSymbology");
        const int index = combo->findText(name);
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    /// Picks the item of the combo box `combo` whose text is `text`, as a user's click does.
    void choose(const char *combo, const QString &text) const
    {
        auto *box = find<QComboBox>(combo);
        const int index = box->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    void chooseBorderFromCombo(int index) const
    {
        auto *combo = find<QComboBox>("cbBorderType");
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
};
