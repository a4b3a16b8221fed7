#pragma once

#include "media/MediaItem.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class DesktopServices;
class EditState;
class Prompts;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class QueueManager;
class SegmentedControl;
class SettingsStore;
class SubtitleBurnStyle;
class SubtitlePanelState;
class SubtitleState;

// "压制并导出": sends one file's subtitled video to the conversion queue,
// burned into the picture together with the file's cut, or as a soft
// subtitle track, as the document's output mode says. The options (container,
// size, bitrates) live in the panel state, so they outlast the sheet; the
// sheet only shows and writes them. Once a job is queued, the start button
// gives way to the result line until the sheet closes, which clears it.
//
// The subtitle panel opens it while the application asks for the export
// sheet; a workspace may also open it itself with `open()`.
class SubtitleExportSheet : public QDialog {
    Q_OBJECT
public:
    struct Services {
        QueueManager *queue = nullptr;            // required
        std::shared_ptr<Prompts> prompts;         // dialogs over this sheet when null
        std::shared_ptr<DesktopServices> desktop; // the session's desktop when null
        SettingsStore *defaults = nullptr;        // the standard store when null
        // Shows the queue, once the sheet has closed for "查看队列".
        std::function<void()> showQueue;
    };

    // `edit` is the file's cut; none while the file's length is not known,
    // which refuses a burn. `burnStyle` is the document's: the cues as they
    // are drawn and exported. The sheet deletes itself when closed.
    SubtitleExportSheet(SubtitlePanelState &options, MediaItem item, SubtitleState &document,
                        SubtitleBurnStyle &burnStyle, EditState *edit,
                        Services services, QWidget *parent = nullptr);
    ~SubtitleExportSheet() override;

    // The start button: asks where to write, then queues the job.
    void startExport();
    // "查看队列": closes, then shows the queue.
    void showQueueFromExport();
    // "在文件管理器中显示": the queued file, or its folder while the file is
    // not written yet.
    void revealExported();

    // The name proposed for an output: the source's name without its last
    // extension, the output kind's suffix, the container.
    static QString proposedName(const QUrl &source, bool burn, const QString &container);

private:
    QWidget *buildBitrateRow(bool video);
    void refresh();
    Prompts &prompts();

    QPointer<SubtitlePanelState> options_;
    MediaItem item_;
    QPointer<SubtitleState> document_;
    QPointer<SubtitleBurnStyle> burnStyle_;
    QPointer<EditState> edit_;
    Services services_;
    SegmentedControl *outputMode_ = nullptr;
    SegmentedControl *container_ = nullptr;
    SegmentedControl *resolution_ = nullptr;
    SegmentedControl *videoMode_ = nullptr;
    SegmentedControl *audioMode_ = nullptr;
    QWidget *videoCustom_ = nullptr;
    QWidget *audioCustom_ = nullptr;
    QLineEdit *videoField_ = nullptr;
    QLineEdit *audioField_ = nullptr;
    // Why a custom bitrate typed cannot go out; hidden while it can.
    QLabel *videoRefusal_ = nullptr;
    QLabel *audioRefusal_ = nullptr;
    QLabel *notice_ = nullptr;
    // The rows a soft track leaves alone (it copies picture and sound as
    // they are), and the line that says so while it is chosen.
    QWidget *resolutionRow_ = nullptr;
    QWidget *videoBitrateRow_ = nullptr;
    QWidget *audioBitrateRow_ = nullptr;
    QLabel *copyNotice_ = nullptr;
    QWidget *startRow_ = nullptr;
    QWidget *resultRow_ = nullptr;
    QLabel *resultText_ = nullptr;
    QPushButton *revealButton_ = nullptr;
};
