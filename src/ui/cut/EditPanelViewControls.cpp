/*
 * Builds the cut panel's widgets once and later copies the model's state into them. User actions
 * go from a widget's signal to editState_ or to a method of the panel; the refresh methods carry
 * state the other way, from editState_ and the message fields back to the widgets. Those methods
 * use the stored widget pointers without testing them, so the make methods must run before the
 * first refresh. Where a refresh sets a checkbox or slider, it blocks that widget's signals so
 * that the value isn't sent back to the model as if the user had changed it.
 */
#include "ui/cut/EditPanelView.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "services/TimeFormatting.h"
#include "workspace/CutRulerLabels.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"
#include "workspace/EditState.h"
#include "ui/cut/CutFilmStrip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The panel's controls: the toolbar, the time ruler, the audio row and the
// action bar, built once and refreshed in place when the cut changes.

namespace {

QLabel *textLabel(const QString &text, qreal points, const QColor &color, QWidget *parent,
                  QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(text, parent);
    label->setFont(viewstyle::systemFont(points, weight));
    viewstyle::setTextColor(label, color);
    return label;
}

// The toolbar's button look: icon, title and shortcut hint in a row on a
// rounded control-coloured face with a border; the whole face is clickable.
QPushButton *toolbarButton(const QString &symbol, const QString &title, const QString &hint, QList<QLabel *> &labels,
                           QWidget *parent)
{
    // The button's own text and icon stay unset; what the user sees comes from three child labels
    // laid out on top of it. That lets a caller recolour the icon and title separately later.
    const ThemePalette &palette = ThemePalette::current();
    auto *button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 7px; }")
                              .arg(palette.control.name(), palette.border.name()));
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(11, 6, 11, 6);
    row->setSpacing(6);
    auto *icon = new QLabel(button);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(SymbolIcon::pixmap(symbol, palette.textPrimary, 12, button->devicePixelRatioF()));
    auto *titleLabel = textLabel(title, 12, palette.textPrimary, button);
    auto *hintLabel = textLabel(hint, 12, palette.textTertiary, button);
    // The labels cover most of the face, so mouse events have to pass through them to the button
    // underneath.
    for (QLabel *label : {icon, titleLabel, hintLabel}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label);
    }
    // The order is a contract: refreshSelection() redraws entry 0 as the icon and recolours entry
    // 1 as the title.
    labels = {icon, titleLabel, hintLabel};
    // A push button sizes itself from its own text and icon, which are empty here, so the row's
    // size is imposed as the minimum to keep the labels from being cut off.
    button->setMinimumSize(row->sizeHint());
    return button;
}

QString percentText(double volume)
{
    return QString::number(static_cast<long long>(std::trunc(volume * 100))) + QLatin1Char('%');
}

} // namespace

