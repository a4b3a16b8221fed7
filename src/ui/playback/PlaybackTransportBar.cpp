/*
 * Drives a shared player from a row of eight buttons and a settings popup. The buttons act on the
 * player or the subtitle state directly, while rotation and rate belong to the host and are read
 * through the bindings whenever they are needed. Showing the bar starts a timer that samples
 * whether the player is playing, and hiding it stops the timer; a rate change relies on that
 * sample. Audio tracks arrive later than the press that asks for them, so the popup is rebuilt
 * from stored state both on opening and when tracks come in.
 */
#include "ui/playback/PlaybackTransportBar.h"

#include "app/ThemePalette.h"
#include "playback/MediaPlayer.h"
#include "services/Localization.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/widgets/SymbolIcon.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Colours are written as #AARRGGBB, so a translucent background such as the subtitle button's tint
// keeps its alpha.
QString buttonStyle(const QColor &text, const QColor &background, const QColor &border)
{
    return QStringLiteral("QToolButton { color: %1; background: %2; border: 1px solid %3; border-radius: 6px; }")
        .arg(text.name(QColor::HexArgb), background.name(QColor::HexArgb), border.name(QColor::HexArgb));
}

// The row titles share one column: 56 wide, or as wide as the widest title
// in the interface language.
QList<QLabel *> rowTitles(const QStringList &texts, QWidget *parent)
{
    QList<QLabel *> labels;
    int width = 56;
    for (const QString &text : texts) {
        auto *label = new QLabel(text, parent);
        QFont font = label->font();
        font.setPointSizeF(11.5);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(ThemePalette::current().textSecondary.name()));
        width = std::max(width, label->sizeHint().width());
        labels << label;
    }
    // Widths are set in a second pass because the widest title is known only after all have been
    // measured: if one needs 80, each label becomes 80 wide.
    for (QLabel *label : labels)
        label->setFixedWidth(width);
    return labels;
}

} // namespace

const QList<double> &PlaybackTransportBar::rotationChoices()
{
    static const QList<double> choices{0, 90, 180, 270};
    return choices;
}

