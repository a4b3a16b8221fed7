#pragma once

#include <QString>
#include <QWidget>

class AppState;
class QPushButton;

// A workspace with no file yet: a large symbol, a headline, a secondary
// line and one button that opens the file chooser. The texts are shown as
// given, so the caller passes them already in the interface language.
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

    EmptyWorkspaceView(AppState &app, Content content, QWidget *parent = nullptr);

    QPushButton *chooseButton() const { return choose_; }
    void openFilePicker();

private:
    AppState &app_;
    bool allowsMultipleSelection_;
    QPushButton *choose_ = nullptr;
};
