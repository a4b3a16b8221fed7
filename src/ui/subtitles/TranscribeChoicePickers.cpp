/*
 * Offers a model list and a language list that together edit one choice_. A model pick updates the
 * engine and model, refills the languages to suit and then reports the choice, while a language
 * pick changes only the language. The constructor fills both lists before connecting them, so
 * setting up reports nothing, even if the language falls back to "auto".
 */
#include "ui/subtitles/TranscribeChoicePickers.h"

#include "services/Localization.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>

TranscribeChoicePickers::TranscribeChoicePickers(const TranscribeOptions &options, const TranscribeChoice &choice,
                                                 bool compact, QWidget *parent)
    : QWidget(parent)
    , options_(options)
    , choice_(choice)
{
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    model_ = new QComboBox;
    model_->setObjectName(QStringLiteral("modelPicker"));
    language_ = new QComboBox;
    language_->setObjectName(QStringLiteral("languagePicker"));
    form->addRow(compact ? QString() : localized("模型"), model_);
    form->addRow(compact ? QString() : localized("语言"), language_);

    bool listed = false;
    for (const TesselWhisperContract::TranscribeModel &row : options_.models) {
        const QString name = TranscribeOptions::displayName(row.engine, row.model);
        // Each row carries its engine and model as a pair, which the change handler reads back in
        // that order. A model that is not ready can still be picked; only its title differs.
        model_->addItem(row.ready ? name : localizedFormat("%1$@（未下载）", {name}), QStringList{row.engine, row.model});
        if (row.engine == choice_.engine && row.model == choice_.model) {
            model_->setCurrentIndex(model_->count() - 1);
            listed = true;
        }
    }
    if (!listed) {
        // A pair the menu does not list stays visible as the current pick.
        model_->addItem(TranscribeOptions::displayName(choice_.engine, choice_.model), QStringList{choice_.engine, choice_.model});
        // The combo box selects the first row added by itself, so without this it would show a
        // model other than the one in choice_.
        model_->setCurrentIndex(model_->count() - 1);
    }
    fillLanguages();

    connect(model_, &QComboBox::currentIndexChanged, this, [this] {
        const QStringList pair = model_->currentData().toStringList();
        choice_.engine = pair.value(0);
        choice_.model = pair.value(1);
        fillLanguages();
        Q_EMIT choiceChanged(choice_);
    });
    connect(language_, &QComboBox::currentIndexChanged, this, [this] {
        choice_.language = language_->currentData().toString();
        Q_EMIT choiceChanged(choice_);
    });
}

void TranscribeChoicePickers::fillLanguages()
{
    // Blocked because clear() would otherwise run the language handler with no current item, which
    // would empty choice_.language before it is checked below.
    const QSignalBlocker blocker(language_);
    language_->clear();
    QStringList codes = choice_.engine == QStringLiteral("senseVoice") ? options_.senseVoiceLanguages : options_.languages;
    if (!codes.contains(QStringLiteral("auto")))
        codes.prepend(QStringLiteral("auto"));
    // "auto" is in the list by now, so the index looked up at the end is valid. With the languages
    // "zh" and "en", a chosen "ja" becomes "auto" at index 0, while "en" stays at index 2.
    if (!codes.contains(choice_.language))
        choice_.language = QStringLiteral("auto");
    for (const QString &code : codes)
        language_->addItem(TranscribeOptions::languageName(code), code);
    language_->setCurrentIndex(int(codes.indexOf(choice_.language)));
}
