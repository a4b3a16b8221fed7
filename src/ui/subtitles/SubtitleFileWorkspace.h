#pragma once

#include "playback/views/SubtitleOverlayFactory.h"
#include "ui/widgets/CoalescedCall.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class AppState;
class SubtitleState;

// The subtitle mode for the one selected file, in its plainest form: the
// playing picture with the live subtitle, the import and generate bar and
// the cue editor in a column, the cue table beside them. It follows the
// selection and is made anew for each file.
class SubtitleFileWorkspace : public QWidget {
    Q_OBJECT
public:
    SubtitleFileWorkspace(AppState &app, SubtitleOverlayFactory overlay, QWidget *parent = nullptr);

    static std::function<QWidget *(AppState &)> factory(SubtitleOverlayFactory overlay);

private:
    void follow();

    AppState &app_;
    SubtitleOverlayFactory overlay_;
    QString shownKey_;
    QPointer<QWidget> content_;
    QPointer<SubtitleState> followed_;
    // The document changes inside the bar's own commands (an import, a
    // clear): the views are made anew only once those have returned.
    CoalescedCall followSoon_{this, [this] { follow(); }};
};
