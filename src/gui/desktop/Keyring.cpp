/*
 * Turns QtKeychain's asynchronous jobs into plain blocking calls. Store, Read and Forget fill a
 * job on their own stack and hand it to RunJob, which spins a local event loop until the job
 * reports back or time runs out.
 */
#include "desktop/Keyring.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace Desktop {

namespace {

const QString kService = QStringLiteral("Brevora");

// Runs a keychain job and waits for it, at most five seconds, taking no user input meanwhile; true when
// it finished without an error.
bool RunJob(QKeychain::Job& job) {
    // The jobs live on their callers' stacks, so the library must not delete them itself.
    job.setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    job.start();
    // If the job finishes inside start(), its quit() reaches a loop that is not running yet and
    // has no effect, so waiting would last the full five seconds.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished && job.error() == QKeychain::NoError;
}

class QtKeyringImpl final : public Keyring {
  public:
    bool Store(const QString& key, const QString& secret) override {
        QKeychain::WritePasswordJob job(kService);
        job.setKey(key);
        job.setTextData(secret);
        return RunJob(job);
    }
    std::optional<QString> Read(const QString& key) override {
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(key);
        if (!RunJob(job))
            return std::nullopt;
        return job.textData();
    }
    void Forget(const QString& key) override {
        QKeychain::DeletePasswordJob job(kService);
        job.setKey(key);
        RunJob(job);
    }
};

}  // namespace

Keyring& QtKeyring() {
    static QtKeyringImpl keyring;
    return keyring;
}

}  // namespace Desktop
