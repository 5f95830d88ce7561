// The template form, driven by objectName the way a user fills it in.
#include "app/templatedialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the template dialog through its child widgets and checks what it gives back: the field
// values, the composed payload, the preview, the error label and the OK button. Row and Find stop
// the run with qFatal on a miss, so callers use their results unchecked. Fill puts values into
// editors whose object names are "tplField_" plus the field's key. Each test builds its own
// dialogs, so no state passes between tests.
const PayloadTemplate &Row(const QString &id)
{
    const PayloadTemplate *row = PayloadTemplateById(id);
    if (!row)
        qFatal("no template %s", qPrintable(id));
    return *row;
}

// Matches on type and name together, so a field that gets another kind of editor stops the run
// just as a missing one does. The search also reaches nested children, which keeps the tests
// independent of the dialog's layout.
template <typename T> T *Find(const QWidget &dialog, const QString &name)
{
    T *widget = dialog.findChild<T *>(name);
    if (!widget)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return widget;
}

QPushButton *OkButton(const QWidget &dialog)
{
    return Find<QDialogButtonBox>(dialog, "tplButtons")->button(QDialogButtonBox::Ok);
}

// Enters every value through its editor: typed into line editors, pasted
// into multi-line ones (keyClicks cannot type emoji), picked or ticked.
void Fill(const QWidget &dialog, const PayloadTemplate &row, const PayloadFields &fields)
{
    // Walks the template's fields, not the given map: a field missing from the map keeps its
    // editor's content, and a key unknown to the template is skipped.
    for (const PayloadField &field : row.Fields) {
        const QString key = QLatin1String(field.Key);
        if (!fields.contains(key))
            continue;
        const QString name = QStringLiteral("tplField_") + key;
        const QString value = fields.value(key);
        switch (field.Kind) {
        case FieldKind::Line: {
            auto *edit = Find<QLineEdit>(dialog, name);
            // keyClicks inserts at the cursor, so old text has to go first or the new value would
            // be added to it.
            edit->clear();
            QTest::keyClicks(edit, value);
            break;
        }
        case FieldKind::MultiLine:
            Find<QPlainTextEdit>(dialog, name)->setPlainText(value);
            break;
        case FieldKind::Choice: {
            auto *combo = Find<QComboBox>(dialog, name);
            // findText gives -1 for a text that is not in the list, which leaves the combo without
            // a selection.
            combo->setCurrentIndex(combo->findText(value));
            break;
        }
        case FieldKind::Flag: {
            auto *box = Find<QCheckBox>(dialog, name);
            // A click toggles, so it is sent only when the state differs; any value but "yes"
            // means unticked. The point near the left edge hits the indicator, as a check box
            // wider than its label ignores clicks beyond it.
            if (box->isChecked() != (value == QLatin1String("yes")))
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
            break;
        }
        }
    }
}

} // namespace

class TestTemplateDialog : public QObject {
    Q_OBJECT

private slots:
    void editorsFollowTheTable_data();
    void editorsFollowTheTable();
    void okOnlyWhileValid();
    void opensFilledFromPayload();
    void returnAcceptsOnlyValidInput();
    void longPayloadKeepsDialogNarrow();
};

// Each row must name every key of its template, empty ones included, because the test compares the
// whole key list.
void TestTemplateDialog::editorsFollowTheTable_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<PayloadFields>("fields");
    // The separators, backslash and quote must come back from the editors unchanged; escaping
    // belongs to the composed text alone.
    QTest::newRow("wifi") << "wifi"
                          << PayloadFields{{"ssid", "Home;Net"}, {"security", "WPA3"}, {"password", "p\\a:s,s\""},
                                           {"hidden", "yes"}};
    QTest::newRow("vcard") << "vcard"
                           << PayloadFields{{"given", "Ann"}, {"family", "Lee, Jr"}, {"org", ""},
                                            {"phones", "+1 555\n+1 556"}, {"emails", "a@example.org"},
                                            {"street", ""}, {"city", "Oslo"}, {"region", ""}, {"postcode", ""},
                                            {"country", ""}, {"url", ""},
                                            {"note", QString::fromUtf8("two\nlines \U0001F600")}};
    QTest::newRow("event") << "event"
                           << PayloadFields{{"summary", "Party"}, {"start", "2026-12-24 18:00"}, {"end", ""},
                                            {"utc", "no"}, {"location", "Hall"}, {"description", ""}};
    QTest::newRow("geo") << "geo" << PayloadFields{{"lat", "-33.8688"}, {"lon", "151.2093"}, {"query", "Opera & Co"}};
}

void TestTemplateDialog::editorsFollowTheTable()
{
    QFETCH(QString, id);
    QFETCH(PayloadFields, fields);
    const PayloadTemplate &row = Row(id);
    TemplateDialog dialog(row);
    Fill(dialog, row, fields);
    // Every key, nothing more, as the editors hold it.
    QCOMPARE(dialog.Fields().keys(), fields.keys());
    for (const QString &key : fields.keys())
        QCOMPARE(dialog.Fields().value(key), fields.value(key));
    // The expected text comes from the same Compose the template offers, so this checks how the
    // dialog passes values on, not the payload syntax.
    const ComposedPayload expected = row.Compose(fields);
    QVERIFY2(expected.Ok(), qPrintable(expected.Error));
    QVERIFY(OkButton(dialog)->isEnabled());
    // The dialog is not shown here, so isVisible() would be false for any label; isHidden() reads
    // the label's own state.
    QVERIFY(Find<QLabel>(dialog, "tplError")->isHidden());
    // The text edit hands back plain \n line breaks, so a payload with \r\n is brought to the same
    // form first.
    QCOMPARE(Find<QPlainTextEdit>(dialog, "tplPreview")->toPlainText(),
             QString(expected.Text).replace("\r\n", "\n"));
}