const QList<double> &PlaybackTransportBar::rateChoices()
{
    static const QList<double> choices{0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
    return choices;
}

QString PlaybackTransportBar::rateLabel(double rate)
{
    const float value = static_cast<float>(rate);
    // Whole rates skip the two-digit format, which would turn 100 into "1e+02"; 2.0 reads "2x".
    if (value == std::round(value))
        return QString::number(static_cast<long long>(std::round(value))) + QLatin1Char('x');
    // The C library's "%.2g" (round half to even on the binary value), so
    // 1.25 reads "1.2x"; Qt's own formatter would round it up.
    char text[32];
    std::snprintf(text, sizeof text, "%.2gx", static_cast<double>(value));
    return QString::fromLatin1(text);
}

PlaybackTransportBar::PlaybackTransportBar(MediaPlayer &player, SubtitleState &subtitleState, Bindings bindings,
                                           QWidget *parent)
    : QWidget(parent), player_(&player), subtitleState_(&subtitleState), bindings_(std::move(bindings))
{
    const ThemePalette &palette = ThemePalette::current();
    auto *flow = new FlowLayout(this, 8, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    struct Spec {
        QString symbol;
        QString text;
        QString help;
        std::function<void()> action;
    };
    // The order is a contract: refreshSubtitleButton() takes index 6 and togglePlaybackSettings()
    // index 7, and the sizes below split at index 6. The seventh entry has no symbol, text or help
    // because refreshSubtitleButton() supplies its look. Inserting a button means adjusting all of
    // these.
    const QList<Spec> specs{
        {QStringLiteral("pause.fill"), {}, localized("暂停"), [this] { player_->pause(); }},
        {{}, QStringLiteral("-3s"), localized("后退 3 秒"), [this] { seekBy(-3); }},
        {{}, QStringLiteral("-1s"), localized("后退 1 秒"), [this] { seekBy(-1); }},
        {QStringLiteral("play.fill"), {}, localized("播放"),
         [this] {
             // Play at the chosen rate, not the rate before the pause.
             player_->setRate(bindings_.playbackRate());
             player_->play();
         }},
        {{}, QStringLiteral("+1s"), localized("前进 1 秒"), [this] { seekBy(1); }},
        {{}, QStringLiteral("+3s"), localized("前进 3 秒"), [this] { seekBy(3); }},
        {{}, {}, {}, [this] { subtitleState_->setPreviewVisible(!subtitleState_->isPreviewVisible()); }},
        {QStringLiteral("slider.horizontal.3"), {}, localized("旋转 / 变速播放 / 音频轨道（只影响这里的预览画面，不影响导出结果）"),
         [this] { togglePlaybackSettings(); }},
    };
    for (int i = 0; i < specs.size(); ++i) {
        const Spec &spec = specs[i];
        auto *button = new QToolButton(this);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedSize(i < 6 ? QSize(30, 26) : QSize(26, 26));
        if (!spec.text.isEmpty()) {
            button->setText(spec.text);
            QFont font = button->font();
            font.setPointSizeF(10);
            font.setWeight(QFont::DemiBold);
            button->setFont(font);
        } else if (!spec.symbol.isEmpty()) {
            const qreal size = i < 6 ? 11.5 : 12;
            button->setIcon(SymbolIcon::icon(spec.symbol, palette.textSecondary, size));
            button->setIconSize(QSize(int(size), int(size)));
        }
        if (!spec.help.isEmpty())
            button->setToolTip(spec.help);
        button->setStyleSheet(buttonStyle(palette.textSecondary, palette.control, palette.border));
        connect(button, &QToolButton::clicked, this, spec.action);
        flow->addWidget(button);
        buttons_ << button;
    }
    connect(&subtitleState, &SubtitleState::isPreviewVisibleChanged, this, &PlaybackTransportBar::refreshSubtitleButton);
    // Must follow the loop, since it reaches into buttons_; it also gives the button its first
    // icon, before any change signal has come.
    refreshSubtitleButton();
}

// The popup is created without a parent, so Qt's object tree does not delete it with the bar. It
// is null if the settings were never opened, which delete accepts.
PlaybackTransportBar::~PlaybackTransportBar() { delete popup_; }

// Numbers start at 1, so button(8) is index 7; a number outside 1 to 8 yields null.
QToolButton *PlaybackTransportBar::button(int number) const { return buttons_.value(number - 1); }

void PlaybackTransportBar::refreshSubtitleButton()
{
    const ThemePalette &palette = ThemePalette::current();
    QToolButton *button = buttons_.at(6);
    // A subtitle state that has been destroyed counts as switched off.
    const bool on = subtitleState_ && subtitleState_->isPreviewVisible();
    button->setIcon(SymbolIcon::icon(on ? QStringLiteral("captions.bubble.fill") : QStringLiteral("captions.bubble"),
                                     on ? palette.accent : palette.textSecondary, 12));
    button->setIconSize(QSize(12, 12));
    button->setToolTip(on ? localized("隐藏预览字幕（不影响烧录/导出）") : localized("显示预览字幕"));
    QColor tint = palette.accent;
    tint.setAlphaF(0.14f);
    button->setStyleSheet(on ? buttonStyle(palette.accent, tint, palette.accent)
                             : buttonStyle(palette.textSecondary, palette.control, palette.border));
}

// Steps from the player's present position: at 2 s a step of -3 gives -1, which becomes 0.
void PlaybackTransportBar::seekBy(double delta)
{
    double target = player_->position() + delta;
    // Written as a negated comparison so that a NaN position also ends up at 0.
    if (!(target >= 0))
        target = 0; // never before the start; past the end is the player's affair
    player_->seekExact(target);
}

// Starts the sampling once; a second call while the timer exists changes nothing, so repeated show
// events do not stack timers.
void PlaybackTransportBar::attachTimeObserver()
{
    if (timer_)
        return;
    timer_ = new QTimer(this);
    timer_->setInterval(200);
    connect(timer_, &QTimer::timeout, this, &PlaybackTransportBar::tick);
    timer_->start();
    // Samples at once, or isPlaying_ would stay stale for the first 200 ms.
    tick();
}

void PlaybackTransportBar::detachTimeObserver()
{
    delete timer_;
    // The null pointer is what lets attachTimeObserver() start again and hasTimeObserver() answer
    // false.
    timer_ = nullptr;
}

void PlaybackTransportBar::tick()
{
    // Between ticks the value can be up to 200 ms old, and it keeps its last state while the timer
    // is stopped or once the player is gone.
    if (player_)
        isPlaying_ = player_->isPlaying();
}

void PlaybackTransportBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    attachTimeObserver();
}

void PlaybackTransportBar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    detachTimeObserver();
}

// The host's value is written first and in either state, because the play button reads the rate
// back from the bindings.
void PlaybackTransportBar::setPlaybackRate(double rate)
{
    bindings_.setPlaybackRate(rate);
    // While paused the player is left alone; the next play uses the rate.
    if (isPlaying_)
        player_->setRate(rate);
}

