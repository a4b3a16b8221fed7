/*
 * Builds a card whose header click shows or hides its content. The card stores no open state:
 * toggle writes through one function, and syncExpanded reads the other to set the arrow and the
 * content's visibility. A change made elsewhere therefore shows up once syncExpanded is called.
 * Summary and warning are kept in their labels, and the getters read them back from there.
 */
#include "ui/batch/tab/BatchCollapsibleCard.h"

#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/widgets/ElidedLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

BatchCollapsibleCard::BatchCollapsibleCard(const QString &title, std::function<bool()> isExpanded,
                                           std::function<void(bool)> setExpanded, QWidget *content, QWidget *parent)
    : QWidget(parent), isExpanded_(std::move(isExpanded)), setExpanded_(std::move(setExpanded)), content_(content)
{
    const ThemePalette &colors = batchstyle::palette();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);
    viewstyle::setBackground(divider, colors.separator);
    column->addWidget(divider);

    label_ = new QWidget(this);
    label_->setObjectName(QStringLiteral("batchCardLabel"));
    label_->setCursor(Qt::PointingHandCursor);
    // The label is a plain widget without a click signal, so the card watches its mouse events in
    // eventFilter.
    label_->installEventFilter(this);
    auto *labelRow = new QHBoxLayout(label_);
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->setSpacing(6);
    disclosure_ = new QToolButton(label_);
    disclosure_->setObjectName(QStringLiteral("batchCardDisclosure"));
    disclosure_->setAutoRaise(true);
    disclosure_->setFixedSize(16, 16);
    connect(disclosure_, &QToolButton::clicked, this, &BatchCollapsibleCard::toggle);
    labelRow->addWidget(disclosure_, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    QLabel *titleLabel = batchstyle::label(title, 13, colors.textPrimary, label_, QFont::DemiBold);
    titleLabel->setObjectName(QStringLiteral("batchCardTitle"));
    titleRow->addWidget(titleLabel);
    summary_ = new ElidedLabel({}, label_, Qt::ElideMiddle);
    summary_->setObjectName(QStringLiteral("batchCardSummary"));
    summary_->setFont(viewstyle::systemFont(10.5));
    summary_->setTextColor(colors.textQuaternary);
    titleRow->addWidget(summary_, 1);
    texts->addLayout(titleRow);
    warning_ = batchstyle::label({}, 10.5, colors.warning, label_);
    warning_->setObjectName(QStringLiteral("batchCardWarning"));
    warning_->setWordWrap(true);
    warning_->hide();
    texts->addWidget(warning_);
    labelRow->addLayout(texts, 1);
    column->addWidget(label_);

    auto *holder = new QWidget(this);
    auto *holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 8, 0, 0);
    holderColumn->addWidget(content_);
    column->addWidget(holder);
    // From here content_ means the holder, not the widget passed in, so hiding it also removes the
    // 8-pixel gap above the content. This must come before syncExpanded, which acts on content_.
    content_ = holder;
    syncExpanded();
}

void BatchCollapsibleCard::setSummary(const QString &summary)
{
    summary_->setText(summary);
    summary_->setToolTip(summary);
}

void BatchCollapsibleCard::setWarning(const std::optional<QString> &warning)
{
    warning_->setVisible(warning.has_value());
    warning_->setText(warning ? QStringLiteral("⚠︎ ") + *warning : QString());
}

QString BatchCollapsibleCard::summary() const
{
    return summary_->text();
}

std::optional<QString> BatchCollapsibleCard::warning() const
{
    // isHidden tells whether the warning itself was hidden; isVisible would also be false whenever
    // the card or a parent isn't on screen, and a set warning would be lost. The returned text
    // includes the sign that setWarning puts in front.
    if (warning_->isHidden())
        return std::nullopt;
    return warning_->text();
}

void BatchCollapsibleCard::syncExpanded()
{
    const bool open = isExpanded_();
    disclosure_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    content_->setVisible(open);
}

void BatchCollapsibleCard::toggle()
{
    // The state is read back after the write, so the card shows what was really stored, even if
    // the setter kept the old value.
    setExpanded_(!isExpanded_());
    syncExpanded();
}

bool BatchCollapsibleCard::eventFilter(QObject *watched, QEvent *event)
{
    // Acting on release lets the user cancel by dragging off the label first. A click on the title
    // reaches the label because a plain QLabel passes mouse events to its parent, while the arrow
    // button consumes its own, so a click there toggles once through its signal and not a second
    // time here.
    if (watched == label_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && label_->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        toggle();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
