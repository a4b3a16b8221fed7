#pragma once

#include "recognition/TranscribeChoice.h"
#include "recognition/TranscribeOptions.h"

#include <QWidget>

class QComboBox;

// The model and language pickers every recognition form shares, bound to a
// choice their parent owns: they start from the parent's choice and report
// each change through choiceChanged. They never save the choice.
class TranscribeChoicePickers : public QWidget {
    Q_OBJECT
public:
    // `compact` is the smaller layout for narrow places.
    TranscribeChoicePickers(const TranscribeOptions &options, const TranscribeChoice &choice, bool compact = false,
                            QWidget *parent = nullptr);

    TranscribeChoice choice() const { return choice_; }

    // A model's key in the model picker: its engine, "|", its model.
    static QString selectionKey(const QString &engine, const QString &model);
    // What picking the model entry tagged `key` does: only a key that splits
    // into two non-empty parts changes the engine and model, and then a
    // language the new engine cannot recognise falls back to "auto".
    void chooseModelKey(const QString &key);
    // The languages the picker offers for `engine`, "auto" always among them.
    QStringList languagesFor(const QString &engine) const;

Q_SIGNALS:
    void choiceChanged(const TranscribeChoice &choice);

private:
    void showChoice();
    void fillLanguages();

    TranscribeOptions options_;
    TranscribeChoice choice_;
    QComboBox *model_ = nullptr;
    QComboBox *language_ = nullptr;
};
