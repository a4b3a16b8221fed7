#pragma once

#include <QMainWindow>

// The one main window: title "Klemvo", 1280×820 by default, never smaller
// than 1000×680. Its workspaces join as their areas are built.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int defaultWidth = 1280;
    static constexpr int defaultHeight = 820;
    static constexpr int minimumWidth = 1000;
    static constexpr int minimumHeight = 680;

    explicit MainWindow(QWidget *parent = nullptr);
};
