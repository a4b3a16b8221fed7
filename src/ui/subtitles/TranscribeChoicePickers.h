#pragma once

#include "recognition/TranscribeChoice.h"
#include "recognition/TranscribeOptions.h"

#include <QWidget>

class QComboBox;

// The model and language pickers every recognition form shares. Picking a
// model whose languages lack the chosen one resets the language to "auto".
// The pickers never save the choice.
class TranscribeChoicePickers : public QWidget {
    Q_OBJECT
public:
    TranscribeChoicePickers(const TranscribeOptions &options, const TranscribeChoice &choice, bool compact = false,
                            QWidget *parent = nullptr);

    TranscribeChoice choice() const { return choice_; }

Q_SIGNALS:
    void choiceChanged(const TranscribeChoice &choice);

private:
    void fillLanguages();

    TranscribeOptions options_;
    TranscribeChoice choice_;
    QComboBox *model_ = nullptr;
    QComboBox *language_ = nullptr;
};
