#pragma once

#include "translation/TranslationProviderID.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class SubtitlePanelState;
class TranslationCredentialDrafts;

// The credential fields of one provider in the API settings sheet, framed
// in one box: Baidu's APP ID and secret key; the custom endpoint's Base URL,
// key and model name; OpenAI's and Gemini's key with a model picker; a key
// alone for the others. The box spans the sheet and each text field takes a
// line of it. Every edit is saved at once. Keys are masked. Under
// the box, in the danger colour, why the keyring refused the last load or
// save, or, while a save waits for the keyring (to be unlocked, say), that
// it is waiting.
class TranslationCredentialRow : public QWidget {
    Q_OBJECT
public:
    TranslationCredentialRow(TranslationProviderID provider, SubtitlePanelState &state,
                             TranslationCredentialDrafts &drafts, QWidget *parent = nullptr);

private:
    QLineEdit *field(const QString &placeholder, int width, bool masked, const char *name);
    void refresh();

    TranslationProviderID provider_;
    QPointer<SubtitlePanelState> state_;
    QPointer<TranslationCredentialDrafts> drafts_;
    QLineEdit *apiKey_ = nullptr;
    QLineEdit *appID_ = nullptr;
    QLineEdit *baseURL_ = nullptr;
    QLineEdit *modelName_ = nullptr;
    QComboBox *picker_ = nullptr;
    QLabel *failure_ = nullptr;
    QLabel *saving_ = nullptr;
};
