/*
 * Lays out the placeholder of a workspace without a file: icon, two lines of text and a button,
 * centred in one column. The texts and the symbol come from the Content passed in, the colours
 * from the palette in force at construction. Clicking the button runs openFilePicker(), which
 * hands the request to the application model.
 */
#include "workspace/views/EmptyWorkspaceView.h"

#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "ui/shell/SymbolIcon.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Makes one wrapped, centred label. The parent owns it, so the caller need not keep the pointer.
QLabel *line(const QString &text, qreal pointSize, QFont::Weight weight, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps a title holding characters such as < or & from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

} // namespace

// Content lives only as long as the constructor, so the selection flag is copied for later clicks.
// The model is held by reference and must outlive the view.
EmptyWorkspaceView::EmptyWorkspaceView(AppState &app, Content content, QWidget *parent)
    : QWidget(parent), app_(app), allowsMultipleSelection_(content.allowsMultipleSelection)
{
    const ThemePalette &palette = ThemePalette::current();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(16);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("emptyWorkspaceIcon"));
    // Passes the screen's pixel ratio along with the size of 46, read once here.
    icon->setPixmap(SymbolIcon::pixmap(content.icon, palette.textTertiary, 46, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon, 0, Qt::AlignHCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(line(content.title, 16, QFont::DemiBold, palette.textPrimary, this));
    texts->addWidget(line(content.subtitle, 12.5, QFont::Normal, palette.textTertiary, this));
    column->addLayout(texts);

    choose_ = new QPushButton(content.buttonLabel, this);
    choose_->setObjectName(QStringLiteral("chooseFilesButton"));
    choose_->setCursor(Qt::PointingHandCursor);
    choose_->setFixedHeight(32);
    QFont buttonFont = choose_->font();
    buttonFont.setPointSizeF(12.5);
    buttonFont.setWeight(QFont::DemiBold);
    choose_->setFont(buttonFont);
    choose_->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; "
                                          "border-radius: 8px; padding: 0 18px; }")
                               .arg(palette.accent.name()));
    connect(choose_, &QPushButton::clicked, this, &EmptyWorkspaceView::openFilePicker);
    column->addSpacing(4);
    column->addWidget(choose_, 0, Qt::AlignHCenter);
}

void EmptyWorkspaceView::openFilePicker() { app_.presentOpenPanel(allowsMultipleSelection_); }
