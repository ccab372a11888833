#include "platform/settings/Keyring.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace kb {

namespace {

// How long to wait for the keyring before treating it as absent.
constexpr int keyringTimeoutMs = 5000;

struct State {
    bool available = true;
    QHash<QString, QString> memory;
};

State& state()
{
    static State s;
    return s;
}

QString account(const QString& section, const QString& key)
{
    return section.toLower() + QLatin1Char('/') + key.toLower();
}

QString memoryKey(const QString& app, const QString& section, const QString& key)
{
    return app.toLower() + QLatin1Char('/') + account(section, key);
}

// Runs a keyring job to its end. False when the keyring is absent, failed or
// did not answer in time; `missing` tells a keyring that answered but holds
// no such entry.
bool runJob(QKeychain::Job& job, bool* missing = nullptr)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(keyringTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    if (!finished)
        return false;
    if (job.error() == QKeychain::EntryNotFound) {
        if (missing)
            *missing = true;
        return true;
    }
    return job.error() == QKeychain::NoError;
}

void markUnavailable()
{
    if (state().available)
        qWarning("%s", qUtf8Printable(keyringNotice()));
    state().available = false;
}

} // namespace

bool keyringAvailable()
{
    return state().available;
}

void useMemoryKeyring()
{
    state().available = false;
}

QString keyringNotice()
{
    return QStringLiteral(
        "No keyring is running: passwords are kept only until %1 ends and must be entered again "
        "at the next start.")
        .arg(QCoreApplication::applicationName());
}

QString ReadSecret(const QString& app, const QString& section, const QString& key)
{
    const QString mk = memoryKey(app, section, key);
    if (state().memory.contains(mk) || !state().available)
        return state().memory.value(mk);
    QKeychain::ReadPasswordJob job(app);
    job.setKey(account(section, key));
    bool missing = false;
    if (!runJob(job, &missing)) {
        markUnavailable();
        return {};
    }
    return missing ? QString() : job.textData();
}

bool SaveSecret(const QString& app, const QString& section, const QString& key, const QString& secret)
{
    const QString mk = memoryKey(app, section, key);
    if (state().available) {
        QKeychain::WritePasswordJob job(app);
        job.setKey(account(section, key));
        job.setTextData(secret);
        if (runJob(job)) {
            state().memory.remove(mk);
            return true;
        }
        markUnavailable();
    }
    state().memory.insert(mk, secret);
    return false;
}

void DeleteSecret(const QString& app, const QString& section, const QString& key)
{
    state().memory.remove(memoryKey(app, section, key));
    if (!state().available)
        return;
    QKeychain::DeletePasswordJob job(app);
    job.setKey(account(section, key));
    if (!runJob(job))
        markUnavailable();
}

} // namespace kb
