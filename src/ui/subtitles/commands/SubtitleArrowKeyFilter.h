#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;

// Sees every key press of the application while it lives: installed on the
// application when made, removed when destroyed. The handler decides; a
// press it takes goes no further. Only presses addressed to widgets are
// shown to it, so a key travelling from the window to its focus widget is
// judged once.
class SubtitleArrowKeyFilter : public QObject {
    Q_OBJECT
public:
    // True: the press is consumed.
    using Handler = std::function<bool(QKeyEvent &)>;

    explicit SubtitleArrowKeyFilter(Handler handler);
    ~SubtitleArrowKeyFilter() override;

    // How many filters are installed in the application now.
    static int installedCount();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Handler handler_;
};