void TestTemplateDialog::okOnlyWhileValid()
{
    TemplateDialog dialog(Row("geo"));
    auto *error = Find<QLabel>(dialog, "tplError");
    auto *preview = Find<QPlainTextEdit>(dialog, "tplPreview");
    QVERIFY(!OkButton(dialog)->isEnabled()); // empty required fields
    // A latitude of 95 is past the limit of 90 while the longitude is fine, so the message has to
    // name the latitude.
    Fill(dialog, Row("geo"), {{"lat", "95"}, {"lon", "10"}});
    QVERIFY(!OkButton(dialog)->isEnabled());
    QVERIFY(!error->isHidden());
    QVERIFY(error->text().contains("Latitude"));
    QVERIFY(preview->toPlainText().isEmpty());

    // The cursor still stands behind the typed "95", so Backspace leaves "9" and one key press
    // makes the form valid.
    QTest::keyClick(Find<QLineEdit>(dialog, "tplField_lat"), Qt::Key_Backspace);
    QVERIFY(OkButton(dialog)->isEnabled());
    QVERIFY(error->isHidden());
    QCOMPARE(preview->toPlainText(), QStringLiteral("geo:9,10"));

    // Only the longitude is replaced; the latitude stays 9, so the error can come only from
    // -180.5.
    Fill(dialog, Row("geo"), {{"lon", "-180.5"}});
    QVERIFY(!OkButton(dialog)->isEnabled());
    QVERIFY(error->text().contains("Longitude"));
}

// Goes full circle: compose a text, identify it, open the dialog on the result and expect the same
// text back.
void TestTemplateDialog::opensFilledFromPayload()
{
    const PayloadTemplate &row = Row("mecard");
    const ComposedPayload payload = row.Compose({{"name", "Doe; John"}, {"phones", "1\n2"}, {"note", "a:b"}});
    QVERIFY(payload.Ok());
    const auto identified = IdentifyPayload(payload.Text);
    QVERIFY(identified);
    TemplateDialog dialog(*identified->Template, identified->Fields);
    QCOMPARE(Find<QLineEdit>(dialog, "tplField_name")->text(), QStringLiteral("Doe; John"));
    QCOMPARE(Find<QPlainTextEdit>(dialog, "tplField_phones")->toPlainText(), QStringLiteral("1\n2"));
    QCOMPARE(dialog.Fields(), identified->Fields);
    QVERIFY(OkButton(dialog)->isEnabled());
    QCOMPARE(dialog.Payload().Text, payload.Text);

    // A choice outside the list and keys the template lacks do no harm.
    TemplateDialog wifi(Row("wifi"), {{"security", "WPA9"}, {"colour", "red"}, {"hidden", "yes"}});
    // "WPA9" is not in the list, so the combo stands at "WPA" instead of being empty.
    QCOMPARE(Find<QComboBox>(wifi, "tplField_security")->currentText(), QStringLiteral("WPA"));
    QVERIFY(Find<QCheckBox>(wifi, "tplField_hidden")->isChecked());
    // "colour" is dropped, while "password" and "ssid", which were not passed in, still appear
    // because the template has them.
    QCOMPARE(wifi.Fields().keys(), (QStringList{"hidden", "password", "security", "ssid"}));
}

void TestTemplateDialog::returnAcceptsOnlyValidInput()
{
    TemplateDialog dialog(Row("url"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *edit = Find<QLineEdit>(dialog, "tplField_url");
    QTest::keyClicks(edit, "javascript:alert(1)");
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    // Calling accept() directly goes past the disabled button, so the dialog itself has to refuse
    // invalid input.
    dialog.accept();
    QVERIFY(dialog.isVisible());

    edit->clear();
    QTest::keyClicks(edit, "example.org");
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Payload().Text, QStringLiteral("https://example.org"));

    TemplateDialog cancelled(Row("url"), {{"url", "https://example.org"}});
    cancelled.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cancelled));
    Find<QDialogButtonBox>(cancelled, "tplButtons")->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(cancelled.result(), int(QDialog::Rejected));
}

void TestTemplateDialog::longPayloadKeepsDialogNarrow()
{
    // The payload is 3020 characters with no space to break at, so a child that sized itself to
    // the text would push the width hint far beyond 900.
    TemplateDialog dialog(Row("url"), {{"url", "https://example.org/" + QString(3000, u'a')}});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(OkButton(dialog)->isEnabled());
    QVERIFY2(dialog.sizeHint().width() < 900, QByteArray::number(dialog.sizeHint().width()));
}

QTEST_MAIN(TestTemplateDialog)
#include "tst_templatedialog.moc"
