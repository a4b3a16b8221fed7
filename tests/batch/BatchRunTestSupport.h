#pragma once

#include "BatchTestSupport.h"
#include "FakeLogin1.h"
#include "PrivateBus.h"
#include "TestSupport.h"

#include "batch/list/BatchSubtitleManager.h"
#include "batch/list/BatchSubtitleServices.h"
#include "batch/outputs/BatchOutputNaming.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/run/BatchRecognizer.h"
#include "batch/run/BatchRunControl.h"
#include "services/SettingsStore.h"
#include "services/SleepInhibitor.h"
#include "subtitles/document/SubtitleState.h"
#include "translation/BatchingSubtitleTranslator.h"
#include "translation/TranslationAdapter.h"
#include "translation/TranslationCredentialStoring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include <memory>

namespace batchruntest {

// Recognition that answers with fixed segments on the next turn of the
// event loop, or, when `hold` is set, only once it is stopped (as a
// cancelled on-device job) or released.
struct RecognitionScript {
    QList<TesselWhisperContract::Segment> segments;
    bool hold = false;
    int started = 0;
    QList<bool> siblingFlags; // the backend asked for, per item
    std::function<void()> release; // finishes the held job successfully
    std::function<void()> cancel;  // ends the held job as cancelled
    // How an unheld job ends; and what it does first (on the main thread).
    BatchRecognizer::Outcome::Kind ending = BatchRecognizer::Outcome::Kind::succeeded;
    QString failureMessage;
    std::function<void()> whileRunning;
    // File names of videos whose next recognition fails with
    // `failureMessage` however it ends, each once.
    QSet<QString> failOnce;
    // Called with the video as each job is handed it, while the path is
    // good to read.
    std::function<void(const QUrl &)> onStart;
};

class FakeRecognizer final : public BatchRecognizer {
public:
    explicit FakeRecognizer(std::shared_ptr<RecognitionScript> script) : script_(std::move(script)) {}

    void start(const QUrl &video, const std::optional<TranscribeChoice> &, std::function<void()> finished) override
    {
        ++script_->started;
        if (script_->onStart)
            script_->onStart(video);
        name_ = QFileInfo(video.toLocalFile()).fileName();
        finished_ = std::move(finished);
        if (script_->hold) {
            script_->release = [this] { finish(Outcome::Kind::succeeded); };
            script_->cancel = [this] { finish(Outcome::Kind::cancelled); };
            return;
        }
        QTimer::singleShot(0, &context_, [this] {
            if (script_->whileRunning)
                script_->whileRunning();
            finish(script_->ending);
        });
    }
    std::optional<ProgressLabel> progressLabel() const override
    {
        return ProgressLabel{localizedMessage("识别中"), 0.5};
    }
    Outcome outcome() const override { return outcome_; }

private:
    void finish(Outcome::Kind kind)
    {
        if (!finished_)
            return;
        if (kind == Outcome::Kind::succeeded && script_->failOnce.remove(name_))
            kind = Outcome::Kind::failed;
        outcome_.kind = kind;
        if (kind == Outcome::Kind::succeeded)
            outcome_.segments = script_->segments;
        if (kind == Outcome::Kind::failed)
            outcome_.message = verbatimMessage(script_->failureMessage);
        script_->release = nullptr;
        script_->cancel = nullptr;
        std::exchange(finished_, nullptr)();
    }

