/*
 * Builds the remux part of the settings panel as a vertical stack of widgets filled from model_.
 * buildRemuxBlocks asks the model which optional sections apply and adds them in screen order,
 * below the container section that is there in every case. Each builder reads the model once and
 * then connects user input to a model setter. No handler here changes a widget, so a section keeps
 * showing the state it was built from until it is built again.
 */
#include "ui/convert/panel/ConvertSettingsView.h"

#include "services/Localization.h"
#include "ui/convert/panel/ConvertControls.h"
#include "ui/convert/panel/ConvertSettingsViewParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace convertui;
using namespace settingsview;

// The remux blocks of the convert settings: the container, the streaming
// switch and the sound tracks kept.
QWidget *ConvertSettingsView::buildRemuxBlocks()
{
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, 14, &box);
    box->addWidget(buildContainerSection());
    if (model_.showsTrimSection())
        box->addWidget(buildTrimSection());
    if (model_.showsStreamingSection())
        box->addWidget(buildStreamingSection());
    if (model_.showsAudioTrackSection())
        box->addWidget(buildAudioTrackSection());
    return widget;
}

QWidget *ConvertSettingsView::buildContainerSection()
{
    // column creates the widget and also hands its layout back through box, which everything below
    // is added to.
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, 6, &box);
    box->addWidget(sectionTitle(localized("封装格式"), widget));
    QComboBox *picker = comboBox(widget, QStringLiteral("remuxContainerPicker"));
    for (const QString &container : ConvertSettingsModel::containers())
        picker->addItem(model_.containerTitle(container), container);
    // Items were added in the order of containers(), so the list position is also the picker row.
    // A container that is not in the list gives -1, which leaves the picker with no selection
    // instead of a wrong one.
    picker->setCurrentIndex(int(ConvertSettingsModel::containers().indexOf(model_.container())));
    // activated comes only from a choice by the user, so selecting the row in code does not write
    // back to the model. The container is read from the item data, because the visible text is a
    // title.
    connect(picker, &QComboBox::activated, this,
            [this, picker](int index) { model_.setContainer(picker->itemData(index).toString()); });
    box->addWidget(picker);
    box->addWidget(statusColumn(model_.remuxSummary(), 6));
    return widget;
}

QWidget *ConvertSettingsView::buildStreamingSection()
{
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, 6, &box);
    widget->setObjectName(QStringLiteral("streamingSection"));
    box->addWidget(sectionTitle(localized("边下边播"), widget));
    QCheckBox *toggle = switchBox(localized("把索引写到文件开头（faststart）"), model_.optimizeForStreaming(), widget);
    toggle->setObjectName(QStringLiteral("streamingSwitch"));
    toggle->setToolTip(localized("让成品在网页和局域网里能边下边播，不用等整个文件下载完；画面和音频不会重新编码"));
    // toggled would also fire for changes made in code. The starting state was handed to switchBox
    // before this connection exists, so building the section writes nothing to the model.
    connect(toggle, &QCheckBox::toggled, this, [this](bool on) { model_.setOptimizeForStreaming(on); });
    box->addWidget(toggle);
    // A re-encode writes the picture anew anyway: there the note only says
    // what moving the index costs.
    QLabel *note = textLabel(model_.mode() == ConvertProcessingMode::reencode
                                 ? localized("代价是转换时要把文件多写一遍，大文件会明显变慢。")
                                 : localized("不重新编码画面。代价是转换时要把文件多写一遍，大文件会明显变慢（直通尤其明显）。"),
                             11, &ThemePalette::textQuaternary, widget);
    note->setObjectName(QStringLiteral("streamingNote"));
    box->addWidget(note);
    return widget;
}

