#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

// The window-modal sheet listing every translation provider with its note;
// a row opens that provider's sign-up page and leaves the sheet open. Rows
// scroll under a fixed header whose "完成" closes the sheet through the
// presenter's `dismiss`.
class TranslationProviderSignupSheet : public QDialog {
    Q_OBJECT
public:
    using OpenUrl = std::function<void(const QUrl &)>;

    // `openUrl` defaults to the desktop's browser.
    explicit TranslationProviderSignupSheet(std::function<void()> dismiss, OpenUrl openUrl = {},
                                            QWidget *parent = nullptr);

    void reject() override;

private:
    std::function<void()> dismiss_;
    OpenUrl openUrl_;
};
