#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class TranslationCredentialDrafts;

// "已保存（尾号 …）" beside the credential fields and the API settings
// button: shown only while the store is known to hold the key of the
// drafts (its last load or save went through), and naming that key by its
// ending. Hidden, it takes no room.
class SubtitleSavedBadge : public QWidget {
    Q_OBJECT
public:
    explicit SubtitleSavedBadge(TranslationCredentialDrafts &drafts, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    void refresh();

    QPointer<TranslationCredentialDrafts> drafts_;
    QLabel *text_ = nullptr;
};