// Creates the toolbar in its unfilled state: the second hint line is empty and the delete button
// has its enabled look until refreshRipple() and refreshSelection() have run.
QWidget *EditPanelView::makeToolbar()
{
    const ThemePalette &palette = ThemePalette::current();
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    // Needed only for the out parameter; the split button's labels are never recoloured, so the
    // list is dropped at the end of this method.
    QList<QLabel *> splitLabels;
    splitButton_ = toolbarButton(QStringLiteral("arrow.left.and.right.square"), localized("分割"),
                                 QStringLiteral("Ctrl+B"), splitLabels, bar);
    splitButton_->setObjectName(QStringLiteral("splitButton"));
    // The shortcut clicks the button, so key and mouse share splitAtPointer(). The "Ctrl+B" passed
    // above is only drawn text and must be changed together with this line. Calling setText() on
    // the button would replace the shortcut, one more reason to keep the title in a child label.
    splitButton_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    connect(splitButton_, &QPushButton::clicked, this, &EditPanelView::splitAtPointer);

    // The labels go into a member this time because their colour follows the selection. The ⌫ is a
    // drawn hint; no shortcut is set on this button.
    deleteButton_ = toolbarButton(QStringLiteral("trash"), localized("删除片段"), QStringLiteral("⌫"),
                                  deleteButtonLabels_, bar);
    deleteButton_->setObjectName(QStringLiteral("deleteButton"));
    connect(deleteButton_, &QPushButton::clicked, this, [this] { editState_.deleteSelectedSegment(); });

    auto *divider = new QFrame(bar);
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedHeight(16);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(palette.separator.name()));

    rippleSwitch_ = new QCheckBox(localized("删除后自动贴齐"), bar);
    rippleSwitch_->setObjectName(QStringLiteral("rippleSwitch"));
    rippleSwitch_->setFont(viewstyle::systemFont(12));
    viewstyle::setTextColor(rippleSwitch_, palette.textPrimary);
    rippleSwitch_->setStyleSheet(QStringLiteral("QCheckBox::indicator:checked { background: %1; border-radius: 3px; }")
                                     .arg(palette.accent.name()));
    // toggled also fires when code calls setChecked(), which is why refreshRipple() blocks signals
    // around it.
    connect(rippleSwitch_, &QCheckBox::toggled, this,
            [this](bool on) { editState_.setRippleDeleteEnabled(on); });

    auto *hints = new QVBoxLayout;
    hints->setSpacing(1);
    auto *first = textLabel(localized("鼠标移到下面胶片条上定位，Ctrl+B 在那里分割"), 11, palette.textTertiary, bar);
    hintSecondLine_ = textLabel(QString(), 11, palette.textTertiary, bar);
    hintSecondLine_->setObjectName(QStringLiteral("hintSecondLine"));
    for (QLabel *label : {first, hintSecondLine_}) {
        label->setAlignment(Qt::AlignRight);
        hints->addWidget(label);
    }

    row->addWidget(splitButton_);
    row->addWidget(deleteButton_);
    row->addWidget(divider);
    row->addWidget(rippleSwitch_);
    row->addStretch(1);
    row->addLayout(hints);
    return bar;
}

// Creates six empty labels; refreshSegments() writes the times once the duration is known.
QWidget *EditPanelView::makeRuler()
{
    auto *ruler = new QWidget(this);
    ruler->setObjectName(QStringLiteral("timeRuler"));
    ruler->setFixedHeight(14);
    auto *row = new QHBoxLayout(ruler);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Six labels with five equal stretches between them put the first at the left edge and the
    // last at the right edge. They are appended from left to right because refreshSegments() pairs
    // them by index with the texts of cutRulerLabels(). A second call would append six more to the
    // same list.
    for (int i = 0; i <= 5; ++i) {
        auto *label = textLabel(QString(), 9.5, ThemePalette::current().textQuaternary, ruler);
        label->setObjectName(QStringLiteral("rulerLabel"));
        rulerLabels_.append(label);
        row->addWidget(label);
        if (i < 5)
            row->addStretch(1);
    }
    return ruler;
}

