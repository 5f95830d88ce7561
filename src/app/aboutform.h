#pragma once

#include <QDialog>

class Dialogs;
class LinkLabel;

/// The maker's home page, opened by "Visit Website" and the about box's link.
inline constexpr const char *kMakerHomePage = "https://tessaly.example.org/";
/// The sibling product's page on the maker's site.
inline constexpr const char *kSiblingProductPath = "/products/vantrelsuite.html";

/// The about box: logo, one line of description and a link to the maker's
/// home page. Created afresh for every showing and destroyed when it closes.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    TfrmAbout(Dialogs &dialogs, QWidget *parent);
    ~TfrmAbout() override;

private:
    void lblSiteClick();

    Dialogs &m_dialogs;
};
