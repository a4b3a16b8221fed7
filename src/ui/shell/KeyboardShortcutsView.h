#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;

// The read-only cheat sheet of keyboard and mouse shortcuts: five sections
// as cards in two 300-wide columns. It only shows them; the views they act
// on handle the keys.
class KeyboardShortcutsView : public QWidget {
    Q_OBJECT
public:
    enum class SectionID { general, subtitleList, fileList, alignment, edit };

    struct Item {
        QStringList keys; // one entry a key cap, in display order
        QString title;
        std::optional<QString> note;
    };
    struct Section {
        SectionID id;
        QString title;
        QList<Item> items;
    };

    // The table, in the interface language of the moment.
    static QList<Section> sections();
    // The subtitle list and the file list go right, whatever the language.
    static bool isRightColumn(SectionID id);

    explicit KeyboardShortcutsView(QWidget *parent = nullptr);

    QWidget *leftColumn() const { return left_; }
    QWidget *rightColumn() const { return right_; }
    // The card of a section.
    QWidget *card(SectionID id) const;

private:
    QWidget *left_ = nullptr;
    QWidget *right_ = nullptr;
    QList<QPair<SectionID, QWidget *>> cards_;
};
