#pragma once

#include "sibling/bridge/TesselWhisperClient.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// The state of one sibling transcription as the client reports it: a phase
// icon and title, the bar and the sibling's message while it runs, the
// summary or the failure at the end, and "取消" or "知道了". Redrawn from
// the client on every phase change; it holds nothing of its own.
class TesselWhisperProgressView : public QWidget {
    Q_OBJECT
public:
    TesselWhisperProgressView(TesselWhisperClient *client, std::function<void()> cancel,
                              std::function<void()> dismiss, QWidget *parent = nullptr);

    // The title of a phase; a running phase is named by the sibling's step,
    // compared exactly.
    static QString title(const TesselWhisperPhase &phase);

Q_SIGNALS:
    // After each redraw, so the sheet can fit its height.
    void redrawn();

private:
    void redraw();

    QPointer<TesselWhisperClient> client_;
    std::function<void()> cancel_;
    std::function<void()> dismiss_;
    QVBoxLayout *column_ = nullptr;
    QWidget *content_ = nullptr;
};
