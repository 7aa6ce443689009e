/*
 * Turns QtKeychain's asynchronous jobs into blocking reads, writes and deletes of one keyring
 * entry. Read and Write pass a job to RunJob and judge its result with KeyringFailed. The first
 * failure sets m_bNoKeyring, after which this object uses only m_RunOnly and does not ask the
 * keyring again.
 */
#include "shell/keychainpasswordstore.h"

#include "platform/profile.h"
#include "platform/trace.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace orv {

namespace {

// The limit for one job. A keyring that answers later counts as failed.
constexpr int kKeyringWaitMs = 5000;
const QString kService = QString::fromLatin1(kProfileKey);
const QString kKey = QStringLiteral("LanPassword");

struct Outcome {
    bool done = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

// Runs a job to its end (or the wait's), keeping no plain-text copy anywhere but the keyring.
std::shared_ptr<Outcome> RunJob(QKeychain::Job* job) {
    auto outcome = std::make_shared<Outcome>();
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(kKey);
    QEventLoop loop;
    // The job can outlive the wait, so the handler shares ownership of the outcome. With the loop
    // as context object, the connection ends with the loop and a late answer cannot touch it.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [outcome, &loop](QKeychain::Job* j) {
        outcome->done = true;
        outcome->error = j->error();
        // Only a read job carries text; for a write or delete the cast gives null.
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j))
            outcome->text = read->textData();
        loop.quit();
    });
    QTimer::singleShot(kKeyringWaitMs, &loop, &QEventLoop::quit);
    // If the job finishes inside start, its quit comes before the loop runs and has no effect; the
    // check of done then skips the wait.
    job->start();
    // The wait may come from a button's handler (the LAN password as it is set): clicks, keys
    // and a close of the window wait until the keyring has answered.
    if (!outcome->done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

// A missing entry is a valid answer from a working keyring, not a failure.
bool KeyringFailed(const Outcome& o) {
    return !o.done || (o.error != QKeychain::NoError && o.error != QKeychain::EntryNotFound);
}

} // namespace

std::optional<std::string> KeychainPasswordStore::Read() {
    if (m_bNoKeyring)
        return m_RunOnly.Read();
    auto outcome = RunJob(new QKeychain::ReadPasswordJob(kService));
    if (KeyringFailed(*outcome)) {
        ORV_TRACE("No keyring: the LAN password is kept for this run only\r\n");
        m_bNoKeyring = true;
        return m_RunOnly.Read();
    }
    m_bKnownEmpty = outcome->error == QKeychain::EntryNotFound || outcome->text.isEmpty();
    if (m_bKnownEmpty)
        return std::nullopt;
    return outcome->text.toStdString();
}

// True means the keyring now holds this state; false means the password is in m_RunOnly only.
bool KeychainPasswordStore::Write(const std::string& password) {
    if (m_bNoKeyring) {
        m_RunOnly.Write(password);
        return false;
    }
    if (password.empty() && m_bKnownEmpty)
        return true;
    std::shared_ptr<Outcome> outcome;
    // An empty password removes the entry instead of storing an empty text.
    if (password.empty()) {
        outcome = RunJob(new QKeychain::DeletePasswordJob(kService));
    } else {
        auto* job = new QKeychain::WritePasswordJob(kService);
        job->setTextData(QString::fromStdString(password));
        outcome = RunJob(job);
    }
    if (KeyringFailed(*outcome)) {
        ORV_TRACE("No keyring: the LAN password is kept for this run only\r\n");
        m_bNoKeyring = true;
        m_RunOnly.Write(password);
        return false;
    }
    m_bKnownEmpty = password.empty();
    return true;
}

} // namespace orv
