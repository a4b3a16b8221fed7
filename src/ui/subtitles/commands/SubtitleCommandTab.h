#pragma once

#include "app/SubtitleCommandStripSettings.h"
#include "app/SubtitleLayoutMetrics.h"

#include <QAbstractButton>

// One category tab of the command bar. Active (selected and unfolded) it is
// filled, semibold and underlined in the accent colour; otherwise it is
// plain. It has no hover or pressed look.
class SubtitleCommandTab : public QAbstractButton {
    Q_OBJECT
public:
    SubtitleCommandTab(SubtitleCommandCategory category, const SubtitleLayoutMetrics &metrics,
                       QWidget *parent = nullptr);

    SubtitleCommandCategory category() const { return category_; }
    bool isActive() const { return isActive_; }
    void setActive(bool active);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;

    SubtitleCommandCategory category_;
    SubtitleLayoutMetrics metrics_;
    bool isActive_ = false;
};