// Builds the mute button, the two captions, the slider and its readout. The icon, the handle's
// position and the readout's text are filled in by refreshSound().
QWidget *EditPanelView::makeAudioRow()
{
    const ThemePalette &palette = ThemePalette::current();
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    muteButton_ = new QToolButton(bar);
    muteButton_->setObjectName(QStringLiteral("muteButton"));
    muteButton_->setFixedSize(24, 24);
    muteButton_->setCursor(Qt::PointingHandCursor);
    muteButton_->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: none; border-radius: 6px; }").arg(palette.control.name()));
    // The new state is the opposite of the model's, not of the button's, which holds no checked
    // state of its own.
    connect(muteButton_, &QToolButton::clicked, this, [this] { editState_.setMuted(!editState_.isMuted()); });

    auto *track = textLabel(localized("原始音轨"), 11.5, palette.textSecondary, bar);
    // The usual column, or the title's own width where it is longer.
    track->setFixedWidth(std::max(88, track->fontMetrics().horizontalAdvance(track->text()) + 2));
    auto *volume = textLabel(localized("音量"), 11.5, palette.textSecondary, bar);

    volumeSlider_ = new QSlider(Qt::Horizontal, bar);
    volumeSlider_->setObjectName(QStringLiteral("volumeSlider"));
    volumeSlider_->setRange(0, 150); // hundredths of 0…1.5
    volumeSlider_->setFixedWidth(140);
    volumeSlider_->setStyleSheet(QStringLiteral("QSlider::sub-page:horizontal { background: %1; border-radius: 2px; }")
                                     .arg(palette.accent.name()));
    // For example, a volume of 0.333 rounds to step 33, so a report of 33 writes nothing and 0.333
    // survives, while moving to 34 stores 0.34.
    connect(volumeSlider_, &QSlider::valueChanged, this, [this](int hundredths) {
        // The slider's own steps only: a volume between two steps stays as it is.
        if (int(std::lround(editState_.volume() * 100)) != hundredths)
            editState_.setVolume(hundredths / 100.0);
    });

    volumeValue_ = textLabel(QString(), 11, palette.textSecondary, bar);
    volumeValue_->setObjectName(QStringLiteral("volumeValue"));
    // Room for the widest value the slider reaches.
    volumeValue_->setFixedWidth(std::max(40, volumeValue_->fontMetrics().horizontalAdvance(QStringLiteral("150%")) + 2));
    volumeValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    row->addWidget(muteButton_);
    row->addWidget(track);
    row->addWidget(volume);
    row->addWidget(volumeSlider_);
    row->addWidget(volumeValue_);
    row->addStretch(1);
    return bar;
}

