/*
 * Builds a fixed-size modal about box in its constructor: logo, description, link and Ok button,
 * each a child widget that Qt deletes with the dialog. The link's click comes back to the form,
 * which passes the address to the Dialogs object it was given; Ok closes the box through accept().
 */
#include "aboutform.h"

#include "dialogs.h"
#include "icons.h"
#include "linklabel.h"

#include <QBitmap>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

TfrmAbout::TfrmAbout(Dialogs &dialogs, QWidget *parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    // No layout is used, so this size and the geometries below must change together: the text ends
    // at 88 + 267 = 355, leaving the logo's 8-pixel margin.
    setFixedSize(363, 153);
    setModal(true);

    auto *imgAbout = new QLabel(this);
    imgAbout->setObjectName(QStringLiteral("imgAbout"));
    imgAbout->setGeometry(8, 8, 64, 64);
    // The logo is drawn with white as its transparent colour.
    InitProgramResources();
    QPixmap logo(QStringLiteral(":/icons/logo64.png"));
    // Only exact white is masked, so near-white parts of the logo stay opaque.
    if (!logo.isNull())
        logo.setMask(logo.createMaskFromColor(Qt::white));
    imgAbout->setPixmap(logo);

    auto *stText = new QLabel(this);
    stText->setObjectName(QStringLiteral("stText"));
    stText->setGeometry(88, 8, 267, 39);
    stText->setWordWrap(true);
    stText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    stText->setText(QStringLiteral("Tessaly is a free tool for generation QR and microQR barcodes."));

    // The label shows just the host, while a click opens the whole address.
    const QUrl site(QString::fromLatin1(kMakerHomePage));
    auto *lblSite = new LinkLabel(site.host(), this);
    lblSite->setObjectName(QStringLiteral("lblSite"));
    lblSite->move(8, 94);
    lblSite->adjustSize();
    QPalette blue = lblSite->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lblSite->setPalette(blue);
    connect(lblSite, &LinkLabel::clicked, this, &TfrmAbout::lblSiteClick);

    auto *btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(142, 113, 75, 25);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::lblSiteClick()
{
    m_dialogs.OpenUrl(QUrl(QString::fromLatin1(kMakerHomePage)));
}