QWidget *ConvertSettingsView::buildAudioTrackSection()
{
    QVBoxLayout *box = nullptr;
    QWidget *widget = column(nullptr, 7, &box);
    widget->setObjectName(QStringLiteral("audioTrackSection"));
    box->addWidget(sectionTitle(localized("音轨"), widget));
    QComboBox *picker = comboBox(widget, QStringLiteral("audioPolicyPicker"));
    // One copy of the list serves both the rows and the indexOf lookup below, so the two cannot
    // disagree. Each row carries its choice as an int, which the handler casts back.
    const QList<ConvertAudioPolicyChoice> choices = model_.audioPolicyChoices();
    for (ConvertAudioPolicyChoice choice : choices)
        picker->addItem(ConvertOptions::title(choice), int(choice));
    // A batch keeps an inherited "逐条选择…" as its value without offering it.
    picker->setCurrentIndex(int(choices.indexOf(model_.audioPolicyChoice())));
    // The help text describes the value the model holds, even when the picker has no row for it.
    picker->setToolTip(ConvertOptions::help(model_.audioPolicyChoice()));
    connect(picker, &QComboBox::activated, this, [this, picker](int index) {
        model_.setAudioPolicyChoice(ConvertAudioPolicyChoice(picker->itemData(index).toInt()));
    });
    box->addWidget(picker);

    const QList<AudioTrackInfo> tracks = model_.focusedAudioTracks();
    // Single tracks can be picked only under the custom policy, for one file that has audio
    // tracks. In the other cases the section ends with the picker.
    if (model_.audioPolicyChoice() != ConvertAudioPolicyChoice::custom || model_.isBatch() || tracks.isEmpty())
        return widget;

    // Adds one row of checkbox, name and details to the given layout, with the widgets parented to
    // the given frame. With single set, the name is a general bold label instead of the track's
    // own title, since there is nothing to tell it apart from.
    auto addTrackRow = [this](QWidget *parent, QBoxLayout *into, const AudioTrackInfo &track, bool single) {
        // The model stores the tracks left out, so a track it does not mention counts as kept.
        const bool kept = !model_.excludedAudioIndices().contains(track.id);
        auto *row = new QHBoxLayout;
        row->setSpacing(single ? 9 : 10);
        auto *check = new TrackCheckbox(kept, parent);
        check->setObjectName(QStringLiteral("trackCheckbox"));
        // The id is copied because track refers into a list that is gone when this method returns,
        // while the click handler lives on. kept is likewise the state the row was built with, not
        // the state after the click.
        const qint64 id = track.id;
        connect(check, &QAbstractButton::clicked, this, [this, id, kept] { model_.toggleTrack(id, kept); });
        row->addWidget(check);
        const ColorRole nameRole = kept ? &ThemePalette::textPrimary : &ThemePalette::textTertiary;
        row->addWidget(single ? textLabel(localized("音频"), 12, nameRole, parent, false, QFont::DemiBold)
                              : textLabel(track.title(), 12, nameRole, parent, false));
        row->addWidget(textLabel(track.detailText(), 11.5, &ThemePalette::textTertiary, parent, false));
        row->addStretch(1);
        into->addLayout(row);
    };

    // A lone track gets a small frame whose tooltip explains the checkbox. Two or more get a
    // header with that explanation and a divided list.
    if (tracks.size() == 1) {
        auto *frame = new PanelFrame(9, widget);
        frame->setToolTip(localized("取消勾选后这条音轨不会写入输出文件"));
        auto *frameBox = new QVBoxLayout(frame);
        frameBox->setContentsMargins(11, 8, 11, 8);
        addTrackRow(frame, frameBox, tracks.first(), true);
        box->addWidget(frame);
        return widget;
    }
    auto *frame = new PanelFrame(10, widget);
    auto *frameBox = new QVBoxLayout(frame);
    // The frame has no margins so that the dividers reach its edges; the header and the rows bring
    // their own padding of 13 at the sides.
    frameBox->setContentsMargins(0, 0, 0, 0);
    frameBox->setSpacing(0);
    auto *header = new QVBoxLayout;
    header->setContentsMargins(13, 9, 13, 9);
    header->setSpacing(2);
    header->addWidget(textLabel(localized("音轨"), 12, &ThemePalette::textPrimary, frame, false, QFont::DemiBold));
    header->addWidget(textLabel(localized("勾选要保留的音轨，未勾选的不会写入输出文件"), 11, &ThemePalette::textTertiary, frame));
    frameBox->addLayout(header);
    frameBox->addWidget(divider(frame));
    for (const AudioTrackInfo &track : tracks) {
        auto *padded = new QVBoxLayout;
        padded->setContentsMargins(13, 8, 13, 8);
        addTrackRow(frame, padded, track, false);
        frameBox->addLayout(padded);
        frameBox->addWidget(divider(frame));
    }
    box->addWidget(frame);
    return widget;
}