    std::shared_ptr<RecognitionScript> script_;
    QString name_;
    QObject context_;
    std::function<void()> finished_;
    Outcome outcome_;
};

// A provider that prefixes every text and answers rateLimited while
// `rateLimitsLeft` is above 0 for a batch holding `rateLimitedText`.
struct AdapterScript {
    QList<QStringList> sentBatches;
    int rateLimitsLeft = 0;
    QString rateLimitedText;
    // Called as each batch is sent, before it is answered.
    std::function<void()> whileTranslating;
};

class FakeAdapter final : public TranslationAdapter {
public:
    explicit FakeAdapter(std::shared_ptr<AdapterScript> script) : script_(std::move(script)) {}
    TranslationProviderID providerID() const override { return TranslationProviderID::deepL; }
    int maxBatchSize() const override { return 2; }
    TranslationAbort translate(const QStringList &texts, const QString &, const TranslationCredentials &,
                               Completion completion) const override
    {
        script_->sentBatches << texts;
        if (script_->whileTranslating)
            script_->whileTranslating();
        if (script_->rateLimitsLeft > 0 && texts.contains(script_->rateLimitedText)) {
            --script_->rateLimitsLeft;
            completion(TranslationError::rateLimited());
            return [] {};
        }
        QStringList translated;
        for (const QString &text : texts)
            translated << QStringLiteral("译文：") + text;
        completion(translated);
        return [] {};
    }

private:
    std::shared_ptr<AdapterScript> script_;
};

class KeyOnlyStore final : public TranslationCredentialStoring {
public:
    void loadTranslationCredentials(TranslationProviderID, LoadCompletion completion) const override
    {
        TranslationCredentials credentials;
        credentials.apiKey = QStringLiteral("test-key");
        completion(credentials);
    }
    void saveTranslationCredentials(const TranslationCredentials &, TranslationProviderID,
                                    SaveCompletion completion) override
    {
        completion(std::nullopt);
    }
};

// A clip of `seconds` at 160×90 with sound, made once per length.
inline QString clip(double seconds)
{
    static QTemporaryDir folder;
    static QMap<double, QString> made;
    if (!made.contains(seconds)) {
        const QString path = folder.filePath(QStringLiteral("clip-%1.mp4").arg(seconds));
        const QString length = QString::number(seconds);
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=15:duration=" + length, "-f",
                                       "lavfi", "-i", "sine=frequency=440:duration=" + length, "-c:v", "libx264",
                                       "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path});
        made.insert(seconds, path);
    }
    return made.value(seconds);
}

// The three short clips every run test copies: 320×180, 2 s, with sound.
inline QString clipTemplate()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("template.mp4"));
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=15:duration=2", "-f", "lavfi",
                                       "-i", "sine=frequency=440:duration=2", "-c:v", "libx264", "-preset",
                                       "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", file});
        return file;
    }();
    return path;
}

// Where the run burns a listed video under the current style.
inline QString burnedVideoPath(const BatchSubtitleManager &manager, const QString &relativePath)
{
    const BatchSubtitleItem *item = manager.item(relativePath);
    const BatchSubtitleStyle &style = manager.style();
    return manager
        .outputs().outputURL(*item,
                   BatchOutputNaming::videoSuffix(style.effectiveSubtitleMode(), style.namingStyle,
                                                  manager.outputs().languageTag()),
                   BatchOutputNaming::outputExtension(relativePath, style.outputContainer))
        .toLocalFile();
}

// Where a run's summary says its outputs went, as shown now.
inline QStringList placeTexts(const BatchRunSummary &summary)
{
    QStringList texts;
    for (const LocalizedMessage &place : summary.outputPlaces)
        texts << place.text();
    return texts;
}

struct Notice {
    qint64 succeeded = 0;
    qint64 failed = 0;
    std::optional<QString> outputFolderName;
    bool wasStopped = false;
    bool appIsActive = false;
};

// Keeps every end-of-run notice the manager posts.
class RecordedNotices final : public BatchRunNoticing {
public:
    QFuture<void> runFinished(qint64 succeeded, qint64 failed, const std::optional<QString> &outputFolderName,
                              bool wasStopped, bool appIsActive) override
    {
        list << Notice{succeeded, failed, outputFolderName, wasStopped, appIsActive};
        return QtFuture::makeReadyFuture();
    }
    QList<Notice> list;
};

// A manager over a scratch folder of videos, with fake recognition and
// translation, the real burn, a private logind and recorded notices.
class RunHarness {
public:
    QTemporaryDir folder;
    std::shared_ptr<RecognitionScript> recognition = std::make_shared<RecognitionScript>();
    std::shared_ptr<AdapterScript> adapter = std::make_shared<AdapterScript>();
    QStringList logLines;
    RecordedNotices recordedNotices;
    QList<Notice> &notices = recordedNotices.list;
    std::unique_ptr<SleepInhibitor> inhibitor;
    std::unique_ptr<SettingsStore> defaults;
    std::unique_ptr<BatchSubtitleManager> manager;

