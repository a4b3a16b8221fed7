/*
 * Shows a small check mark and text while the drafts report a saved key, and hides itself
 * otherwise. refresh() decides both text and visibility from savedKey(); it runs at construction,
 * on each status change and when the badge gets another parent.
 */
#include "ui/subtitles/translation/SubtitleSavedBadge.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/subtitles/translation/TranslationCredentialDrafts.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

SubtitleSavedBadge::SubtitleSavedBadge(TranslationCredentialDrafts &drafts, QWidget *parent)
    : QWidget(parent), drafts_(&drafts)
{
    setObjectName(QStringLiteral("subtitleSavedBadge"));
    const ThemePalette &palette = ThemePalette::current();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto *icon = new QLabel(this);
    icon->setPixmap(SymbolIcon::pixmap(QStringLiteral("checkmark.circle.fill"), palette.success, 10,
                                       devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto *text = new QLabel(this);
    text_ = text;
    text->setObjectName(QStringLiteral("subtitleSavedBadgeText"));
    text->setTextFormat(Qt::PlainText);
    text->setFont(viewstyle::systemFont(10));
    viewstyle::setTextColor(text, palette.success);
    row->addWidget(text, 0, Qt::AlignVCenter);
    // Keeps the badge at its size hint, so a layout gives spare room to its neighbours.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    connect(&drafts, &TranslationCredentialDrafts::statusChanged, this, &SubtitleSavedBadge::refresh);
    refresh();
}

bool SubtitleSavedBadge::event(QEvent *event)
{
    // A badge made without a parent is not shown even if a key is saved; this is where it appears
    // once it is put into a widget.
    if (event->type() == QEvent::ParentChange)
        refresh();
    return QWidget::event(event);
}

void SubtitleSavedBadge::refresh()
{
    // Drafts that are already gone count as no saved key, so the badge hides.
    const std::optional<QString> key = drafts_ ? drafts_->savedKey() : std::nullopt;
    const bool saved = key.has_value();
    // Names the key the store holds, not the one being typed.
    if (key)
        text_->setText(localizedFormat("已保存（尾号 %1$@）", {TranslationCredentialDrafts::keyEnding(*key)}));
    // Shown without a parent it would be a window of its own.
    if (!saved)
        hide();
    else if (parentWidget())
        show();
}
