/*
 * Shows a row of checkable buttons as one exclusive choice without a button group: current_ and
 * selection_ hold the state, and showChecked copies it onto the buttons. Clicks and both setters
 * update the state and then call it, but only clicks emit signals. The first constructor builds
 * style-sheet push buttons on the control itself; the second puts self-painted Segments on a
 * Strip, whose Outline lies on top, and registers the accessibility factory. In both forms
 * options_ and segments_ run in parallel, so one index serves both.
 */
#include "ui/widgets/SegmentedControl.h"

#include "app/ThemePalette.h"
#include "ui/widgets/ViewStyle.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace {

QPainterPath rounded(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

class Outline final : public QWidget {
public:
    Outline(qreal radius, QWidget *parent) : QWidget(parent), radius_(radius)
    {
        // The outline covers the whole strip, so without this it would take the clicks meant for
        // the segments.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ThemePalette::current().border, 1));
        painter.drawPath(rounded(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_ - 0.5));
    }

private:
    qreal radius_;
};

// The strip: its segments are clipped to its rounded shape (each segment
// clips itself against it) and the outline is laid over all of them.
class Strip final : public QWidget {
public:
    Strip(qreal radius, QWidget *parent) : QWidget(parent), radius_(radius), outline_(new Outline(radius, this)) {}
    qreal radius() const { return radius_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(rounded(QRectF(rect()), radius_), ThemePalette::current().field);
    }
    void resizeEvent(QResizeEvent *) override
    {
        // Later siblings stack above earlier ones, and the segments are added after the outline;
        // raising it here puts the border back over them.
        outline_->setGeometry(rect());
        outline_->raise();
    }

private:
    qreal radius_;
    Outline *outline_;
};

class Segment final : public QToolButton {
public:
    Segment(const QString &title, const ControlMetrics &metrics, Strip *strip)
        : QToolButton(strip), metrics_(metrics), strip_(strip)
    {
        setText(title);
        setCheckable(true);
        setAutoRaise(true);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // Must measure with the font paintEvent draws in. A 41.3 px title with 10 px of padding on
        // each side needs 61.3, rounded up to 62.
        const QFontMetricsF font(viewstyle::systemFont(metrics_.parameterFont));
        return QSizeF(std::ceil(font.horizontalAdvance(text()) + 2 * metrics_.parameterHorizontalPadding),
                      metrics_.parameterHeight)
            .toSize();
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemePalette &palette = ThemePalette::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moves the strip's shape into the segment's own coordinates. In a 180 px strip, a segment
        // at x = 60 sees it from -60 to 120, so the rounded corners cut only segments that reach
        // the strip's ends. The segment must stay a direct child of the strip for pos() to fit.
        const QRectF stripShape = QRectF(strip_->rect()).translated(-QPointF(pos()));
        painter.setClipPath(rounded(stripShape, strip_->radius()));
        painter.fillRect(rect(), isChecked() ? palette.controlActive : palette.field);
        painter.setFont(viewstyle::systemFont(metrics_.parameterFont));
        painter.setPen(isChecked() ? palette.textPrimary : palette.textSecondary);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }

private:
    ControlMetrics metrics_;
    Strip *strip_;
};

const QString stripName = QStringLiteral("segmentedStrip");

// A segment is a button to assistive technology (Qt would call a checkable
// button a check box); the chosen one is checked.
class SegmentAccessible final : public QAccessibleWidget {
public:
    explicit SegmentAccessible(Segment *segment) : QAccessibleWidget(segment, QAccessible::Button) {}

    Segment *segment() const { return static_cast<Segment *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return segment()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = segment()->isChecked();
        return state;
    }
    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAction(const QString &action) override
    {
        // click() takes the same path as the mouse, so the choice is updated and reported; a
        // disabled segment ignores it.
        if (action == QAccessibleActionInterface::pressAction())
            segment()->click();
    }
};

// Assistive technology meets the strip as one group, named by the caption
// whether it is drawn or not, with the segments as buttons inside it.
QAccessibleInterface *stripAccessible(const QString &, QObject *object)
{
    // Strip and Segment have no Q_OBJECT, so qobject_cast cannot pick them out. A null result
    // leaves other objects to Qt's other factories.
    if (auto *strip = dynamic_cast<Strip *>(object))
        return new QAccessibleWidget(strip, QAccessible::Grouping);
    if (auto *segment = dynamic_cast<Segment *>(object))
        return new SegmentAccessible(segment);
    return nullptr;
}

} // namespace

namespace {
// Room beside a segment's title: its borders and a little air.
constexpr int segmentTextPadding = 12;
} // namespace

