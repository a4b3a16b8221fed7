/*
 * Builds a popup with two combo boxes, one for the font and one for the emphasis of a burn style,
 * each with an explaining line under it. A pick goes straight to the style's setter, and the
 * style's change signals come back through follow(), which sets both pickers and both texts. The
 * style is thus the one source of truth, and a change made elsewhere shows here too.
 */
#include "ui/subtitles/panel/SubtitleStylePopover.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "ui/widgets/ViewStyle.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *detailLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // The fixed width gives the word wrap a definite line length, so the height follows from the
    // text.
    label->setFixedWidth(260);
    label->setFont(viewstyle::systemFont(10.5));
    viewstyle::setTextColor(label, ThemePalette::current().textQuaternary);
    return label;
}

QWidget *pickerRow(const QString &title, QComboBox *picker, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *label = new QLabel(title, row);
    viewstyle::setTextColor(label, ThemePalette::current().textPrimary);
    layout->addWidget(label);
    layout->addWidget(picker, 1);
    // The labelled picker as a whole.
    row->setFixedWidth(240);
    return row;
}

} // namespace

SubtitleStylePopover::SubtitleStylePopover(SubtitleBurnStyle &style, QWidget *parent)
    : QFrame(parent, Qt::Popup), style_(&style)
{
    const ThemePalette &palette = ThemePalette::current();
    setObjectName(QStringLiteral("stylePopover"));
    // One popover serves one opening: closing it deletes it, so a pointer kept by the caller
    // dangles unless it is guarded.
    setAttribute(Qt::WA_DeleteOnClose);
    viewstyle::setBackground(this, palette.panel);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    auto *heading = new QLabel(localized("字体与描边"), this);
    heading->setFont(viewstyle::systemFont(12, QFont::DemiBold));
    viewstyle::setTextColor(heading, palette.textPrimary);
    column->addWidget(heading);

    fonts_ = new QComboBox(this);
    fonts_->setObjectName(QStringLiteral("fontPicker"));
    for (SubtitleFontChoice choice : allSubtitleFontChoices)
        fonts_->addItem(title(choice), rawValue(choice));
    column->addWidget(pickerRow(localized("字体"), fonts_, this));
    fontDetail_ = detailLabel(this, "fontDetail");
    column->addWidget(fontDetail_);

    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);
    viewstyle::setBackground(divider, palette.separator);
    column->addWidget(divider);

    emphases_ = new QComboBox(this);
    emphases_->setObjectName(QStringLiteral("emphasisPicker"));
    for (SubtitleEmphasisStyle style : allSubtitleEmphasisStyles)
        emphases_->addItem(title(style), rawValue(style));
    column->addWidget(pickerRow(localized("描边/背景"), emphases_, this));
    emphasisDetail_ = detailLabel(this, "emphasisDetail");
    column->addWidget(emphasisDetail_);

    // Shows the style's present values before the first change signal. The pickers are connected
    // through activated, which only a user's pick emits, so the setCurrentIndex calls in follow()
    // do not write back to the style.
    follow();
    connect(fonts_, &QComboBox::activated, this, [this](int index) {
        // The items were added in the order of the array, so an item's index is also its index
        // there.
        if (style_ && index >= 0 && index < int(allSubtitleFontChoices.size()))
            style_->setFontChoice(allSubtitleFontChoices[size_t(index)]);
    });
    connect(emphases_, &QComboBox::activated, this, [this](int index) {
        if (style_ && index >= 0 && index < int(allSubtitleEmphasisStyles.size()))
            style_->setEmphasis(allSubtitleEmphasisStyles[size_t(index)]);
    });
    connect(&style, &SubtitleBurnStyle::fontChoiceChanged, this, &SubtitleStylePopover::follow);
    connect(&style, &SubtitleBurnStyle::emphasisChanged, this, &SubtitleStylePopover::follow);
}

void SubtitleStylePopover::follow()
{
    if (!style_)
        return;
    // Looked up by raw value; without a match findData gives -1, which leaves the picker with no
    // selection.
    fonts_->setCurrentIndex(fonts_->findData(rawValue(style_->fontChoice())));
    emphases_->setCurrentIndex(emphases_->findData(rawValue(style_->emphasis())));
    fontDetail_->setText(detail(style_->fontChoice()));
    emphasisDetail_->setText(detail(style_->emphasis()));
    // The new texts may wrap to another number of lines.
    adjustSize();
}

void SubtitleStylePopover::presentBelow(QWidget *anchor)
{
    adjustSize();
    // The anchor's bottom centre on the screen. With an anchor 100 wide at x 500 and a popover 288
    // wide, the centre is 550 and the left edge 550 - 144 = 406.
    const QPoint bottomCentre = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
    move(bottomCentre.x() - width() / 2, bottomCentre.y());
    show();
}
