#pragma once
// The main window until the main frame with its views lands: menus for exit, language and
// About, and the status bar with the link icon and the progress bar.
#include <QMainWindow>

#include <functional>

class QMenu;

namespace orv {

class CLanguageSupport;
class CStatusProgress;
class CStatusStatic;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // language may be null (no Language submenu).
    explicit MainWindow(CLanguageSupport* language, QWidget* parent = nullptr);

    CStatusStatic* LinkIcon() const { return m_pLinkIcon; }
    CStatusProgress* Progress() const { return m_pProgress; }

    // Runs when the window closes, before it goes (the shut-down sequence).
    void SetCloseHandler(std::function<void()> handler) { m_onClose = std::move(handler); }
    void SetAboutHandler(std::function<void()> handler) { m_onAbout = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CLanguageSupport* m_pLanguage;
    CStatusStatic* m_pLinkIcon = nullptr;
    CStatusProgress* m_pProgress = nullptr;
    QMenu* m_pLanguageMenu = nullptr;
    std::function<void()> m_onClose;
    std::function<void()> m_onAbout;
};

} // namespace orv
