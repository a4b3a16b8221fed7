#pragma once

#include <QWidget>

#include <functional>

class AppState;

// The subtitle mode's workspace: the placeholder while no file is chosen
// (none is the selection and fewer than two are selected), the file's
// workspace otherwise. It follows the selection as it changes.
class SubtitleModeView : public QWidget {
    Q_OBJECT
public:
    using Factory = std::function<QWidget *(AppState &)>;

    // `fileWorkspace` makes what shows once a file is chosen.
    SubtitleModeView(AppState &app, Factory fileWorkspace, QWidget *parent = nullptr);

    static bool showsPlaceholder(const AppState &app);
    // The view the main window's subtitle mode shows.
    static Factory factory(Factory fileWorkspace);

    // The placeholder or the file's workspace, whichever is shown.
    QWidget *content() const { return content_; }

private:
    void follow();

    AppState &app_;
    Factory fileWorkspace_;
    QWidget *content_ = nullptr;
    bool showingPlaceholder_ = false;
};
