#include "ServicesTestSandbox.h"

#include "services/DiagnosticLog.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace servicestest {
namespace {

// Only named here; the folder is made when the tests start, so listing the
// tests leaves nothing behind.
QString sandboxName()
{
    const QString root = QDir::tempPath() + QStringLiteral("/klemvo-services-test-%1-%2")
                                                .arg(::getpid())
                                                .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    ::setenv("KLEMVO_TEST_SANDBOX", "1", 1); // the shared test main leaves these folders alone
    ::setenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")).constData(), 1);
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")).constData(), 1);
    return root;
}

class SandboxEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_EQ(::mkdir(QFile::encodeName(sandboxRoot()).constData(), 0700), 0);
    }
    void TearDown() override
    {
        DiagnosticLog::shared().flush();
        QDir(sandboxRoot()).removeRecursively();
    }
};

// Set before main() runs, so nothing can reach the shared log or settings
// with the real folders.
const QString sandbox = sandboxName();
[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new SandboxEnvironment);

} // namespace

QString sandboxRoot()
{
    return sandbox;
}

QByteArray sharedLogText()
{
    DiagnosticLog &log = DiagnosticLog::shared();
    log.flush();
    QByteArray text;
    for (const QString &path : log.logFiles()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            text += file.readAll();
    }
    return text;
}

} // namespace servicestest