    explicit RunHarness(BatchSubtitleManager::Services extra = {}, const QDBusConnection *bus = nullptr)
    {
        recognition->segments = {
            {0.0, 1.0, QStringLiteral("Hello there, this is the first line."), {}, {}, {}},
            {1.0, 2.0, QStringLiteral("And here comes the second line of speech."), {}, {}, {}},
        };
        defaults = std::make_unique<SettingsStore>(folder.filePath(QStringLiteral("settings.json")));
        if (bus) {
            const QDBusConnection connection = *bus;
            inhibitor = std::make_unique<SleepInhibitor>([connection] { return connection; });
        } else {
            inhibitor = std::make_unique<SleepInhibitor>(
                [] { return QDBusConnection(QStringLiteral("klemvo-batch-tests-no-bus")); });
        }
        BatchSubtitleManager::Services services = std::move(extra);
        services.log = [this](KlemvoLogger::Level, const QString &line) { logLines << line; };
        services.defaults = defaults.get();
        services.sleepInhibitor = inhibitor.get();
        auto recognitionScript = recognition;
        services.makeRecognizer = [recognitionScript](bool sibling) -> std::unique_ptr<BatchRecognizer> {
            recognitionScript->siblingFlags << sibling;
            return std::make_unique<FakeRecognizer>(recognitionScript);
        };
        auto adapterScript = adapter;
        // A test may make the run's documents itself.
        if (!services.makeDocument) {
            services.makeDocument = [adapterScript] {
                auto factory = [adapterScript](TranslationProviderID) -> std::shared_ptr<const TranslationAdapter> {
                    return std::make_shared<FakeAdapter>(adapterScript);
                };
                // One attempt per batch, so each rate limit reaches the run.
                auto sleep = [](std::uint64_t, std::function<void()> wake) { QTimer::singleShot(0, wake); };
                return std::make_unique<SubtitleState>(std::make_shared<BatchingSubtitleTranslator>(factory, 1, sleep),
                                                       nullptr, std::make_shared<KeyOnlyStore>());
            };
        }
        services.runNotices = &recordedNotices;
        if (!services.appIsActive)
            services.appIsActive = [] { return false; };
        manager = std::make_unique<BatchSubtitleManager>(std::move(services));
        // Into Chinese with the wording rewritten: the English speech goes to
        // the (fake) service. With glyphs only it would stay as it is.
        BatchSubtitleStyle style = manager->style();
        style.chineseScriptMode = ChineseScriptConversion::Mode::idiomatic;
        manager->setStyle(style);
    }

    QString videoFolder() const { return folder.filePath(QStringLiteral("videos")); }
    QString outputFolder() const { return QDir(videoFolder()).filePath(BatchOutputNaming::outputFolderName()); }

    // Puts copies of the template clip in the video folder and lists them,
    // all selected, with the scanned folder's output folder.
    void addClips(const QStringList &names, BatchSubtitleStage stage = BatchSubtitleStage::Kind::pendingSRT)
    {
        QDir().mkpath(videoFolder());
        QList<BatchSubtitleItem> items = manager->items();
        QSet<QString> selected = manager->selectedIDs();
        for (const QString &name : names) {
            const QString path = QDir(videoFolder()).filePath(name);
            if (!QFileInfo::exists(path))
                QFile::copy(clipTemplate(), path);
            BatchSubtitleItem item;
            item.url = QUrl::fromLocalFile(path);
            item.relativePath = name;
            item.durationSeconds = 2;
            item.pixelWidth = 320;
            item.pixelHeight = 180;
            item.stage = stage;
            items << item;
            selected.insert(name);
        }
        manager->setFolderURL(QUrl::fromLocalFile(videoFolder()));
        manager->outputs().setOutputFolderURL(QUrl::fromLocalFile(outputFolder()));
        manager->setItems(items);
        manager->setSelectedIDs(selected);
    }

    BatchSubtitleStage stage(const QString &relativePath) const
    {
        const BatchSubtitleItem *item = manager->item(relativePath);
        return item ? item->stage : BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("not listed")));
    }

    bool waitForEnd(const BatchRunStop &stop) const
    {
        return batchtest::waitFor([&] { return stop && stop->isFinished(); });
    }

    bool logged(const QString &fragment) const
    {
        return std::any_of(logLines.cbegin(), logLines.cend(),
                           [&](const QString &line) { return line.contains(fragment); });
    }
};

} // namespace batchruntest
