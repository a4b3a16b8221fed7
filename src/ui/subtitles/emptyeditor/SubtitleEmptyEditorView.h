#pragma once

#include <QWidget>

class AppState;

// What the subtitle mode shows before a video is chosen: the editor's layout
// sketched and inactive (header commands, video tile, playback row, cue
// editor, command bar and cue table), each inactive part saying on hover
// what it will do once there is a video. Three things work: "导入视频" and
// "选择视频…" open the import dialog, "布局" switches the subtitle density.
// Fixed sizes: it does not follow the density it switches, and it reads
// nothing from the application model except in those three actions.
class SubtitleEmptyEditorView : public QWidget {
    Q_OBJECT
public:
    explicit SubtitleEmptyEditorView(AppState &app, QWidget *parent = nullptr);

    static constexpr int skeletonRowWidths[6] = {180, 140, 210, 120, 165, 195};

private:
    AppState &app_;
};
