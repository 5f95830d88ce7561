#pragma once

#include <QString>

class QAction;
class QMenu;
class QWidget;
class TfrmBarcode;

/// The scan check line's hint when it has no table to show.
QString ScanCheckHint();

/// Builds the main window's widget tree, in the window's creation order:
/// the actions, the menus and the tool bar, the panels of the first screen,
/// the content pages' tabs and the status bar, each control connected to its
/// handler on the window, which keeps them (by their stated names). Used once,
/// from the window's constructor; the controls belong to the window.
class WindowBuilder {
public:
    explicit WindowBuilder(TfrmBarcode &form) : self(&form) {}
    void Build();

private:
    void CreateActions();
    void CreateMenus();
    QMenu *CreateInsertMenu();
    void CreateToolBar();
    QWidget *CreateBarcodePanel();
    QWidget *CreateZoomColumn();
    QWidget *CreatePreviewPanel();
    QWidget *CreateInputArea();
    void CreateStatusBar();
    QAction *MakeAction(const char *name, const QString &caption, const QString &hint,
                        const char *icon = nullptr, const char *themeIcon = nullptr);

    TfrmBarcode *const self; ///< the window being built; lambdas capture it, never the builder
};
