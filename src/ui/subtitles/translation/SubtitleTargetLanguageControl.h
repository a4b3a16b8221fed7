#pragma once

#include "app/SubtitleLayoutMetrics.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QMenu;
class Dropdown;
class SubtitlePanelState;
class SubtitleTranslationRun;
struct TranslationLanguage;

// The language a document is translated into: a dropdown over the language
// table ("常用" then "其他"; a row the provider cannot serve is named with its
// note and stays choosable), "自定义…" for the providers that take any name,
// and then a field whose text becomes the target as typed. An emptied field
// keeps the last target.
class SubtitleTargetLanguageControl : public QWidget {
    Q_OBJECT
public:
    // `roomy` picks the free-text field's size.
    SubtitleTargetLanguageControl(SubtitleTranslationRun &translation, SubtitlePanelState &state,
                                  const SubtitleLayoutMetrics &metrics, bool roomy, QWidget *parent = nullptr);

    Dropdown *dropdown() const { return dropdown_; }

    // The dropdown's menu content.
    void fillMenu(QMenu &menu);
    void chooseLanguage(const TranslationLanguage &row);
    void chooseCustomLanguage();
    // The field's text became `text`.
    void applyCustomLanguageDraft(const QString &text);

private:
    void refresh();

    QPointer<SubtitleTranslationRun> translation_;
    QPointer<SubtitlePanelState> state_;
    Dropdown *dropdown_ = nullptr;
    QLineEdit *field_ = nullptr;
};
