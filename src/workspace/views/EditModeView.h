#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class EditPanelView;
class Prompts;
class QVBoxLayout;
class SettingsStore;

// The edit mode: the selected file's player with the cut panel of that file
// under it. The panel is made anew when another file is selected or the
// selected file's duration becomes known; each file keeps its own cut in
// the application model.
class EditModeView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        // The player stage above the panel.
        std::function<QWidget *(AppState &)> player;
        std::shared_ptr<Prompts> prompts; // dialogs over this window when null
        SettingsStore *defaults = nullptr; // the standard store when null
    };

    EditModeView(AppState &app, Services services, QWidget *parent = nullptr);

    // The panel of the selected file; none without a probed selection.
    EditPanelView *panel() const;

private:
    void refresh();

    AppState &app_;
    Services services_;
    QVBoxLayout *layout_ = nullptr;
    QPointer<EditPanelView> panel_;
    std::optional<std::pair<QUuid, double>> shown_;
};
