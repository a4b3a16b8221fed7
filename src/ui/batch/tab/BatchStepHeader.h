#pragma once

#include <QWidget>

class QLabel;

// The header of one guided step: its number in an accent disc and its
// title. A step is never marked done or current.
class BatchStepHeader final : public QWidget {
    Q_OBJECT
public:
    BatchStepHeader(int number, const QString &title, QWidget *parent = nullptr);

    void setNumber(int number);
    void setTitle(const QString &title);
    int number() const { return number_; }
    QString title() const;

private:
    int number_ = 0;
    QLabel *disc_ = nullptr;
    QLabel *title_ = nullptr;
};
