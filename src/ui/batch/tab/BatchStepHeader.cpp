/*
 * Lays out one row with a numbered disc, a title and a stretch that keeps both at the leading
 * edge; the title is stored only in its label, while the number is also kept as an int.
 */
#include "ui/batch/tab/BatchStepHeader.h"

#include "ui/batch/tabkit/BatchTabStyle.h"

#include <QHBoxLayout>
#include <QLabel>

BatchStepHeader::BatchStepHeader(int number, const QString &title, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("batchStepHeader"));
    const ThemePalette &colors = batchstyle::palette();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(8);
    disc_ = batchstyle::label({}, 11, Qt::white, this, QFont::Bold);
    disc_->setObjectName(QStringLiteral("batchStepNumber"));
    disc_->setFixedSize(20, 20);
    disc_->setAlignment(Qt::AlignCenter);
    // The radius is half of the fixed 20 by 20 size, which turns the square label into a circle.
    disc_->setStyleSheet(
        QStringLiteral("QLabel { color: white; background: %1; border-radius: 10px; }").arg(colors.accent.name()));
    row->addWidget(disc_);
    title_ = batchstyle::label(title, 14, colors.textPrimary, this, QFont::DemiBold);
    title_->setObjectName(QStringLiteral("batchStepTitle"));
    row->addWidget(title_);
    row->addStretch(1);
    // Comes last because setNumber() writes into disc_, which has to exist by then.
    setNumber(number);
}

void BatchStepHeader::setNumber(int number)
{
    number_ = number;
    disc_->setText(QString::number(number));
}

void BatchStepHeader::setTitle(const QString &title)
{
    title_->setText(title);
}

QString BatchStepHeader::title() const
{
    return title_->text();
}
