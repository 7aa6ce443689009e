#pragma once
// Qt implementations of the platform interfaces, installed once by the application at start.
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/uidispatch.h"

#include <QObject>
#include <QSettings>

#include <deque>
#include <functional>
#include <mutex>

class QWidget;

namespace orv {

// Posts functions to the thread that created it (the UI thread) through its event queue.
// A call posted to a dispatcher that is gone is dropped, never run. The functions travel in a
// queue of our own under a std::mutex, and Qt's event only says that there are some: so the
// hand-over is one the thread checker sees (Qt's own locks are invisible to it).
class QtUiDispatcher : public QObject, public UiDispatcher {
    Q_OBJECT
public:
    QtUiDispatcher();
    void Post(std::function<void()> fn) override;
    bool IsUiThread() const override;

private slots:
    void RunPosted();

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_posted;
};

// QMessageBox and QFileDialog. Called off the UI thread, the box is posted to the UI thread and
// the call returns at once (Ok, or the negative answer of a question), so a worker never blocks
// on the GUI; a worker that needs a decision gets it before it starts.
class QtPrompts : public Prompts {
public:
    // parent may change (the main window once it exists).
    void SetParentWidget(QWidget* parent) { m_parent = parent; }
    MsgResult Message(const std::string& text, MsgIcon icon, MsgButtons buttons,
                      const std::string& caption) override;
    void Notice(const std::string& text, MsgIcon icon, const std::string& answer,
                const std::string& caption) override;
    bool ChooseOpenFile(const std::string& title, const std::string& filter,
                        const std::string& initialPath, std::string* path) override;
    bool ChooseSaveFile(const std::string& title, const std::string& filter,
                        const std::string& initialPath, std::string* path) override;

private:
    // answer: the OK button's caption, empty for the desktop's own.
    MsgResult ShowNow(const std::string& text, MsgIcon icon, MsgButtons buttons,
                      const std::string& caption, const std::string& answer = {});
    QWidget* m_parent = nullptr;
};

// The per-user profile under "Orvanta 2.0" with QSettings (an INI file in the user's config).
class QtProfile : public Profile {
public:
    QtProfile();
    int GetInt(const std::string& section, const std::string& name, int defaultValue) override;
    void SetInt(const std::string& section, const std::string& name, int value) override;
    std::string GetString(const std::string& section, const std::string& name,
                          const std::string& defaultValue) override;
    void SetString(const std::string& section, const std::string& name,
                   const std::string& value) override;

private:
    QSettings m_settings;
};

} // namespace orv
