/*
 * Builds a centred column of icon, two texts and a button, and passes a click on to the caller's
 * callback. The constructor does all the building; afterwards only the callback and the
 * multiple-selection flag are used, in openFilePicker(). Colours are read from the palette once,
 * during construction.
 */
#include "ui/widgets/EmptyWorkspaceView.h"

#include "app/ThemePalette.h"
#include "ui/widgets/ModelViewParts.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *line(const QString &text, qreal pointSize, QFont::Weight weight, const QColor &colour)
{
    // The label has no parent yet; adding it to the column's layout gives it one.
    QLabel *label = ModelViewParts::text(text, pointSize, colour, weight);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

EmptyWorkspaceView::EmptyWorkspaceView(Content content, OpenPanel openPanel, QWidget *parent)
    : QWidget(parent), openPanel_(std::move(openPanel)), allowsMultipleSelection_(content.allowsMultipleSelection)
{
    const ThemePalette &palette = ThemePalette::current();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(16);
    // Centred vertically; the texts take the whole width and wrap only when it runs out.
    column->addStretch(1);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("emptyWorkspaceIcon"));
    icon->setPixmap(SymbolIcon::pixmap(content.icon, palette.textTertiary, 46, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon, 0, Qt::AlignHCenter);

    // A layout of its own keeps the two texts 6 apart, while the column's other parts stand 16
    // apart.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(line(content.title, 16, QFont::DemiBold, palette.textPrimary));
    texts->addWidget(line(content.subtitle, 12.5, QFont::Normal, palette.textTertiary));
    column->addLayout(texts);

    choose_ = viewstyle::accentButton(content.buttonLabel, palette.accent, this);
    choose_->setObjectName(QStringLiteral("chooseFilesButton"));
    connect(choose_, &QPushButton::clicked, this, &EmptyWorkspaceView::openFilePicker);
    // Added to the column's own spacing, so the button stands a little further from the texts.
    column->addSpacing(4);
    column->addWidget(choose_, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void EmptyWorkspaceView::openFilePicker()
{
    // Without a callback a click does nothing; calling an empty std::function would throw.
    if (openPanel_)
        openPanel_(allowsMultipleSelection_);
}
