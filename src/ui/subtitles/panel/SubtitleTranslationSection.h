#pragma once

#include "app/SubtitleLayoutMetrics.h"
#include "translation/TranslationProviderID.h"
#include "ui/subtitles/translation/SubtitleAPISettingsHost.h"
#include "ui/subtitles/translation/SubtitleTranslationEnvironment.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class Prompts;
class QDialog;
class QLabel;
class QWidget;
class SubtitlePanelState;
class SubtitleSheetPresenter;
class SubtitleTranslationRun;
class TranslationCredentialDrafts;

// The subtitle panel's translation section, built on the document's
// translation run (`SubtitleTranslationRun`) and nothing else of it: the
// strip's translation group (provider, target language, script conversion,
// API settings, the saved badge, translate all), the note saying where the
// text goes, the error and closing lines under the strip, the credential
// drafts, and the flow's sheets — API settings, the provider signup, the
// offline model's download — with the sibling application's probe.
//
// The run is the document's, so a run started here is stopped by whichever
// view asks; what the section keeps while the panel lives (drafts, sheet
// flags) is the panel state's.
class SubtitleTranslationSection final : public QObject, public SubtitleAPISettingsHost {
    Q_OBJECT
public:
    // `prompts` gives the dialogs the section asks its questions through;
    // none asks over the panel's window.
    SubtitleTranslationSection(SubtitleTranslationRun &run, SubtitlePanelState &state, AppState &app,
                               SubtitleSheetPresenter &sheets, std::function<std::shared_ptr<Prompts>()> prompts);

    // The strip's translation group, in its order; each call builds new controls.
    QList<QWidget *> commands(const SubtitleLayoutMetrics &metrics, bool roomy);
    // The translation tab's note: nowhere is the text sent for a conversion
    // this computer does itself.
    std::optional<QString> note() const;
    // The separator, the error line and the last run's closing line under
    // the strip, made anew with the strip and kept up to date in place.
    QWidget *makeMessageBlock(const SubtitleLayoutMetrics &metrics, bool roomy, QWidget *parent);
    QWidget *messageBlock() const { return errorBlock_; }
    void refreshMessageBlock();
    // Presents the flow's sheets the panel state asks for.
    void presentPending();

    TranslationCredentialDrafts &credentialDrafts() const override { return *drafts_; }
    void loadCredentialDrafts();
    void setEnvironment(SubtitleTranslationEnvironment environment);
    SubtitleTranslationRun &shownRun() const override;
    SubtitlePanelState &panelState() const override { return state_; }
    LocalModelStore &localModels() const override;
    // The user's switch that runs the offline model in the sibling
    // application; read each time, never watched.
    bool usesSiblingBackend() const override;
    // Every catalogue file of the offline model on disk at its exact size.
    bool isHyMT2ModelPresent() const override;
    void chooseProvider(TranslationProviderID provider);
    // Asks before a run would overwrite translations the user edited by
    // hand (取消 the default); then the offline model without its files
    // opens the download sheet, and anything else starts the run, which
    // reports its own errors.
    void translateAllTapped();
    // True when there is nothing edited by hand to lose, or the user agreed.
    bool mayReplaceHandEditedTranslations();
    void startTranslation();
    // Stops the document's run, whichever view started it.
    void cancelTranslation();
    void openAPISettings();
    void openProviderSignup() override;
    void saveAndCloseAPISettings() override;
    // Closes the settings sheet, then opens the download sheet a moment later.
    void downloadHyMT2FromSettings() override;
    // Asks the sibling application, on a worker, whether it can translate offline.
    void probeHyMT2() override;

Q_SIGNALS:
    // The provider, the target or the mode changed: the note may read otherwise.
    void noteMayChange();

private:
    QDialog *makeHyMT2DownloadSheet();

    QPointer<SubtitleTranslationRun> run_;
    SubtitlePanelState &state_;
    AppState &app_;
    SubtitleSheetPresenter &sheets_;
    std::function<std::shared_ptr<Prompts>()> prompts_;
    TranslationCredentialDrafts *drafts_ = nullptr;
    SubtitleTranslationEnvironment environment_;
    QPointer<QWidget> errorBlock_;
    QLabel *errorText_ = nullptr;
    QWidget *errorRow_ = nullptr;
    QLabel *noticeText_ = nullptr;
};
