/*
 * Builds the top-level window with its menus and a status bar carrying a link icon and a progress
 * bar. Menu commands go to the language support or to handlers the owner sets later, and closing
 * runs the owner's handler first.
 */
#include "shell/mainwindow.h"

#include "shell/languagesupport.h"
#include "shell/statusprogress.h"
#include "shell/statusstatic.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QStatusBar>

namespace orv {

MainWindow::MainWindow(CLanguageSupport* language, QWidget* parent)
    : QMainWindow(parent), m_pLanguage(language) {
    setWindowTitle("Orvanta 2.0");
    setCentralWidget(new QWidget(this));

    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* exit = file->addAction(tr("E&xit"), this, &QWidget::close);
    exit->setStatusTip(tr("Quit the application"));
    QMenu* tools = menuBar()->addMenu(tr("&Tools"));
    // Without language support the submenu is left out and m_pLanguageMenu stays null.
    if (m_pLanguage) {
        m_pLanguageMenu = tools->addMenu(tr("Language"));
        m_pLanguageMenu->menuAction()->setStatusTip(
            tr("Choose the language of the menus and dialogs"));
        // The list is rebuilt from the files found each time the submenu opens.
        connect(m_pLanguageMenu, &QMenu::aboutToShow, this, [this] {
            m_pLanguage->CreateLanguageMenu(m_pLanguageMenu, kFirstLanguageCommand);
        });
        connect(m_pLanguageMenu, &QMenu::triggered, this, [this](QAction* action) {
            m_pLanguage->OnSwitchLanguage(action->data().toInt(), 0);
        });
    }
    QMenu* help = menuBar()->addMenu(tr("Help"));
    QAction* about = help->addAction(tr("About Orvanta 2.0"), this, [this] {
        // Looked up at the click, so the handler may be set after construction; with none set
        // nothing happens.
        if (m_onAbout)
            m_onAbout();
    });
    about->setStatusTip(tr("Display program information and version"));

    statusBar()->showMessage(tr("Ready"));
    m_pLinkIcon = new CStatusStatic(statusBar());
    m_pLinkIcon->Create(statusBar(), kLinkIconPaneId);
    m_pProgress = new CStatusProgress(statusBar());
    m_pProgress->Create(statusBar(), kProgressPaneId);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Runs while the window and its children still exist; the close is then accepted whatever the
    // handler did.
    if (m_onClose)
        m_onClose();
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Both panes are placed again after the base class has handled the new size.
    m_pProgress->Reposition();
    m_pLinkIcon->Reposition();
}

} // namespace orv
