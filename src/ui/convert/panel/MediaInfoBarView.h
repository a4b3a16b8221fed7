#pragma once

#include "media/MediaInfoBar.h"
#include "media/MediaMetadata.h"
#include "transcode/engine/CompressionEstimator.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;
class QToolButton;

// The strip that describes the selected file and the planned output: a
// summary, a detailed view in columns, or hidden, cycled by the small
// button at its right end. The display state belongs to the caller: the
// button asks for the next state through `stateChanged`, and the bar shows
// whatever state it is given (it also takes the new state at once, so a
// caller that only listens stays in step).
class MediaInfoBarView : public QWidget {
    Q_OBJECT
public:
    explicit MediaInfoBarView(QWidget *parent = nullptr);

    void setMetadata(const std::optional<MediaMetadata> &metadata);
    // `videoCodec` names what the encode writes ("H.264", "HEVC").
    void setEstimate(const std::optional<CompressionEstimator::Estimate> &estimate,
                     const QString &videoCodec = QStringLiteral("H.264"));
    void setTargetHeight(std::optional<qint64> targetHeight);
    void setSingleLine(bool singleLine);
    MediaInfoBar::DisplayState state() const { return state_; }
    void setState(MediaInfoBar::DisplayState state);

    // The content shown now (none in the hidden state or without a file).
    QWidget *content() const { return content_; }
    QToolButton *toggleButton() const { return toggle_; }

Q_SIGNALS:
    void stateChanged(MediaInfoBar::DisplayState state);

private:
    // Fades the new content in when asked (a change of state on screen).
    void rebuild(bool animatesNextChange = false);
    QWidget *makeSimpleContent();
    QWidget *makeDetailedContent();
    void updateToggle();

    std::optional<MediaMetadata> metadata_;
    std::optional<MediaInfoBar::OutputEstimate> estimate_;
    std::optional<qint64> targetHeight_;
    bool singleLine_ = false;
    MediaInfoBar::DisplayState state_ = MediaInfoBar::DisplayState::simple;

    QHBoxLayout *row_ = nullptr;
    QWidget *content_ = nullptr;
    QToolButton *toggle_ = nullptr;
};
