#pragma once

#include "ui/widgets/CoalescedCall.h"
#include "models/LocalModelCatalogue.h"
#include "recognition/LocalTranscriber.h"
#include "recognition/TranscribeChoice.h"
#include "recognition/TranscribeOptions.h"
#include "sibling/contract/TesselWhisperContract.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class LocalModelStore;
class QLabel;
class QProgressBar;
class SettingsStore;

// The window-modal sheet that turns one media file's speech into subtitles
// on this computer: options, then the missing model's download, then the
// job's progress. It hands the segments of a successful run to its owner
// and never touches a document itself. While a download or the job runs,
// Escape and closing are refused; its own buttons are the way out.
class LocalTranscribeSheet : public QDialog {
    Q_OBJECT
public:
    enum class Stage { options, download, running };
    using Segments = QList<TesselWhisperContract::Segment>;

    struct Dependencies {
        LocalModelStore *store = nullptr;
        SettingsStore *defaults = nullptr;
        std::function<std::unique_ptr<LocalTranscriber>()> makeTranscriber;
        static Dependencies standard();
    };

    LocalTranscribeSheet(QString path, std::function<void(const Segments &)> onFinished, std::function<void()> dismiss,
                         Dependencies dependencies = Dependencies::standard(), QWidget *parent = nullptr);
    ~LocalTranscribeSheet() override;

    Stage stage() const { return stage_; }
    TranscribeChoice choice() const { return choice_; }
    void setChoice(const TranscribeChoice &choice);
    std::optional<LocalModelID> chosenModelID() const;
    bool isChosenModelReady() const;
    bool isDismissLocked() const;

    void start();
    void beginTranscription();
    void backToOptions();

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void rebuild();
    QWidget *optionsPage();
    QWidget *progressPage();
    // Moves the progress page's title, bar and percentage to the phase in
    // place; false when the page must be built anew for it.
    bool updateProgressPage();

    QString path_;
    std::function<void(const Segments &)> onFinished_;
    std::function<void()> dismiss_;
    Dependencies dependencies_;
    Stage stage_ = Stage::options;
    std::optional<LocalModelID> downloadModel_;
    TranscribeOptions options_;
    TranscribeChoice choice_;
    std::unique_ptr<LocalTranscriber> transcriber_;
    // Store signals may arrive inside a click on one of the rebuilt widgets.
    CoalescedCall rebuildSoon_{this, [this] { rebuild(); }};
    QWidget *content_ = nullptr;
    // What the shown progress page was built for, and its moving parts.
    std::optional<LocalTranscriber::Phase::Kind> progressKind_;
    QLabel *phaseTitle_ = nullptr;
    QProgressBar *phaseBar_ = nullptr;
    QLabel *phasePercent_ = nullptr;
};
