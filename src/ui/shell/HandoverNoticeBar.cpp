/*
 * Mirrors the application model's handover notice in a bar. The bar keeps no notice of its own:
 * the close button clears the one in the model, and the model's change signal brings the text and
 * visibility back in line through sync().
 */
#include "ui/shell/HandoverNoticeBar.h"

#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

HandoverNoticeBar::HandoverNoticeBar(AppState &app, QWidget *parent) : QFrame(parent), app_(app)
{
    setObjectName(QStringLiteral("handoverNotice"));
    const ThemePalette &colors = ThemePalette::current();
    // The selector names this object because QLabel is a QFrame too; a bare QFrame rule would put
    // the border and background around the text as well.
    setStyleSheet(QStringLiteral("QFrame#handoverNotice { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(colors.panel.name(QColor::HexArgb), colors.border.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 10, 8);
    row->setSpacing(12);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("handoverNoticeText"));
    // File names come from outside.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setFont(viewstyle::systemFont(12));
    viewstyle::setTextColor(text_, colors.textPrimary);
    row->addWidget(text_, 1);
    auto *close = new QPushButton(localized("关闭"), this);
    close->setObjectName(QStringLiteral("handoverNoticeClose"));
    connect(close, &QPushButton::clicked, this, [this] { app_.setHandoverNotice(std::nullopt); });
    row->addWidget(close, 0, Qt::AlignVCenter);
    connect(&app_, &AppState::handoverNoticeChanged, this, &HandoverNoticeBar::sync);
    // The model may already hold a notice when the bar is made, and no signal would come for that
    // one.
    sync();
}

QString HandoverNoticeBar::text() const
{
    return text_->text();
}

void HandoverNoticeBar::place(const QRect &area)
{
    // Leaves at least 20 on either side: an area 1000 wide gives 720, one 600 wide gives 560.
    const int width = std::min(area.width() - 40, 720);
    // heightForWidth() is not positive when the layout has no height that depends on width; the
    // size hint serves then.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    // Low in the window, where it covers no button of a workspace's header.
    setGeometry(area.left() + (area.width() - width) / 2, area.bottom() + 1 - 16 - height, width, height);
}

void HandoverNoticeBar::sync()
{
    const std::optional<LocalizedMessage> &notice = app_.handoverNotice();
    // Without a notice the label gets an empty message's text, so the old one does not linger in
    // text().
    text_->setText(notice.value_or(LocalizedMessage()).text());
    setVisible(notice.has_value());
    if (notice) {
        if (parentWidget())
            place(parentWidget()->rect());
        raise();
    }
}
