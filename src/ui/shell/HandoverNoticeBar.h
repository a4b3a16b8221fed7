#pragma once

#include <QFrame>

class AppState;
class QLabel;

// A line over the foot of the workspace that says where handed-over files
// went while the workspace on screen does not show them; shown while the
// application model holds such a notice, closed by its button.
class HandoverNoticeBar final : public QFrame {
    Q_OBJECT
public:
    explicit HandoverNoticeBar(AppState &app, QWidget *parent = nullptr);

    QString text() const;
    // Centred near the foot of `area` (in the parent's coordinates), at most
    // 720 wide.
    void place(const QRect &area);

private:
    void sync();

    AppState &app_;
    QLabel *text_;
};
