/*
 * Implements the dispatcher, the prompts and the profile with Qt. Post fills a locked queue and
 * RunPosted empties it on the dispatcher's own thread. Message and Notice ask the installed
 * dispatcher where they are: on the UI thread, or with no dispatcher, ShowNow runs the box and
 * blocks, while from a worker the box goes through Post. The file choosers go straight to
 * RunFileDialog, and each profile write is synced at once.
 */
#include "platform/qt/qtplatform.h"

#include "platform/qt/filedialog.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>

namespace orv {

QtUiDispatcher::QtUiDispatcher() = default;

void QtUiDispatcher::Post(std::function<void()> fn) {
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        // The test and the push share one lock, so of three calls posted before RunPosted takes
        // the queue, just the first finds it empty and wakes the thread.
        wake = m_posted.empty();
        m_posted.push_back(std::move(fn));
    }
    // One event for the calls queued until it runs; it carries none of our data.
    if (wake)
        QMetaObject::invokeMethod(this, "RunPosted", Qt::QueuedConnection);
}

void QtUiDispatcher::RunPosted() {
    // Calls posted while these run come with an event of their own, after the ones waiting.
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(m_mutex);
        // Taking the whole queue leaves it empty, so the next Post wakes again. The calls then run
        // with the mutex free: one that calls Post would otherwise lock it twice on the same
        // thread.
        batch.swap(m_posted);
    }
    for (std::function<void()>& fn : batch)
        fn();
}

bool QtUiDispatcher::IsUiThread() const {
    // thread() is the thread this QObject belongs to, the one that created it unless it is moved.
    return QThread::currentThread() == thread();
}

namespace {

QMessageBox::Icon ToQtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Stop:
        return QMessageBox::Critical;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

// Blocks in the box's own event loop, so posted calls and other events can run before it returns.
// The answer text is used for the Ok set alone; the other sets ignore it.
MsgResult QtPrompts::ShowNow(const std::string& text, MsgIcon icon, MsgButtons buttons,
                             const std::string& caption, const std::string& answer) {
    QMessageBox box(ToQtIcon(icon), QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::NoButton, m_parent);
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        if (!answer.empty())
            box.button(QMessageBox::Ok)->setText(QString::fromStdString(answer));
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MsgButtons::SaveDontSaveCancel:
        // The desktop's words for the three answers, in the program's language, each with its
        // letter: the box takes it with or without Alt.
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box.button(QMessageBox::Save)
            ->setText(QCoreApplication::translate("orv::QtPrompts", "&Save"));
        box.button(QMessageBox::Discard)
            ->setText(QCoreApplication::translate("orv::QtPrompts", "Do&n't Save"));
        box.button(QMessageBox::Cancel)
            ->setText(QCoreApplication::translate("orv::QtPrompts", "&Cancel"));
        // Enter answers Save, while Esc or closing the box answers Cancel, so dismissing the
        // question never discards anything.
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MsgResult::Ok;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    case QMessageBox::Save:
        return MsgResult::Save;
    case QMessageBox::Discard:
        return MsgResult::DontSave;
    // The Cancel button lands here, and any code without a case above counts as Cancel too.
    default:
        return MsgResult::Cancel;
    }
}

MsgResult QtPrompts::Message(const std::string& text, MsgIcon icon, MsgButtons buttons,
                             const std::string& caption) {
    UiDispatcher* d = GetUiDispatcher();
    if (!d || d->IsUiThread())
        return ShowNow(text, icon, buttons, caption);
    // A worker never waits for the GUI (it could be waiting while the UI thread joins it): the
    // box is shown later and a question is answered with its negative choice at once.
    d->Post([this, text, icon, caption] { ShowNow(text, icon, MsgButtons::Ok, caption); });
    // The box posted above has just an OK button, because the caller gets its answer here before
    // the user sees anything. A worker asking YesNo therefore reads No, whatever the user would
    // have chosen.
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::SaveDontSaveCancel:
        return MsgResult::Cancel;
    case MsgButtons::YesNo:
        return MsgResult::No;
    }
    return MsgResult::Cancel;
}

void QtPrompts::Notice(const std::string& text, MsgIcon icon, const std::string& answer,
                       const std::string& caption) {
    UiDispatcher* d = GetUiDispatcher();
    if (!d || d->IsUiThread()) {
        ShowNow(text, icon, MsgButtons::Ok, caption, answer);
        return;
    }
    // The strings are captured by value, since the caller's may be gone when the box is shown.
    // This object is captured by pointer and must still exist then.
    d->Post([this, text, icon, caption, answer] {
        ShowNow(text, icon, MsgButtons::Ok, caption, answer);
    });
}

// Does not go through the dispatcher as Message does: call it on the UI thread. It blocks until
// the dialog closes, and on false leaves path untouched.
bool QtPrompts::ChooseOpenFile(const std::string& title, const std::string& filter,
                               const std::string& initialPath, std::string* path) {
    QString chosen;
    if (!RunFileDialog(m_parent, false, QString::fromStdString(title),
                       QString::fromStdString(filter), QString::fromStdString(initialPath),
                       &chosen))
        return false;
    *path = chosen.toStdString();
    return true;
}

bool QtPrompts::ChooseSaveFile(const std::string& title, const std::string& filter,
                               const std::string& initialPath, std::string* path) {
    QString chosen;
    if (!RunFileDialog(m_parent, true, QString::fromStdString(title),
                       QString::fromStdString(filter), QString::fromStdString(initialPath),
                       &chosen))
        return false;
    *path = chosen.toStdString();
    return true;
}

QtProfile::QtProfile()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, "Orvanta", kProfileKey) {}

namespace {
// QSettings takes the slash as its group separator: "SerialPorts" and "COM3" give
// "SerialPorts/COM3", COM3 in the group SerialPorts. Without a section the name stands alone.
QString Key(const std::string& section, const std::string& name) {
    return QString::fromStdString(section.empty() ? name : section + "/" + name);
}
} // namespace

int QtProfile::GetInt(const std::string& section, const std::string& name, int defaultValue) {
    bool ok = false;
    int v = m_settings.value(Key(section, name), defaultValue).toInt(&ok);
    // A missing entry already yields the default from value(); this covers one that is there but
    // is no number, such as "abc".
    return ok ? v : defaultValue;
}

void QtProfile::SetInt(const std::string& section, const std::string& name, int value) {
    m_settings.setValue(Key(section, name), value);
    // Written out now, so the setting does not depend on an orderly exit.
    m_settings.sync();
}

std::string QtProfile::GetString(const std::string& section, const std::string& name,
                                 const std::string& defaultValue) {
    // The default stands in for a missing entry only: one stored as an empty string comes back
    // empty.
    return m_settings.value(Key(section, name), QString::fromStdString(defaultValue))
        .toString()
        .toStdString();
}

void QtProfile::SetString(const std::string& section, const std::string& name,
                          const std::string& value) {
    m_settings.setValue(Key(section, name), QString::fromStdString(value));
    m_settings.sync();
}

} // namespace orv
