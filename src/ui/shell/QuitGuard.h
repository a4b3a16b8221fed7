#pragma once

#include "ui/shell/FileDiscardLoss.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Quitting stops a running conversion or batch run and deletes its
// unfinished outputs, and throws away every file's subtitles and cut (they
// live in memory only). Before the quit command or closing the main window
// quits while either would lose something, the user is asked, once: a yes
// holds for the rest of that quit, so the windows closed on the way out do
// not ask again. A termination signal never comes here (the session is
// ending and nobody is there to answer). Main thread.
class QuitGuard {
public:
    // What quitting now would lose.
    struct Loss {
        // A conversion or a batch run is going.
        bool workRunning = false;
        // The files whose documents would lose something, in list order,
        // each with what it would lose.
        struct File {
            QString name;
            FileDiscardLoss loss;
            bool operator==(const File &) const = default;
        };
        QList<File> files;
        bool isEmpty() const { return !workRunning && files.isEmpty(); }
    };

    // `wouldLose` tells what quitting now would lose; `ask` puts the
    // question and answers true for "退出".
    QuitGuard(std::function<Loss()> wouldLose, std::function<bool(const Loss &)> ask);

    // Whether quitting may go ahead now.
    bool mayQuit();

    // The question as a warning box over `parent`: "退出" and "取消", with
    // 取消 the default, so Return (or Esc) keeps the work.
    static bool askWithMessageBox(QWidget *parent, const Loss &loss);
    static QString questionTitle(const Loss &loss);
    static QString questionMessage(const Loss &loss);

private:
    std::function<Loss()> wouldLose_;
    std::function<bool(const Loss &)> ask_;
    bool agreed_ = false;
    // A second request while the question is open (the window closed from
    // the desktop's task bar) is refused rather than asked again on top.
    bool asking_ = false;
};
