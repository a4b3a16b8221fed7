#pragma once

#include "ui/batch/tabkit/BatchTabContext.h"

#include <QPointer>
#include <QWidget>

class LocalModelStore;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TranscribeChoicePickers;

// Where the recognition of the selected videos without subtitles is chosen:
// the model and language pickers with a note on the chosen model, or, until
// the backend answers, the checking line or the failed check with "重新检测".
// Empty otherwise.
class BatchRecognitionChoicePanel final : public QWidget {
    Q_OBJECT
public:
    enum class Form { empty, checking, failed, ready };

    BatchRecognitionChoicePanel(BatchTabContext context, LocalModelStore &models, QWidget *parent = nullptr);

    Form form() const { return form_; }

private:
    void refresh();
    void rebuildPickers();

    BatchTabContext context_;
    Form form_ = Form::empty;
    QLabel *checking_ = nullptr;
    QLabel *failure_ = nullptr;
    QPushButton *recheck_ = nullptr;
    QVBoxLayout *pickerSlot_ = nullptr;
    QPointer<TranscribeChoicePickers> pickers_;
    QPushButton *refreshList_ = nullptr;
    QLabel *modelNote_ = nullptr;
};
