// Selecting rows moves no control of the command strip: every control of
// every tab, and the cue table under the strip, keep their place and size
// with nothing, one row and several rows selected, in the three interface
// languages and at a width where the groups wrap.

#include "FakeMediaPlayer.h"
#include "ShellHarness.h"
#include "SheetTestKit.h"

#include "app/AppState.h"
#include "services/AppLanguage.h"
#include "services/Localization.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/subtitles/commands/SubtitleCommandBar.h"
#include "ui/subtitles/commands/SubtitleCommandTab.h"
#include "ui/subtitles/cuetable/SubtitleCueListView.h"
#include "ui/subtitles/panel/SubtitlePanelView.h"

#include <QApplication>
#include <QLabel>
#include <QMap>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Category = SubtitleCommandCategory;

// Where each shown control of the strip is, by a name that survives a
// rebuild: its chain of object names and class, and its place among
// siblings of that class.
QMap<QString, QRect> controlPlaces(SubtitlePanelView &panel)
{
    // Keyed by path, so two snapshots can be matched control by control even when the strip has
    // thrown its widgets away and made new ones in between.
    QMap<QString, QRect> places;
    QWidget *bar = panel.commandBar();
    for (QWidget *widget : bar->findChildren<QWidget *>()) {
        // A control hidden inside the panel gets no entry, so showing or hiding one turns up in
        // moved() as a name that came in or went away.
        if (!widget->isVisibleTo(&panel))
            continue;
        QStringList path;
        for (QWidget *at = widget; at && at != bar; at = at->parentWidget()) {
            // The index counts earlier siblings of the same class that are shown: the third
            // visible one gets #2. Hidden siblings are passed over, so they don't shift the
            // numbers.
            int index = 0;
            if (QWidget *parent = at->parentWidget()) {
                for (QObject *sibling : parent->children()) {
                    if (sibling == at)
                        break;
                    auto *other = qobject_cast<QWidget *>(sibling);
                    if (other && other->isVisibleTo(&panel) && other->metaObject() == at->metaObject())
                        ++index;
                }
            }
            path.prepend(QStringLiteral("%1:%2#%3")
                             .arg(QString::fromLatin1(at->metaObject()->className()), at->objectName())
                             .arg(index));
        }
        // Positions are taken in the panel's coordinates, not the parent's, so a control also
        // counts as moved when a group around it shifts.
        places.insert(path.join(u'/'), QRect(widget->mapTo(&panel, QPoint(0, 0)), widget->size()));
    }
    // The table lies outside the bar, so the search above doesn't find it. Its position shows
    // whether the strip grew or shrank.
    places.insert(QStringLiteral("cue table"),
                  QRect(panel.cueList()->mapTo(&panel, QPoint(0, 0)), panel.cueList()->size()));
    return places;
}

// Lets the deferred rebuilds and layouts of the strip run.
void settle()
{
    // One pass can post new events, as when a rebuild asks for another layout, so several passes
    // are made.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Gives one readable line per difference between two snapshots; an empty list means that names,
// positions and sizes all agree.
QStringList moved(const QMap<QString, QRect> &before, const QMap<QString, QRect> &after)
{
    QStringList faults;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            faults << it.key() + QStringLiteral(" went away");
        else if (after.value(it.key()) != it.value())
            faults << QStringLiteral("%1 moved from (%2,%3 %4x%5) to (%6,%7 %8x%9)")
                          .arg(it.key())
                          .arg(it.value().x()).arg(it.value().y()).arg(it.value().width()).arg(it.value().height())
                          .arg(after.value(it.key()).x()).arg(after.value(it.key()).y())
                          .arg(after.value(it.key()).width()).arg(after.value(it.key()).height());
    }
    // The first loop sees only names that were there before. This one finds the new ones, so a
    // control whose path changed is reported twice, as gone and as come in.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            faults << it.key() + QStringLiteral(" came in");
    }
    return faults;
}

TEST(CommandStripGeometry, SelectingRowsMovesNoControlOfAnyTab)
{
    shelltest::ModelHarness harness;
    // The language is applied before the panel is built, and each language and width gets its own
    // state, document and window.
    for (AppLanguage language : {AppLanguage::zhHans, AppLanguage::zhHant, AppLanguage::en}) {
        AppLanguage::apply(language);
        for (int width : {560, 980}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(language.rawValue()).arg(width).toStdString());
            std::unique_ptr<AppState> app = harness.make();
            SubtitleState document;
            // Cue i runs from 2i to 2i + 1 seconds: cues[3] lasts from 6 to 7 and reads 第4句.
            QList<SubtitleCue> cues;
            for (int i = 0; i < 30; ++i)
                cues.append(SubtitleCue::make(2.0 * i, 2.0 * i + 1, QStringLiteral("第%1句").arg(i + 1)));
            document.setCues(cues);
            // The window is declared after the app state, document and player, so the panel it
            // owns is destroyed before them.
            FakeMediaPlayer player;
            QWidget window;
            auto *column = new QVBoxLayout(&window);
            MediaItem item{QUuid::createUuid(), QUrl::fromLocalFile(QStringLiteral("/m/clip.mp4")), std::nullopt,
                           std::nullopt};
            auto *panel = new SubtitlePanelView(*app, item, document, &player);
            column->addWidget(panel, 1);
            window.resize(width, 720);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

            // Nothing, one row, three neighbours, nothing again, then the first and last rows. The
            // second empty set checks the way back from a selection.
            const QList<QSet<QUuid>> selections{
                {}, {cues[3].id}, {cues[3].id, cues[4].id, cues[5].id}, {}, {cues[0].id, cues[29].id}};
            for (Category category : subtitlecommandcategory::allCategories) {
                SCOPED_TRACE(subtitlecommandcategory::rawValue(category).toStdString());
                if (panel->commandBar()->category() != category || panel->commandBar()->isCollapsed())
                    QTest::mouseClick(panel->commandBar()->tab(category), Qt::LeftButton);
                // The previous tab leaves rows selected, so the selection is cleared before the
                // baseline is taken.
                document.cueListView().setSelectedCueIDs({});
                settle();
                const QMap<QString, QRect> unselected = controlPlaces(*panel);
                for (const QSet<QUuid> &selection : selections) {
                    SCOPED_TRACE(selection.size());
                    document.cueListView().setSelectedCueIDs(selection);
                    // The edit tab shows the count once its scopes are rebuilt.
                    if (category == Category::edit) {
                        const QString count = localizedFormat("已选 %1$@ 条", {QString::number(selection.size())});
                        // The count label may be missing only when nothing is selected; otherwise
                        // the wait lasts until its text matches in the current language.
                        ASSERT_TRUE(sheettest::waitFor([&] {
                            auto *label = sheettest::named<QLabel>(*panel, "subtitleSelectionCount");
                            return label ? label->text() == count : selection.isEmpty();
                        }));
                    }
                    settle();
                    // Compared with the unselected baseline rather than the previous step, so
                    // small shifts can't add up unnoticed.
                    const QStringList faults = moved(unselected, controlPlaces(*panel));
                    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
                }
                if (category == Category::edit && width == 560) {
                    document.cueListView().setSelectedCueIDs({cues[3].id, cues[4].id});
                    settle();
                    EXPECT_TRUE(sheettest::screenshot(
                        window, QStringLiteral("command-strip-edit-selected-%1").arg(language.rawValue())));
                }
            }
        }
    }
    // The loop ends in English, and the language outlives this test's objects, so it is set back
    // for whatever runs next in the process.
    AppLanguage::apply(AppLanguage::zhHans);
}

} // namespace
