#pragma once

#include <QFrame>
#include <QPointer>

class QComboBox;
class QLabel;
class SubtitleBurnStyle;

// The font and outline pickers of a document, shown under the button that
// opened it and closed like any popup. A pick is written to the document at
// once; previews and later burns follow it.
class SubtitleStylePopover : public QFrame {
    Q_OBJECT
public:
    explicit SubtitleStylePopover(SubtitleBurnStyle &style, QWidget *parent = nullptr);

    QComboBox *fontPicker() const { return fonts_; }
    QComboBox *emphasisPicker() const { return emphases_; }
    QLabel *fontDetail() const { return fontDetail_; }
    QLabel *emphasisDetail() const { return emphasisDetail_; }

    // Below `anchor`, centred on it.
    void presentBelow(QWidget *anchor);

private:
    void follow();

    QPointer<SubtitleBurnStyle> style_;
    QComboBox *fonts_ = nullptr;
    QComboBox *emphases_ = nullptr;
    QLabel *fontDetail_ = nullptr;
    QLabel *emphasisDetail_ = nullptr;
};
