#pragma once

#include "app/SubtitleLayoutMetrics.h"
#include "subtitles/text/ChineseScriptConversion.h"
#include "translation/TranslationProviderID.h"

#include <QPointer>
#include <QWidget>

class Dropdown;
class SubtitleHintPopoverButton;
class SubtitleTranslationRun;

// How a translation into Chinese treats the other Chinese script: a
// dropdown of the document's two modes and a hint explaining the chosen
// one, or warning that the chosen provider cannot rewrite wording. Shown
// only while the target language is one of the two Chinese rows; hidden it
// takes no room in the strip. It follows the document's target, mode and
// provider as they change.
class SubtitleScriptConversionControl : public QWidget {
    Q_OBJECT
public:
    SubtitleScriptConversionControl(SubtitleTranslationRun &translation, const SubtitleLayoutMetrics &metrics,
                                    QWidget *parent = nullptr);

    // Whether the target language's row is Simplified or Traditional Chinese.
    static bool isApplicable(const QString &targetLanguageName);
    // The idiomatic mode asked of a provider that can only swap glyphs.
    static bool showsWarning(ChineseScriptConversion::Mode mode, TranslationProviderID provider);
    static QString hintText(ChineseScriptConversion::Mode mode, TranslationProviderID provider);

    Dropdown *dropdown() const { return dropdown_; }
    SubtitleHintPopoverButton *hint() const { return hint_; }

private:
    void refresh();

    QPointer<SubtitleTranslationRun> translation_;
    SubtitleLayoutMetrics metrics_;
    Dropdown *dropdown_ = nullptr;
    SubtitleHintPopoverButton *hint_ = nullptr;
};
