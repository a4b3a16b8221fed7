#pragma once

#include "media/MediaInfoBar.h"
#include "convert/ConvertExporter.h"
#include "convert/ConvertPanelLayout.h"
#include "convert/ConvertSettingsModel.h"

#include <QPointer>
#include <QPushButton>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class Prompts;
class QBoxLayout;
class QVBoxLayout;
class QueueManager;
class SettingsStore;

// The convert settings panel: the focused file's source column (with the
// batch list under it) beside or above the settings column, then the remux
// subtitle notice and the presets bar. The widgets read the model and call
// it; they keep no state of their own and are rebuilt when the model changes.
class ConvertSettingsView : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> switchToQueue;
        std::function<void(const QUuid &)> focusItem;
        std::function<std::optional<double>()> currentPlaybackTime;
        // How much the re-encode section's info bar shows, kept by the
        // page's owner; the panel's own while null.
        MediaInfoBar::DisplayState *reencodeDetail = nullptr;
    };

    ConvertSettingsView(ConvertSettingsModel &model, QueueManager &queue, Prompts &prompts, QWidget *sourceColumn,
                        ConvertPanelLayout layout, Hooks hooks, SettingsStore *defaults = nullptr,
                        QWidget *parent = nullptr);

    ConvertSettingsModel &model() const { return model_; }
    ConvertExporter &exporter() { return exporter_; }
    const ConvertPanelLayout &panelLayout() const { return layout_; }
    void setPanelLayout(const ConvertPanelLayout &layout);
    // Replaces the source column (a new focused file).
    void setSourceColumn(QWidget *sourceColumn);

    // Builds the model-dependent parts now (they are otherwise rebuilt
    // once the event loop turns after a change).
    void rebuild();

    QPushButton *exportButton() const { return exportButton_; }
    QWidget *settingsColumn() const { return settingsStack_; }

    // The panel's own prompt: the name of a new preset.
    void saveCurrentAsPreset();

private:
    void scheduleRebuild();
    void runModal(const std::function<void()> &action);
    void arrangeColumns();
    QWidget *buildSettingsColumn();
    QWidget *buildHeader();
    QWidget *buildRemuxBlocks();
    QWidget *buildContainerSection();
    QWidget *buildTrimSection();
    QWidget *buildStreamingSection();
    QWidget *buildAudioTrackSection();
    QWidget *buildReencodeBlocks();
    QWidget *buildAudioOnlySection();
    QWidget *buildPresetsBar();
    QWidget *statusColumn(const QList<ConvertStatus> &rows, int spacing);

    ConvertSettingsModel &model_;
    QueueManager &queue_;
    Prompts &prompts_;
    ConvertExporter exporter_;
    ConvertPanelLayout layout_;
    Hooks hooks_;

    QVBoxLayout *outer_ = nullptr;
    QWidget *columns_ = nullptr;
    QWidget *sourceStack_ = nullptr;
    QVBoxLayout *sourceLayout_ = nullptr;
    QPointer<QWidget> sourceColumn_;
    QPointer<QWidget> batchList_;
    QWidget *settingsStack_ = nullptr;
    QVBoxLayout *settingsLayout_ = nullptr;
    QWidget *noticeHost_ = nullptr;
    QWidget *presetsHost_ = nullptr;
    QPushButton *exportButton_ = nullptr;
    MediaInfoBar::DisplayState ownReencodeDetail_ = MediaInfoBar::DisplayState::simple;
    MediaInfoBar::DisplayState *reencodeDetail_ = &ownReencodeDetail_;
    bool rebuildPending_ = false;
    int modalDepth_ = 0;
};
