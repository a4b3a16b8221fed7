#pragma once

#include "recognition/TranscribeChoice.h"
#include "recognition/TranscribeOptions.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class SettingsStore;

// The choice of engine, model and language before a sibling transcription:
// a heading, the pickers, a warning while the chosen model is not
// downloaded, and "取消" / "开始生成". The engine and model are remembered
// for next time only when the user starts.
class TranscribeOptionsForm : public QWidget {
    Q_OBJECT
public:
    using Start = std::function<void(const TranscribeChoice &)>;

    TranscribeOptionsForm(TranscribeOptions options, std::function<void()> cancel, Start start,
                          SettingsStore &defaults, QWidget *parent = nullptr);

    // The remembered pair when the options list it as ready, otherwise the
    // options' default pair (ready, listed or not); the language is "auto".
    static TranscribeChoice initialChoice(const TranscribeOptions &options, SettingsStore &defaults);

    TranscribeChoice choice() const { return choice_; }
    bool isChosenModelReady() const;

private:
    void setChoice(const TranscribeChoice &choice);
    void showReadiness();
    void startPressed();

    TranscribeOptions options_;
    std::function<void()> cancel_;
    Start start_;
    SettingsStore &defaults_;
    TranscribeChoice choice_;
    QLabel *warning_ = nullptr;
    QVBoxLayout *column_ = nullptr;
    QPushButton *startButton_ = nullptr;
};
