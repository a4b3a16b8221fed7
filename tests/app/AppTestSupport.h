#pragma once

#include "app/AppState.h"
#include "services/ImportDialogs.h"
#include "app/Playback.h"
#include "services/SettingsStore.h"

#include "LogRecorder.h"
#include "InstantProbes.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace apptest {

using testsupport::LogLine;
using testsupport::LogRecorder;

// Remembers every request to show an item.
class RecordingPlayback final : public PlaybackControlling {
public:
    void load(const std::optional<MediaItem> &item) override { loads.push_back(item); }
    void endCompositionPreview() override {}
    // The item last asked for. No ID comes back when nothing was loaded yet or when the last
    // request cleared the player.
    std::optional<QUuid> currentID() const
    {
        if (loads.empty() || !loads.back())
            return std::nullopt;
        return loads.back()->id;
    }
    std::vector<std::optional<MediaItem>> loads;
};

// Collects warnings in the order they are raised, in place of showing them.
class RecordingAlerts final : public AlertPresenting {
public:
    void showWarning(const QString &title, const QString &message, const QString &buttonTitle) override
    {
        shown.push_back({title, message, buttonTitle});
    }
    struct Alert {
        QString title;
        QString message;
        QString button;
    };
    std::vector<Alert> shown;
};

using testsupport::instantProbes;

// A model over a scratch settings file, recording its log lines, alerts and
// player requests.
class Harness {
public:
    explicit Harness(std::optional<DetailProbes> probes = instantProbes())
    {
        // An EXPECT, because the ASSERT macros return from the function and so cannot stand in a
        // constructor.
        EXPECT_TRUE(dir.isValid());
        settingsPath = dir.filePath(QStringLiteral("settings.json"));
        defaults = std::make_unique<SettingsStore>(settingsPath);
        probes_ = std::move(probes);
    }

    // The documents the model hands out; none when empty.
    std::function<std::shared_ptr<SubtitleState>()> makeSubtitleState;

    // Builds a model from the current members, so these must be set beforehand. Another call
    // replaces the model and its recorders, and references to the earlier one become invalid.
    AppState &make()
    {
        AppState::Dependencies deps;
        deps.engine = FFmpegTranscodeEngine::shared();
        deps.defaults = defaults.get();
        deps.log = logs.function();
        deps.probes = probes_;
        auto recording = std::make_unique<RecordingPlayback>();
        // Keeps a plain pointer before ownership moves into the model; it is valid only while that
        // model lives.
        playback = recording.get();
        deps.playback = std::move(recording);
        deps.makeSubtitleState = makeSubtitleState;
        app = std::make_unique<AppState>(std::move(deps));
        alerts = std::make_shared<RecordingAlerts>();
        app->setAlertPresenter(alerts);
        return *app;
    }

    // A fresh store over the same file, as the next start would read it.
    std::unique_ptr<SettingsStore> reopenDefaults() const { return std::make_unique<SettingsStore>(settingsPath); }

    QString path(const QString &relative) const { return dir.filePath(relative); }

    // Members are destroyed in reverse order: the model first, then the log and store it uses, and
    // the directory last.
    QTemporaryDir dir;
    QString settingsPath;
    std::unique_ptr<SettingsStore> defaults;
    LogRecorder logs;
    RecordingPlayback *playback = nullptr;
    std::shared_ptr<RecordingAlerts> alerts;
    std::unique_ptr<AppState> app;

private:
    std::optional<DetailProbes> probes_;
};

// Counts every signal an object emits.
class SignalRecorder {
public:
    explicit SignalRecorder(QObject *object)
    {
        const QMetaObject *meta = object->metaObject();
        // Starts after the inherited methods, so signals of base classes, such as destroyed, are
        // not counted.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal)
                spies_.emplace_back(QString::fromLatin1(method.name()), std::make_unique<QSignalSpy>(object, method));
        }
    }
    // Names of the signals emitted since construction (or the last reset).
    QStringList emitted() const
    {
        // Follows the order of declaration in the class, not the order in which the signals were
        // sent.
        QStringList names;
        for (const auto &[name, spy] : spies_) {
            if (spy->count() > 0)
                names << name;
        }
        return names;
    }
    int count(const QString &name) const
    {
        for (const auto &[n, spy] : spies_) {
            if (n == name)
                return static_cast<int>(spy->count());
        }
        // A name the class does not have gives -1, so a misspelt signal fails even a check for 0.
        return -1;
    }
    void reset()
    {
        for (auto &entry : spies_)
            entry.second->clear();
    }

private:
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies_;
};

inline QUrl fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

} // namespace apptest
