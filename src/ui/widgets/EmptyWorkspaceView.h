#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

// A workspace with no file yet: a large symbol, a headline, a secondary
// line and one button that opens the file chooser. The texts are shown as
// given, so the caller passes them already in the interface language. The
// button hands the choice to `openPanel`, which the window's open panel
// answers; the kit knows no application model.
class EmptyWorkspaceView : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString icon; // symbol name
        QString title;
        QString subtitle;
        QString buttonLabel;
        bool allowsMultipleSelection = false;
    };

    using OpenPanel = std::function<void(bool allowsMultipleSelection)>;

    EmptyWorkspaceView(Content content, OpenPanel openPanel, QWidget *parent = nullptr);

    QPushButton *chooseButton() const { return choose_; }
    void openFilePicker();

private:
    OpenPanel openPanel_;
    bool allowsMultipleSelection_;
    QPushButton *choose_ = nullptr;
};