// Flips the open flag, then brings the popup in line with it. Tracks are requested on each press,
// closing ones included, until a load has brought some.
void PlaybackTransportBar::togglePlaybackSettings()
{
    showPlaybackSettings_ = !showPlaybackSettings_;
    if (!audioGroupLoaded_)
        loadAudioOptions();
    if (showPlaybackSettings_) {
        // Rebuilding on each opening picks up a rotation or rate that the host changed in the
        // meantime.
        buildPopup();
        popup_->adjustSize();
        QToolButton *anchor = buttons_.at(7);
        // Centred under the button with a gap of 4, which needs the size settled by adjustSize()
        // first. With a button 26 wide and a popup 260 wide the offset is 13 - 130 = -117 across
        // and 26 + 4 = 30 down.
        popup_->move(anchor->mapToGlobal(QPoint(anchor->width() / 2 - popup_->width() / 2, anchor->height() + 4)));
        popup_->show();
    } else if (popup_) {
        popup_->hide();
    }
}

void PlaybackTransportBar::loadAudioOptions()
{
    if (!player_ || !player_->item())
        return;
    // The generation ties the answer to the item it was asked for: if 4 is noted here and the
    // player is at 5 when the answer runs, the answer is dropped. The bar is the timer's context
    // object, so nothing runs after its destruction.
    const quint64 generation = player_->itemGeneration();
    loadedForGeneration_ = generation;
    // The track list is asked for after this turn of the event loop, as the
    // answer of an asynchronous load; an answer for an older item is dropped.
    QTimer::singleShot(0, this, [this, generation] {
        if (!player_ || loadedForGeneration_ != generation || player_->itemGeneration() != generation)
            return;
        const QList<PlayerAudioTrack> tracks = player_->audioTracks();
        if (tracks.isEmpty())
            return; // nothing found: the next press tries again
        audioGroupLoaded_ = true;
        audioOptions_ = tracks;
        // The track the player marks as selected wins, then the default one; with neither, the
        // choice stays empty and the picker shows no entry. If several carry the same mark, the
        // last in the list is taken.
        selectedAudioOption_.reset();
        for (const PlayerAudioTrack &track : tracks) {
            if (track.isSelected)
                selectedAudioOption_ = track;
        }
        if (!selectedAudioOption_) {
            for (const PlayerAudioTrack &track : tracks) {
                if (track.isDefault)
                    selectedAudioOption_ = track;
            }
        }
        // The popup opened before the tracks came, so its audio row is out of date. A hidden popup
        // can wait, as the next opening rebuilds it.
        if (popup_ && popup_->isVisible())
            buildPopup();
    });
}

// Records the choice for the next popup build, then passes it to the player. An empty id clears
// the record and leaves the player's track alone.
void PlaybackTransportBar::selectAudioOption(std::optional<qint64> id)
{
    selectedAudioOption_.reset();
    for (const PlayerAudioTrack &track : std::as_const(audioOptions_)) {
        if (id && track.id == *id)
            selectedAudioOption_ = track;
    }
    if (!audioGroupLoaded_)
        return;
    if (id && player_ && player_->item())
        player_->selectAudioTrack(*id);
}

QString PlaybackTransportBar::audioOptionLabel(const PlayerAudioTrack &option) const
{
    if (!option.name.isEmpty())
        return option.name;
    // Counted from 1, so the unnamed second track gets number 2; an option that is not in the list
    // falls back to 1.
    qsizetype position = 1;
    for (qsizetype i = 0; i < audioOptions_.size(); ++i) {
        if (audioOptions_[i].id == option.id) {
            position = i + 1;
            break;
        }
    }
    return localizedFormat("音轨 %1$@", {QString::number(position)});
}

