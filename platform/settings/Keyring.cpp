#include "platform/settings/Keyring.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QTimer>
#include <QVariant>
#include <qt6keychain/keychain.h>

namespace kb {

namespace {

// How long to wait for the keyring before treating it as absent.
constexpr int keyringTimeoutMs = 5000;

// Every copy of this code in one process (the main program keeps one, and
// so does libpostline.so, which it loads) shares what it keeps in memory and
// whether the keyring answers: both live on the application object when
// there is one, so the link finds a password kept for this run only.
const char* const kMemoryProperty = "kb.keyring.memory";
const char* const kAbsentProperty = "kb.keyring.absent";

struct State {
    bool available = true;
    QVariantHash memory;
};

State& state()
{
    static State s;
    return s;
}

bool available()
{
    if (const QCoreApplication* app = QCoreApplication::instance())
        return !app->property(kAbsentProperty).toBool();
    return state().available;
}

void setAbsent()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->setProperty(kAbsentProperty, true);
    else
        state().available = false;
}

QVariantHash memory()
{
    if (const QCoreApplication* app = QCoreApplication::instance())
        return app->property(kMemoryProperty).toHash();
    return state().memory;
}

void setMemory(const QVariantHash& kept)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->setProperty(kMemoryProperty, kept);
    else
        state().memory = kept;
}

void keepInMemory(const QString& key, const QString& secret)
{
    QVariantHash kept = memory();
    kept.insert(key, secret);
    setMemory(kept);
}

void dropFromMemory(const QString& key)
{
    QVariantHash kept = memory();
    if (kept.remove(key) > 0)
        setMemory(kept);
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
    // A timer of this call's own, not a single shot: a pending single shot
    // outlives the call, and libpostline.so, which holds a copy of this code,
    // may be unloaded before it fires.
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(keyringTimeoutMs);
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
    if (available())
        qWarning("%s", qUtf8Printable(keyringNotice()));
    setAbsent();
}

} // namespace

bool keyringAvailable()
{
    return available();
}

void useMemoryKeyring()
{
    setAbsent();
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
    const QVariantHash kept = memory();
    if (kept.contains(mk) || !available())
        return kept.value(mk).toString();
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
    if (available()) {
        QKeychain::WritePasswordJob job(app);
        job.setKey(account(section, key));
        job.setTextData(secret);
        if (runJob(job)) {
            dropFromMemory(mk);
            return true;
        }
        markUnavailable();
    }
    keepInMemory(mk, secret);
    return false;
}

void DeleteSecret(const QString& app, const QString& section, const QString& key)
{
    dropFromMemory(memoryKey(app, section, key));
    if (!available())
        return;
    QKeychain::DeletePasswordJob job(app);
    job.setKey(account(section, key));
    if (!runJob(job))
        markUnavailable();
}

} // namespace kb