// Lays out the container choice, export and restore on the left, and the summary, confirmation and
// preview error on the right. Widgets that change later are kept in members; the rest belong to
// the bar through their parent alone.
QWidget *EditPanelView::makeActionBar()
{
    const ThemePalette &palette = ThemePalette::current();
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    containerPicker_ = new QComboBox(bar);
    containerPicker_->setObjectName(QStringLiteral("containerPicker"));
    containerPicker_->setFixedWidth(90);
    // The label is in upper case for display, while the item's data keeps the entry as
    // containers() gave it. container_ and setContainer() work with the data, so changing the
    // label's look doesn't affect them.
    for (const QString &entry : containers())
        containerPicker_->addItem(entry.toUpper(), entry);
    // Connected after the items are added: the combo box selects its first item by itself on
    // insertion, and that must not overwrite container_.
    connect(containerPicker_, &QComboBox::currentIndexChanged, this,
            [this](int index) { container_ = containerPicker_->itemData(index).toString(); });

    exportButton_ = new QPushButton(localized("开始处理"), bar);
    exportButton_->setObjectName(QStringLiteral("exportButton"));
    exportButton_->setCursor(Qt::PointingHandCursor);
    exportButton_->setFont(viewstyle::systemFont(12.5, QFont::DemiBold));
    // The disabled background needs HexArgb because plain name() leaves out the alpha, which would
    // paint the accent colour at full strength.
    exportButton_->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px; padding: 8px 20px; }"
                       "QPushButton:disabled { color: rgba(255, 255, 255, 120); background: %2; }")
            .arg(palette.accent.name(), viewstyle::withAlpha(palette.accent, 0.4).name(QColor::HexArgb)));
    connect(exportButton_, &QPushButton::clicked, this, &EditPanelView::exportCut);

    auto *restore = new QPushButton(localized("还原全部剪辑"), bar);
    restore->setObjectName(QStringLiteral("restoreButton"));
    restore->setFlat(true);
    restore->setCursor(Qt::PointingHandCursor);
    restore->setFont(viewstyle::systemFont(11.5));
    restore->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }").arg(palette.accent.name()));
    connect(restore, &QPushButton::clicked, this, [this] { editState_.restoreAll(); });

    auto *summaryColumn = new QVBoxLayout;
    summaryColumn->setSpacing(1);
    summary_ = textLabel(QString(), 11.5, palette.textSecondary, bar);
    summary_->setObjectName(QStringLiteral("summary"));
    auto *reencodes = textLabel(localized("导出会重新编码，不是无损裁剪"), 10.5, palette.textQuaternary, bar);
    for (QLabel *label : {summary_, reencodes}) {
        label->setAlignment(Qt::AlignRight);
        summaryColumn->addWidget(label);
    }

    // The text and its queue button share one parent so that refreshMessages() can show or hide
    // both with a single call.
    confirmation_ = new QWidget(bar);
    auto *confirmationRow = new QHBoxLayout(confirmation_);
    confirmationRow->setContentsMargins(0, 0, 0, 0);
    confirmationRow->setSpacing(8);
    confirmationText_ = textLabel(QString(), 12, palette.success, confirmation_, QFont::DemiBold);
    confirmationText_->setObjectName(QStringLiteral("enqueuedMessage"));
    // Without a fixed format QLabel guesses it, and a message containing something like a tag
    // would be rendered as rich text instead of being shown literally.
    confirmationText_->setTextFormat(Qt::PlainText);
    auto *showQueue = new QPushButton(localized("查看队列"), confirmation_);
    showQueue->setObjectName(QStringLiteral("showQueueButton"));
    showQueue->setFlat(true);
    showQueue->setCursor(Qt::PointingHandCursor);
    showQueue->setFont(viewstyle::systemFont(11.5, QFont::DemiBold));
    showQueue->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }").arg(palette.accent.name()));
    // The callback is optional; when none is set, a click does nothing.
    connect(showQueue, &QPushButton::clicked, this, [this] {
        if (services_.switchToQueue)
            services_.switchToQueue();
    });
    confirmationRow->addWidget(confirmationText_);
    confirmationRow->addWidget(showQueue);

    // Holds the text of buildErrorMessage_, which buildPreview() sets when its check fails and
    // clears when a newer check succeeds.
    previewError_ = textLabel(QString(), 11.5, palette.danger, bar);
    previewError_->setObjectName(QStringLiteral("previewError"));
    previewError_->setTextFormat(Qt::PlainText);

    row->addWidget(containerPicker_);
    row->addWidget(exportButton_);
    row->addWidget(restore);
    row->addStretch(1);
    row->addLayout(summaryColumn);
    row->addWidget(confirmation_);
    row->addWidget(previewError_);
    return bar;
}

void EditPanelView::paintEvent(QPaintEvent *)
{
    const ThemePalette &palette = ThemePalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one pixel wide is centred on its path, so the half-pixel inset makes it cover whole
    // pixels. In a panel 100 wide the path runs from 0.5 to 99.5 and the line fills the first and
    // last pixel columns; without the inset, half of it would fall outside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    viewstyle::fillRounded(painter, frame, 10, palette.panel);
    painter.setPen(QPen(palette.separator, 1));
    // The fill is already painted, and an active brush would paint over it while the outline is
    // drawn.
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, 10, 10);
}

// Brings everything that depends on the segments up to date: ruler, summary, export button and
// film strip.
void EditPanelView::refreshSegments()
{
    const double duration = editState_.sourceDuration();
    const QStringList ruler = cutRulerLabels(duration);
    // Bounded by both lists, so a shorter list of texts leaves the remaining labels as they were
    // instead of reading past its end.
    for (int i = 0; i < rulerLabels_.size() && i < ruler.size(); ++i)
        rulerLabels_[i]->setText(ruler.at(i));
    summary_->setText(localizedFormat("剪辑后 %1$@ · 已删除 %2$@ 段",
                                      {formatDuration(editState_.keptDuration()),
                                       QString::number(editState_.deletedSegmentCount())}));
    // With no kept segment there is nothing to export. buildPreview() likewise stops when the plan
    // has no ranges.
    exportButton_->setEnabled(!editState_.keptSegments().isEmpty());
    strip_->update();
}