// Creates the frame once and refills it on each call, so the event filter is installed a single
// time and a visible popup can be updated in place.
void PlaybackTransportBar::buildPopup()
{
    if (!popup_) {
        popup_ = new QFrame(nullptr, Qt::Popup);
        popup_->setObjectName(QStringLiteral("playbackSettings"));
        popup_->installEventFilter(this);
    }
    // The old layout has to go first, because a widget accepts no second one. Deleting it leaves
    // its widgets alive as children of the popup, and the loop below removes those.
    delete popup_->layout();
    // Direct children only: deeper widgets die with their parents, and listing them too would
    // delete them twice.
    for (QWidget *child : popup_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete child;
    const ThemePalette &palette = ThemePalette::current();
    popup_->setStyleSheet(QStringLiteral("#playbackSettings { background: %1; border: 1px solid %2; border-radius: 10px; }")
                              .arg(palette.panel.name(), palette.border.name()));
    auto *column = new QVBoxLayout(popup_);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    const QList<QLabel *> titles = rowTitles({localized("旋转"), localized("变速播放"), localized("音频轨道")}, popup_);

    auto *rotationRow = new QHBoxLayout;
    rotationRow->addWidget(titles.at(0));
    // The kit's segmented picker: the turn in force takes the accent, so it
    // shows whichever turn it is.
    QStringList turns;
    for (double degrees : rotationChoices())
        turns << QString::number(int(degrees)) + QChar(0x00B0);
    auto *segments = new SegmentedControl(turns, 180, popup_);
    segments->setObjectName(QStringLiteral("rotationPicker"));
    // A turn the picker does not offer chooses no segment.
    segments->setSelection(QVariant(int(rotationChoices().indexOf(bindings_.rotationDegrees()))));
    // The picker reports an index, not degrees: index 1 becomes 90. An index outside the list
    // becomes 0 degrees.
    connect(segments, &SegmentedControl::selectionChosen, this,
            [this](const QVariant &index) { bindings_.setRotationDegrees(rotationChoices().value(index.toInt())); });
    rotationRow->addWidget(segments);
    rotationRow->addStretch(1);
    column->addLayout(rotationRow);

    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(titles.at(1));
    auto *rates = new QComboBox(popup_);
    rates->setObjectName(QStringLiteral("rates"));
    rates->setFixedWidth(90);
    for (double rate : rateChoices())
        rates->addItem(rateLabel(rate), rate);
    // A rate that is not among the choices gives -1, which leaves the box blank instead of showing
    // its first entry.
    rates->setCurrentIndex(int(rateChoices().indexOf(bindings_.playbackRate())));
    // activated is emitted for the user's choice only, so setting the index while building does
    // not write the rate back.
    connect(rates, &QComboBox::activated, this, [this, rates](int index) {
        setPlaybackRate(rates->itemData(index).toDouble());
    });
    rateRow->addWidget(rates);
    rateRow->addStretch(1);
    column->addLayout(rateRow);

    auto *audioRow = new QHBoxLayout;
    audioRow->addWidget(titles.at(2));
    // With fewer than two tracks there is nothing to choose, so plain text takes the picker's
    // place.
    if (audioOptions_.size() < 2) {
        auto *only = new QLabel(audioOptions_.isEmpty() ? localized("无可用音轨") : audioOptionLabel(audioOptions_.first()),
                                popup_);
        only->setObjectName(QStringLiteral("audioText"));
        // Track names come from the media, and markup in one is to be shown as written.
        only->setTextFormat(Qt::PlainText);
        QFont font = only->font();
        font.setPointSizeF(11.5);
        only->setFont(font);
        only->setStyleSheet(QStringLiteral("color: %1;").arg(palette.textTertiary.name()));
        audioRow->addWidget(only);
    } else {
        auto *tracks = new QComboBox(popup_);
        tracks->setObjectName(QStringLiteral("audioPicker"));
        tracks->setFixedWidth(140);
        for (const PlayerAudioTrack &track : std::as_const(audioOptions_))
            tracks->addItem(audioOptionLabel(track), track.id);
        // Matched by id, which each entry carries as its data, since names may be empty or
        // repeated.
        if (selectedAudioOption_)
            tracks->setCurrentIndex(tracks->findData(selectedAudioOption_->id));
        else
            tracks->setCurrentIndex(-1);
        connect(tracks, &QComboBox::activated, this, [this, tracks](int index) {
            selectAudioOption(tracks->itemData(index).toLongLong());
        });
        audioRow->addWidget(tracks);
    }
    audioRow->addStretch(1);
    column->addLayout(audioRow);
    // 260 wide, or wider where the titles and controls need it: a control
    // is never pushed past the edge. The layout sizes the popup whenever
    // its content changes (a track list arriving, a language's titles).
    column->addStrut(260 - 2 * 14);
    column->setSizeConstraint(QLayout::SetFixedSize);
}

bool PlaybackTransportBar::eventFilter(QObject *watched, QEvent *event)
{
    // Dismissing the popup the usual way (a click outside, Esc) closes it.
    if (watched == popup_ && event->type() == QEvent::Hide)
        showPlaybackSettings_ = false;
    // The filter only observes; the hide event still goes on to the popup.
    return QWidget::eventFilter(watched, event);
}
