/*
 * Sets up a temporary folder of videos and wires together what a phase is constructed from, so a
 * derived fixture adds only the phase and its own script. A test lists a video with addVideo,
 * hands it to the phase, then reads the outcome from stage(), the run, the record and the files on
 * disk. The outputs, the record and the readiness are constructed over the same list. Member order
 * matters, because later members are initialised from earlier ones.
 */
#pragma once

#include "BatchRunTestSupport.h"
#include "BatchTestSupport.h"
#include "FakeBatchList.h"
#include "FakePhaseRun.h"
#include "InMemoryCredentialStore.h"
#include "TestSupport.h"

#include "batch/common/BatchFileSystem.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/readiness/BatchReadiness.h"
#include "batch/run/BatchRunRecord.h"
#include "batch/run/BatchRunServices.h"
#include "services/SettingsStore.h"
#include "subtitles/document/SubtitleState.h"
#include "translation/BatchingSubtitleTranslator.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace batchtest {

// One phase on its own: a fake list over a folder of videos, the real
// outputs and record it is handed, documents that translate through a
// scripted provider, and the run under way faked.
struct PhaseFixture {
    // Declared first because the settings path below is built from it, and destroyed last so the
    // folder outlives the members that use it.
    QTemporaryDir root;
    FakeBatchList list;
    ScriptedOpenPanel panel;
    BatchOutputs outputs{BatchOutputs::Services{[](KlemvoLogger::Level, const QString &) {},
                                                &BatchFileSystem::standard(), &panel, nullptr, {}},
                         list};
    BatchRunRecord record{list};
    SettingsStore defaults{QDir(root.path()).filePath(QStringLiteral("defaults.json"))};
    testsupport::InMemoryCredentialStore credentials;
    // The services are filled in by a lambda called on the spot; it takes the address of the
    // credentials, so they must stay declared above.
    BatchReadiness readiness{[this] {
                                 BatchReadiness::Services services;
                                 // Drops the callback it is given, so the probe never answers.
                                 services.siblingCapabilityProbe = [](BatchReadiness::SiblingCapabilityAnswer) {};
                                 services.localTranscribeOptions = &readyFakeRecognition;
                                 services.credentials = &credentials;
                                 services.siblingTranslationAvailability = [] {
                                     return std::optional<TranslationError>();
                                 };
                                 return services;
                             }(),
                             &defaults, list};
    // Shared by every fake adapter the documents create: a test scripts it beforehand and reads
    // what was sent afterwards.
    std::shared_ptr<batchruntest::AdapterScript> adapter = std::make_shared<batchruntest::AdapterScript>();
    FakePhaseRun run;
    BatchRunServices services;

    PhaseFixture()
    {
        QDir().mkpath(videoFolder());
        list.folder = QUrl::fromLocalFile(videoFolder());
        outputs.refreshOutputFolderURL();
        services.log = [](KlemvoLogger::Level, const QString &) {};
        services.fileSystem = &BatchFileSystem::standard();
        services.defaults = &defaults;
        // Captures the shared script, not the fixture. Each call builds a fresh document with its
        // own translator.
        run.documents = [script = adapter] {
            auto factory = [script](TranslationProviderID) -> std::shared_ptr<const TranslationAdapter> {
                return std::make_shared<batchruntest::FakeAdapter>(script);
            };
            // Ignores the requested delay and wakes on a later pass of the event loop, so a wait
            // costs no real time but stays asynchronous.
            auto sleep = [](std::uint64_t, std::function<void()> wake) { QTimer::singleShot(0, wake); };
            return std::make_unique<SubtitleState>(std::make_shared<BatchingSubtitleTranslator>(factory, 1, sleep),
                                                   nullptr, std::make_shared<batchruntest::KeyOnlyStore>());
        };
    }

    QString videoFolder() const { return QDir(root.path()).filePath(QStringLiteral("videos")); }
    QString path(const QString &name) const { return QDir(videoFolder()).filePath(name); }

    // A listed video (an empty file of that name: the phases under test
    // hand it to fakes only), landscape, two seconds long.
    BatchSubtitleItem addVideo(const QString &name, BatchSubtitleStage stage)
    {
        testsupport::writeFile(path(name), {});
        BatchSubtitleItem item;
        item.url = QUrl::fromLocalFile(path(name));
        item.relativePath = name;
        item.durationSeconds = 2;
        item.pixelWidth = 320;
        item.pixelHeight = 180;
        item.stage = stage;
        // The list takes a copy, so the returned item keeps the stage it was added with; later
        // changes show only through stage().
        list.listed << item;
        list.selected.insert(name);
        return item;
    }

    BatchSubtitleStage stage(const QString &relativePath) const
    {
        const BatchSubtitleItem *item = list.find(relativePath);
        // An unlisted name gives a failed stage, so a comparison fails with a readable reason
        // instead of dereferencing null.
        return item ? item->stage : BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("not listed")));
    }
};

} // namespace batchtest