// Matches the delete button to whether a segment is selected. When none is, the tooltip tells the
// user how to make the button available.
void EditPanelView::refreshSelection()
{
    const ThemePalette &palette = ThemePalette::current();
    const bool selected = editState_.selectedSegmentID().has_value();
    deleteButton_->setEnabled(selected);
    deleteButton_->setToolTip(selected ? localized("删除选中的片段") : localized("先在下方时间轴上点选一个片段"));
    const QColor color = selected ? palette.textPrimary : palette.textQuaternary;
    // The icon is a ready-made pixmap and the title has its own colour, so disabling the button
    // wouldn't give them this shade; both are redone by hand.
    deleteButtonLabels_[0]->setPixmap(
        SymbolIcon::pixmap(QStringLiteral("trash"), color, 12, deleteButton_->devicePixelRatioF()));
    viewstyle::setTextColor(deleteButtonLabels_[1], color);
    strip_->update();
}

// Copies the model's ripple setting to the switch, its tooltip and the second hint line, which
// describe the same mode and so change together.
void EditPanelView::refreshRipple()
{
    const bool on = editState_.rippleDeleteEnabled();
    // Without the blocker, setChecked() would emit toggled and call setRippleDeleteEnabled() from
    // inside a refresh.
    const QSignalBlocker quiet(rippleSwitch_);
    rippleSwitch_->setChecked(on);
    rippleSwitch_->setToolTip(
        on ? localized("开：删除一段后，后面的内容自动往前移，接口处不留空隙（也叫“波纹删除”）")
           : localized("关：删除一段后原地留空，不会自动贴齐；拖动分割点时会磁吸对齐附近的点"));
    hintSecondLine_->setText(on ? localized("点选片段后 Backspace 删除 · 后面内容自动贴齐")
                                : localized("点选片段后 Backspace 删除 · 原地留空，拖动分割点会磁吸对齐"));
}

// Muting changes the icon, disables the slider and replaces the percentage with a word, but the
// handle still shows the stored volume, ready for when sound returns.
void EditPanelView::refreshSound()
{
    const ThemePalette &palette = ThemePalette::current();
    const bool muted = editState_.isMuted();
    muteButton_->setIcon(SymbolIcon::icon(muted ? QStringLiteral("speaker.slash.fill")
                                                : QStringLiteral("speaker.wave.2.fill"),
                                          palette.textPrimary, 12));
    // Records which symbol is displayed, since the name can't be read back from the finished icon.
    // It has to follow the same condition as setIcon() above.
    muteButton_->setProperty("symbol", muted ? QStringLiteral("speaker.slash.fill")
                                             : QStringLiteral("speaker.wave.2.fill"));
    volumeSlider_->setEnabled(!muted);
    {
        // Placing the handle from the model isn't a user's move. The blocker also keeps a value
        // that the slider limits to its 0 to 150 range from being written back as the new volume.
        const QSignalBlocker quiet(volumeSlider_);
        volumeSlider_->setValue(int(std::lround(editState_.volume() * 100)));
    }
    volumeValue_->setText(muted ? localized("静音") : percentText(editState_.volume()));
}

// The two messages are independent, so both can be visible at once. A missing message also empties
// its label, leaving no old text behind while it is hidden.
void EditPanelView::refreshMessages()
{
    confirmation_->setVisible(enqueuedMessage_.has_value());
    confirmationText_->setText(enqueuedMessage_.value_or(QString()));
    previewError_->setVisible(buildErrorMessage_.has_value());
    previewError_->setText(buildErrorMessage_.value_or(QString()));
}

void EditPanelView::setContainer(const QString &container)
{
    // Searches the items' data, not the upper-case labels. An unknown container gives -1 and
    // leaves the choice alone. Otherwise the index change runs the handler from makeActionBar(),
    // which updates container_; if the item is already current, no signal comes and container_
    // isn't touched.
    const int index = containerPicker_->findData(container);
    if (index >= 0)
        containerPicker_->setCurrentIndex(index);
}
