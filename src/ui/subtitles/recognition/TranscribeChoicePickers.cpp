/*
 * Keeps two combo boxes in step with one choice_. A picked model travels as a key to
 * chooseModelKey, which sets engine and model, adjusts the language and redraws both boxes; a
 * picked language changes only the language. The offered languages depend on the engine, so the
 * language box is filled again whenever the choice is shown. choiceChanged is emitted only after
 * choice_ has really changed.
 */
#include "ui/subtitles/recognition/TranscribeChoicePickers.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/widgets/ModelViewParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Splits at the first "|" that leaves a non-empty part before it; empty parts
// are dropped. Two parts make an engine and a model; anything else is no key.
std::optional<std::pair<QString, QString>> splitKey(const QString &key)
{
    QStringList parts;
    qsizetype start = 0;
    qsizetype at = 0;
    // The scan stops once it has one part, so the rest may contain further bars: "a|b|c" gives "a"
    // and "b|c". A leading bar is skipped, so "|a|b" gives "a" and "b", while "a|" has one part
    // and is no key.
    for (; at < key.size(); ++at) {
        if (key.at(at) != QLatin1Char('|'))
            continue;
        if (at > start)
            parts << key.mid(start, at - start);
        start = at + 1;
        if (parts.size() == 1)
            break;
    }
    if (start < key.size())
        parts << key.mid(start);
    if (parts.size() != 2)
        return std::nullopt;
    return std::pair{parts[0], parts[1]};
}

} // namespace

TranscribeChoicePickers::TranscribeChoicePickers(const TranscribeOptions &options, const TranscribeChoice &choice,
                                                 bool compact, QWidget *parent)
    : QWidget(parent), options_(options), choice_(choice)
{
    const ThemePalette &theme = ThemePalette::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(compact ? 6 : 10);

    const auto row = [&](const char *title, QComboBox *picker) {
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        QLabel *label = ModelViewParts::text(localized(title), compact ? 11 : 12.5, theme.textSecondary);
        // The column's width, or the caption's own where the font needs more.
        label->setFixedWidth(std::max(compact ? 56 : 64, label->sizeHint().width()));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        line->addWidget(label);
        picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Keeps a long model name from widening the form; the box takes the width the row has left
        // instead.
        picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        if (compact) {
            QFont font = picker->font();
            font.setPointSizeF(11);
            picker->setFont(font);
        }
        line->addWidget(picker, 1);
        column->addLayout(line);
    };
    model_ = new QComboBox;
    model_->setObjectName(QStringLiteral("modelPicker"));
    language_ = new QComboBox;
    language_->setObjectName(QStringLiteral("languagePicker"));
    row("识别模型", model_);
    row("识别语言", language_);

    // Models not yet downloaded stay selectable and are only marked in their text; whether one may
    // be started is for the parent to decide. The key kept as item data is what a pick hands on.
    for (const TesselWhisperContract::TranscribeModel &entry : options_.models) {
        const QString name = TranscribeOptions::displayName(entry.engine, entry.model);
        model_->addItem(entry.ready ? name : localizedFormat("%1$@（未下载）", {name}),
                        selectionKey(entry.engine, entry.model));
    }
    showChoice();

    // activated reports the user's picks, not index changes made by code, so showChoice cannot
    // trigger it. It also fires when the current entry is picked again, which is why both handlers
    // compare before they emit.
    connect(model_, &QComboBox::activated, this, [this](int index) { chooseModelKey(model_->itemData(index).toString()); });
    connect(language_, &QComboBox::activated, this, [this](int index) {
        const QString code = language_->itemData(index).toString();
        if (code == choice_.language)
            return;
        choice_.language = code;
        Q_EMIT choiceChanged(choice_);
    });
}

QString TranscribeChoicePickers::selectionKey(const QString &engine, const QString &model)
{
    return engine + QLatin1Char('|') + model;
}

void TranscribeChoicePickers::chooseModelKey(const QString &key)
{
    const auto pair = splitKey(key);
    if (pair) {
        TranscribeChoice next = choice_;
        next.engine = pair->first;
        next.model = pair->second;
        // A language that the new engine also offers is kept; any other would have no entry in the
        // refilled box.
        if (!languagesFor(next.engine).contains(next.language))
            next.language = QStringLiteral("auto");
        if (next != choice_) {
            // choice_ and both boxes are updated before the signal, so a receiver that calls
            // choice() sees the new value.
            choice_ = next;
            showChoice();
            Q_EMIT choiceChanged(choice_);
            return;
        }
    }
    // Nothing changed: the picker goes back to showing the choice.
    showChoice();
}

QStringList TranscribeChoicePickers::languagesFor(const QString &engine) const
{
    // Only "senseVoice" has a list of its own; any other engine name gets the general one. This is
    // a copy, so adding "auto" leaves options_ unchanged.
    QStringList codes = engine == QLatin1String("senseVoice") ? options_.senseVoiceLanguages : options_.languages;
    // The fallback language must stay visible in the picker.
    if (!codes.contains(QStringLiteral("auto")))
        codes.prepend(QStringLiteral("auto"));
    return codes;
}

void TranscribeChoicePickers::showChoice()
{
    const QSignalBlocker blocker(model_);
    // A pair the options do not list (a default that is not offered) shows
    // as the picker's placeholder without becoming an entry of its own.
    model_->setPlaceholderText(TranscribeOptions::displayName(choice_.engine, choice_.model));
    // findData gives -1 for a pair that is not listed, and index -1 is what makes the box show its
    // placeholder.
    model_->setCurrentIndex(model_->findData(selectionKey(choice_.engine, choice_.model)));
    fillLanguages();
}

void TranscribeChoicePickers::fillLanguages()
{
    // Clearing and refilling move the current index along the way; blocked signals keep those
    // steps from being reported.
    const QSignalBlocker blocker(language_);
    language_->clear();
    const QStringList codes = languagesFor(choice_.engine);
    for (const QString &code : codes)
        language_->addItem(TranscribeOptions::languageName(code), code);
    // A language missing from the list gives -1: the box shows no selection, while choice_ keeps
    // the language until the user picks something.
    language_->setCurrentIndex(int(codes.indexOf(choice_.language)));
}
