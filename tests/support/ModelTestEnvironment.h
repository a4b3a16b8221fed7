/*
 * Lets model tests run against a temporary models folder and chosen machine facts, with model
 * files made to size on demand. The scoped class swaps the process-wide LocalModelEnvironment and
 * puts the earlier one back when destroyed, so it must exist before code that reads the
 * environment runs. The free functions create files, sparse or patterned, and give download
 * settings with short delays.
 */
#pragma once

#include "FakeModelHub.h"
#include "models/LocalModelCatalogue.h"
#include "models/LocalModelDownloadTuning.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it has to stay in QString's own
// namespace, the global one. It makes failed comparisons print readable text.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

// Points the catalogue at a scratch models root and a machine of the test's
// choosing for one test; the real environment comes back afterwards.
class ScopedModelEnvironment {
public:
    explicit ScopedModelEnvironment(quint64 memoryBytes = 16ull << 30)
        : saved_(LocalModelEnvironment::current())
    {
        // Overrides build on the system defaults, not on saved_, so settings of an enclosing scope
        // do not carry over.
        environment_ = LocalModelEnvironment::systemDefaults();
        const QString root = folder_.filePath(QStringLiteral("data/Klemvo/Models"));
        // The path is captured by value, so copies of the environment do not refer back to this
        // object.
        environment_.modelsRoot = [root] { return root; };
        environment_.physicalMemoryBytes = [memoryBytes] { return memoryBytes; };
        apply();
    }
    ~ScopedModelEnvironment() { LocalModelEnvironment::setCurrent(saved_); }

    QString root() const { return environment_.modelsRoot(); }
    QString base() const { return folder_.path(); }
    QString scratch(const QString &name) const { return folder_.filePath(name); }

    void setMemory(quint64 bytes)
    {
        environment_.physicalMemoryBytes = [bytes] { return bytes; };
        apply();
    }
    void setFreeBytes(std::optional<qint64> bytes)
    {
        environment_.availableBytes = [bytes](const QString &) { return bytes; };
        apply();
    }
    void setAvailableBytesProvider(std::function<std::optional<qint64>(const QString &)> provider)
    {
        environment_.availableBytes = std::move(provider);
        apply();
    }
    void setHubs(const QString &huggingFace, const QString &modelScope)
    {
        environment_.hubs.huggingFaceHost = QUrl(huggingFace);
        environment_.hubs.modelScopeHost = QUrl(modelScope);
        apply();
    }
    void setOSBuild(const QString &build)
    {
        environment_.osBuild = [build] { return build; };
        apply();
    }

private:
    // Hands over the whole environment_, so overrides made by earlier setters stay in force when
    // another one is called.
    void apply() { LocalModelEnvironment::setCurrent(environment_); }

    QTemporaryDir folder_;
    LocalModelEnvironment saved_;
    LocalModelEnvironment environment_;
};

// A file of `size` bytes with holes, made without writing its bytes.
inline bool makeSparseFile(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
}

// Every file of the model on disk at its catalogue size, the first file
// `shortBy` bytes short.
inline void completeModel(LocalModelID id, qint64 shortBy = 0)
{
    const auto files = LocalModels::files(id);
    // With shortBy 1, a first file listed at 1000 bytes is made 999 long and the others keep their
    // full size. A failed assertion returns from this function only, not from the calling test.
    for (size_t i = 0; i < files.size(); ++i)
        ASSERT_TRUE(makeSparseFile(LocalModels::filePath(id, files[i]), files[i].size - (i == 0 ? shortBy : 0)));
}

inline bool writePattern(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // The whole pattern is built in memory before writing, so large sizes suit makeSparseFile()
    // better. A partial write counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(testsupport::FakeModelHub::pattern(0, size)) == size;
}

// Quick retries and a short race window, for tests.
inline LocalModelDownloadTuning quickTuning(ModelLog log = {})
{
    LocalModelDownloadTuning tuning;
    tuning.retryDelayStep = 0.01;
    tuning.raceDecisionDelay = 0.3;
    tuning.makeSession = [] {
        DownloadSessionSettings settings;
        settings.requestTimeout = 10.0;
        return settings;
    };
    // An empty log leaves the tuning's own default in place.
    if (log)
        tuning.log = std::move(log);
    return tuning;
}
