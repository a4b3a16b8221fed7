#pragma once

#include <QString>

#include <functional>

class QWidget;

// Quitting stops a running conversion or batch run and deletes its
// unfinished outputs. Before the quit command or closing the main window
// quits while such work runs, the user is asked, once: a yes holds for the
// rest of that quit, so the windows closed on the way out do not ask
// again. A termination signal never comes here (the session is ending and
// nobody is there to answer). Main thread.
class QuitGuard {
public:
    // `workRunning` tells whether anything would be lost; `ask` puts the
    // question and answers true for "退出".
    QuitGuard(std::function<bool()> workRunning, std::function<bool()> ask);

    // Whether quitting may go ahead now.
    bool mayQuit();
    bool hasAgreed() const { return agreed_; }

    // The question as a warning box over `parent`: "退出" and "取消", with
    // 取消 the default, so Return (or Esc) keeps the work.
    static bool askWithMessageBox(QWidget *parent);
    static QString questionTitle();
    static QString questionMessage();

private:
    std::function<bool()> workRunning_;
    std::function<bool()> ask_;
    bool agreed_ = false;
    // A second request while the question is open (the window closed from
    // the desktop's task bar) is refused rather than asked again on top.
    bool asking_ = false;
};