SegmentedControl::SegmentedControl(const QStringList &titles, int width, QWidget *parent) : QWidget(parent)
{
    const ThemePalette &theme = ThemePalette::current();
    // The segments share the width equally; a title longer than its share
    // (English ones) widens the whole strip rather than being cut.
    int widest = 0;
    for (const QString &title : titles)
        widest = std::max(widest, fontMetrics().horizontalAdvance(title) + segmentTextPadding);
    // Three titles whose widest needs 80 px turn a width of 200 into 240; a width of 300 stays and
    // gives each segment 100.
    setFixedWidth(std::max(width, widest * int(titles.size())));
    strip_ = this;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        options_.append({QVariant(i), titles[i]});
        auto *segment = new QPushButton(titles[i]);
        segment->setObjectName(QStringLiteral("segment%1").arg(i));
        segment->setAutoDefault(false);
        // Ignored makes the layout disregard title lengths, so the segments get equal shares.
        segment->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        const bool first = i == 0;
        const bool last = i + 1 == titles.size();
        // Only the end segments get 5 px corners, and every segment but the first drops its left
        // border so that neighbours share one line. The colours are written into the text, so they
        // stay those of the palette at construction.
        segment->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; padding: 3px 0px;"
                           " border-top-left-radius: %4px; border-bottom-left-radius: %4px;"
                           " border-top-right-radius: %5px; border-bottom-right-radius: %5px; %6 }"
                           "QPushButton:checked { color: white; background: %7; }"
                           "QPushButton:disabled { color: %8; }")
                .arg(theme.textPrimary.name(), theme.control.name(QColor::HexArgb), theme.border.name(QColor::HexArgb))
                .arg(first ? 5 : 0)
                .arg(last ? 5 : 0)
                .arg(first ? QString() : QStringLiteral("border-left: none;"))
                .arg(theme.accent.name(), theme.textTertiary.name()));
        addSegment(segment, i);
        row->addWidget(segment);
    }
    // The index is checked against options_, so with no titles this does nothing and current_
    // stays -1.
    setCurrentIndex(0);
}

SegmentedControl::SegmentedControl(const QString &label, bool showsLabel, const QList<Option> &options,
                                   const QVariant &selection, const ControlMetrics &metrics, QWidget *parent)
    : QWidget(parent), options_(options)
{
    const ThemePalette &palette = ThemePalette::current();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(metrics.parameterHorizontalPadding - 2));
    if (showsLabel) {
        auto *caption = new QLabel(label, this);
        caption->setObjectName(QStringLiteral("segmentedLabel"));
        caption->setTextFormat(Qt::PlainText);
        caption->setFont(viewstyle::systemFont(metrics.parameterFont));
        viewstyle::setTextColor(caption, palette.textQuaternary);
        row->addWidget(caption, 0, Qt::AlignVCenter);
    }
    // A static initialiser runs once per process, here before the first Strip is made, so the
    // factory is in place when its accessible interface is asked for.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(stripAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    auto *strip = new Strip(metrics.parameterRadius, this);
    strip_ = strip;
    strip_->setObjectName(stripName);
    strip_->setAccessibleName(label);
    auto *segmentsRow = new QHBoxLayout(strip_);
    segmentsRow->setContentsMargins(0, 0, 0, 0);
    segmentsRow->setSpacing(0);
    for (int index = 0; index < options_.size(); ++index) {
        // Lines go between segments only: three options give two. They take layout slots but no
        // places in segments_, so its indices still match options_.
        if (index > 0) {
            auto *line = new QWidget(strip_);
            line->setObjectName(QStringLiteral("segmentedSeparator"));
            line->setFixedSize(1, static_cast<int>(metrics.parameterHeight));
            viewstyle::setBackground(line, palette.separator);
            segmentsRow->addWidget(line);
            ++separators_;
        }
        auto *segment = new Segment(options_[index].title, metrics, strip);
        segment->setAccessibleName(options_[index].title);
        addSegment(segment, index);
        segmentsRow->addWidget(segment);
    }
    row->addWidget(strip_, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSelection(selection);
}

void SegmentedControl::addSegment(QAbstractButton *segment, int index)
{
    segment->setCheckable(true);
    // The index is captured here and must equal the segment's place in segments_, so segments are
    // added in the order of options_.
    connect(segment, &QAbstractButton::clicked, this, [this, index] {
        // A click on the chosen segment would uncheck it; it stays chosen.
        const bool changed = index != current_;
        current_ = index;
        selection_ = options_[index].value;
        showChecked();
        // State and buttons are already updated when the signals go out, so a slot that reads the
        // control sees the new choice.
        Q_EMIT selectionChosen(selection_);
        if (changed)
            Q_EMIT currentIndexChanged(index);
    });
    segments_.append(segment);
}

void SegmentedControl::setCurrentIndex(int index)
{
    if (index < 0 || index >= options_.size())
        return;
    current_ = index;
    selection_ = options_[index].value;
    showChecked();
}

void SegmentedControl::setSelection(const QVariant &selection)
{
    // A value that matches no option is still kept: selection() returns it while currentIndex() is
    // -1 and nothing is checked. Of equal values the first wins.
    selection_ = selection;
    current_ = -1;
    for (int index = 0; index < options_.size(); ++index) {
        if (options_[index].value == selection_) {
            current_ = index;
            break;
        }
    }
    showChecked();
}

void SegmentedControl::showChecked()
{
    // setChecked does not emit clicked, so this cannot re-enter the click handler.
    for (int index = 0; index < segments_.size(); ++index)
        segments_[index]->setChecked(index == current_);
}
