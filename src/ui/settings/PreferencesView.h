#pragma once

#include "app/CompletionNotifier.h"
#include "subtitles/text/RecognitionSegmentation.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class AppUpdater;
class DesktopServices;
class Prompts;
class QLabel;
class QPushButton;
class QVBoxLayout;
class UpdatePrompt;
class SettingsStore;
class WatchFolderSections;

// The settings window's content: a fixed 560 × 620 column of groups
// (software update, language, appearance, completion notification,
// subtitle generation, local models, the four watch-folder groups) over a
// footer that exports the diagnostic log. It only shows and writes
// settings owned elsewhere; the window makes it anew on a theme or
// language change.
class PreferencesView : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 560;
    static constexpr int height = 620;

    // Empty members take the standard service.
    struct Services {
        SettingsStore *defaults = nullptr; // SettingsStore::standard()
        std::function<QFuture<CompletionNotifier::SystemPermission>()> notificationPermission; // systemPermissionAsync
        std::function<void()> openNotificationSettings; // the desktop's notification settings
        AppUpdater *updater = nullptr;                  // AppUpdater::shared()
        std::shared_ptr<UpdatePrompt> updatePrompt;     // message boxes
        // Shows the exported log and the models' folder: the desktop main()
        // hands the application; with none, nothing is shown.
        std::shared_ptr<DesktopServices> desktop;
        // Starts the log export; `finished` runs on the main thread at its end.
        std::function<void(AppState &, std::function<void()> finished)> exportLog;
        // The local-models group (the offline models over the shared store).
        std::function<QWidget *(AppState &)> localModels;
        // The short version and the build number; an empty text shows "--".
        std::function<std::pair<QString, QString>()> versionTexts;
    };

    explicit PreferencesView(AppState &app, QWidget *parent = nullptr);
    PreferencesView(AppState &app, Services services, QWidget *parent = nullptr);
    ~PreferencesView() override;

    // The factory the settings window makes its content with.
    static std::function<QWidget *(AppState &)> factory(std::function<Services()> services = {});

    RecognitionSegmentation recognitionSegmentation() const { return segmentation_; }
    std::optional<CompletionNotifier::SystemPermission> notificationPermission() const { return permission_; }
    bool isExportingLog() const { return exportingLog_; }

    void refreshNotificationPermission();
    void exportLog();
    void checkForUpdates();
    // "当前版本 1.2（构建 --）"
    QString appVersionLine() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *updateSection();
    QWidget *languageSection();
    QWidget *appearanceSection();
    QWidget *notificationSection();
    QWidget *segmentationSection();
    QWidget *footer();
    void showPermission();
    void showExporting();

    AppState &app_;
    Services services_;
    RecognitionSegmentation segmentation_;
    std::optional<CompletionNotifier::SystemPermission> permission_;
    bool exportingLog_ = false;
    QVBoxLayout *permissionHolder_ = nullptr;
    QPushButton *exportButton_ = nullptr;
    QWidget *exportProgress_ = nullptr;
    WatchFolderSections *watchSections_ = nullptr;
    QPointer<QWidget> localModels_;
    std::shared_ptr<Prompts> modelPrompts_;
    QWidget *column_ = nullptr;
    int permissionRequest_ = 0;
};
