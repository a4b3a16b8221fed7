#pragma once

#include <QPointer>
#include <QWidget>

class TranslationCredentialDrafts;

// "已保存" beside the credential fields and the API settings button: shown
// only while the key draft is not empty and the provider's last load or
// save went through. Hidden, it takes no room.
class SubtitleSavedBadge : public QWidget {
    Q_OBJECT
public:
    explicit SubtitleSavedBadge(TranslationCredentialDrafts &drafts, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    void refresh();

    QPointer<TranslationCredentialDrafts> drafts_;
};
