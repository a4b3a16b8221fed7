/*
 * Builds the section that limits a remux to a time range. The switch comes first, and the two time
 * rows and the status follow only while the model has trimming on. Typed text and the player's
 * position both go through the same model setters as text, so this code parses nothing itself and
 * shows whatever trimStatus reports about the result.
 */
#include "ui/convert/panel/ConvertSettingsView.h"

#include "services/Localization.h"
#include "services/TimeFormatting.h"
#include "ui/convert/panel/ConvertControls.h"
#include "ui/convert/panel/ConvertSettingsViewParts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using namespace convertui;
using namespace settingsview;

// The trim block of a one-file remux: start and end typed or taken from the
// player, and what the keyframes make of them.
QWidget *ConvertSettingsView::buildTrimSection()
{
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, 6, &box);
    widget->setObjectName(QStringLiteral("trimSection"));
    box->addWidget(sectionTitle(localized("时间范围"), widget));
    QCheckBox *toggle = switchBox(localized("只导出一段（不重新编码）"), model_.trimEnabled(), widget);
    toggle->setObjectName(QStringLiteral("trimSwitch"));
    toggle->setToolTip(localized("只把这一段拷贝出来，画面和音频一个字节都不重新编码。起点会自动对齐到最近的关键帧。"));
    connect(toggle, &QCheckBox::toggled, this, [this](bool on) { model_.setTrimEnabled(on); });
    box->addWidget(toggle);
    if (!model_.trimEnabled())
        return widget;

    // Makes one row and sends its input to write. It captures this method's locals by reference,
    // which holds because it is called only before the method returns. The handlers inside outlive
    // that, so they copy write.
    auto timeRow = [&](const QString &label, const QString &name, const QString &text,
                       std::function<void(const QString &)> write) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        QLabel *caption = textLabel(label, 12, &ThemePalette::textSecondary, widget, false);
        caption->setMinimumWidth(30);
        row->addWidget(caption);
        auto *field = new QLineEdit(text, widget);
        field->setObjectName(name);
        field->setFixedWidth(96);
        // textEdited fires for typing only, so text set by code does not come back as input.
        connect(field, &QLineEdit::textEdited, this, [write](const QString &typed) { write(typed); });
        row->addWidget(field);
        // The button is made only if the player has a position at build time. The click handler
        // asks again, because the position may have moved or gone since.
        if (hooks_.currentPlaybackTime && hooks_.currentPlaybackTime()) {
            QPushButton *fill = linkButton(localized("取当前"), 11, widget);
            fill->setToolTip(localized("用左边播放器当前停在的位置填进来"));
            connect(fill, &QPushButton::clicked, this, [this, write] {
                const std::optional<double> now = hooks_.currentPlaybackTime ? hooks_.currentPlaybackTime() : std::nullopt;
                if (!now)
                    return;
                const double duration = model_.item().metadata ? model_.item().metadata->duration : 0;
                // The position is held between 0 and the duration: 75.2 seconds in a file of 60
                // becomes 60. The inner max keeps the upper bound from falling below 0, which
                // std::clamp does not allow. Without metadata the duration counts as 0, and so
                // does the result.
                write(formatClockMilliseconds(std::clamp(*now, 0.0, std::max(duration, 0.0))));
            });
            row->addWidget(fill);
        }
        row->addStretch(1);
        box->addLayout(row);
    };
    timeRow(localized("起点"), QStringLiteral("trimStartField"), model_.trimStartText(),
            [this](const QString &text) { model_.setTrimStartText(text); });
    timeRow(localized("终点"), QStringLiteral("trimEndField"), model_.trimEndText(),
            [this](const QString &text) { model_.setTrimEndText(text); });
    if (const std::optional<ConvertStatus> status = model_.trimStatus())
        box->addWidget(statusColumn({*status}, 6));
    return widget;
}
