#pragma once

#include <QDialog>

#include <functional>

// A sheet whose presenter may take its closing over. Escape, the window's
// close button and the sheet's own cancel or close buttons all come to
// dismiss(): with a dismiss callback that callback answers (the presenter
// closes the sheet its own way), without one the sheet rejects itself.
class DismissibleSheet : public QDialog {
    Q_OBJECT
public:
    explicit DismissibleSheet(std::function<void()> dismiss, QWidget *parent = nullptr);

    void reject() override;

protected:
    void dismiss();

private:
    std::function<void()> dismiss_;
};
