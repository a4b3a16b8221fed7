/*
 * Exercises the editor as it looks before a video is loaded: which parts react to a click, what
 * their tooltips say, and which texts stay the same under another language. A test calls show()
 * first, which builds a new view over the application state made in SetUp, and then finds parts by
 * object name. Clicks are judged by what they leave in the harness, namely requests to the open
 * panel and stored settings, and by comparing pictures of the view.
 */
#include "SheetTestKit.h"
#include "ShellHarness.h"

#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "services/AppLanguage.h"
#include "services/SettingsStore.h"
#include "translation/HyMT2TranslationAdapter.h"
#include "ui/subtitles/emptyeditor/SubtitleEmptyEditorView.h"
#include "ui/widgets/ViewStyle.h"

#include <QAbstractButton>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class EmptyEditor : public ::testing::Test {
protected:
    void SetUp() override { app = harness.make(); }

    // Each call replaces the previous view, so pointers taken from part() before it are no longer
    // valid. A test calls it again to see a view built under changed settings.
    SubtitleEmptyEditorView &show()
    {
        view = std::make_unique<SubtitleEmptyEditorView>(*app);
        // On the workspace colour the window puts behind it.
        viewstyle::setBackground(view.get(), ThemePalette::current().windowBackground);
        view->resize(1100, 720);
        view->show();
        // An ASSERT cannot be used in a function that returns a value, so a window that never
        // appears is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }
    QWidget *part(const char *name) const { return view->findChild<QWidget *>(QString::fromLatin1(name)); }
    // The tooltip Qt would show at the centre of a part: the first one found
    // walking up from the widget under that point.
    QString tooltipAt(QWidget *widget) const
    {
        // childAt() expects coordinates of the view, hence the mapping. It returns null where no
        // child lies under the point, and the result is then an empty text.
        QWidget *under = view->childAt(widget->mapTo(view.get(), widget->rect().center()));
        for (QWidget *w = under; w; w = w->parentWidget()) {
            if (!w->toolTip().isEmpty())
                return w->toolTip();
            // The view's own tooltip has been looked at by now; the walk does not go on to
            // anything above it.
            if (w == view.get())
                break;
        }
        return {};
    }

    // Members are destroyed in reverse order: the view first, then the application state it was
    // built on, and the harness last.
    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app;
    std::unique_ptr<SubtitleEmptyEditorView> view;
};

TEST_F(EmptyEditor, OnlyTheImportAndLayoutButtonsWork)
{
    show();
    // Taken before the first click, for the comparison at the end of the test.
    const QImage before = view->grab().toImage();
    for (const char *name : {"emptyEditorImportSRT", "emptyEditorGenerate", "emptyEditorClear", "emptyEditorStyle",
                             "emptyEditorExport", "emptyEditorBurn", "emptyEditorPreviewWindow", "emptyEditorFocus",
                             "emptyEditorPlayback", "emptyEditorCommandBar", "emptyEditorCueTable", "emptyEditorTile",
                             "emptyEditorEditorCard"}) {
        SCOPED_TRACE(name);
        QWidget *inactive = part(name);
        ASSERT_NE(inactive, nullptr);
        QTest::mouseClick(inactive, Qt::LeftButton);
    }
    EXPECT_TRUE(harness.parts.openPanel->requests.empty());
    // A missing key means that no click above has stored a density.
    EXPECT_FALSE(harness.defaults.contains(QStringLiteral("subtitle.layoutDensity")));

    QTest::mouseClick(static_cast<QAbstractButton *>(part("emptyEditorImport")), Qt::LeftButton);
    QTest::mouseClick(static_cast<QAbstractButton *>(part("emptyEditorChooseVideo")), Qt::LeftButton);
    // Stops here unless both clicks made a request, since the lines below index them in click
    // order.
    ASSERT_EQ(harness.parts.openPanel->requests.size(), 2u);
    EXPECT_TRUE(harness.parts.openPanel->requests[0].allowsMultipleSelection);
    EXPECT_TRUE(harness.parts.openPanel->requests[0].canChooseDirectories);
    EXPECT_FALSE(harness.parts.openPanel->requests[1].allowsMultipleSelection);
    // The dialog was cancelled: the empty editor stays.
    EXPECT_TRUE(view->isVisible());

    // "布局" twice: each click stores the new density; the look never changes.
    const SubtitleLayoutDensity start = app->subtitleLayoutDensity();
    // Two clicks lead back to the starting density, so the button switches between two values.
    auto *density = static_cast<QAbstractButton *>(part("emptyEditorDensity"));
    QTest::mouseClick(density, Qt::LeftButton);
    const std::optional<QString> first = harness.defaults.stringValue(QStringLiteral("subtitle.layoutDensity"));
    EXPECT_NE(app->subtitleLayoutDensity(), start);
    QTest::mouseClick(density, Qt::LeftButton);
    const std::optional<QString> second = harness.defaults.stringValue(QStringLiteral("subtitle.layoutDensity"));
    EXPECT_EQ(app->subtitleLayoutDensity(), start);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    // The stored text has to be the raw value of the density in force, not just some text that
    // changed.
    EXPECT_EQ(*second, subtitlelayoutdensity::rawValue(start));
    EXPECT_EQ(view->grab().toImage(), before);
}

TEST_F(EmptyEditor, InactiveCommandsExplainThemselvesAndTheSketchesOfContentDoNot)
{
    show();
    const std::pair<const char *, const char *> hinted[] = {
        {"emptyEditorImportSRT", "请先导入视频，再导入字幕"},
        {"emptyEditorBurn", "导入视频和字幕后可用：把字幕烧录进画面"},
        {"emptyEditorPlayback", "导入视频后可用"},
        {"emptyEditorCommandBar", "导入字幕后这一整排才可用"},
    };
    for (auto [name, hint] : hinted) {
        SCOPED_TRACE(name);
        QWidget *item = part(name);
        EXPECT_FALSE(item->isEnabled());
        EXPECT_EQ(tooltipAt(item), QString::fromUtf8(hint));
    }
    // An empty result also means that no parent up to the view has a tooltip that would show
    // through over these parts.
    for (const char *name : {"emptyEditorTile", "emptyEditorEditorCard", "emptyEditorCueTable"})
        EXPECT_TRUE(tooltipAt(part(name)).isEmpty()) << name;

    // Qt shows a disabled widget's tooltip: the help event is taken.
    QWidget *burn = part("emptyEditorBurn");
    // The event is sent straight to the widget, so the check does not depend on a mouse position
    // or a hover delay.
    QHelpEvent help(QEvent::ToolTip, burn->rect().center(), burn->mapToGlobal(burn->rect().center()));
    EXPECT_TRUE(QApplication::sendEvent(burn, &help));
    EXPECT_TRUE(sheettest::screenshot(*view, QStringLiteral("subtitle-empty-editor")));
}

TEST_F(EmptyEditor, GenerateHintNamesWhereRecognitionRuns)
{
    show();
    EXPECT_EQ(part("emptyEditorGenerate")->toolTip(), QStringLiteral("导入视频后可用：在本机识别视频里的语音，生成字幕"));
    harness.defaults.setBool(HyMT2TranslationAdapter::siblingBackendKey, true);
    // The flag is set before this second view is built, so the test covers the hint of a new view
    // and not an update of one already open.
    show();
    EXPECT_EQ(part("emptyEditorGenerate")->toolTip(), QStringLiteral("导入视频后可用：用 TesselWhisper 听写这个视频"));
}

TEST_F(EmptyEditor, VerbatimTextsStayUnderEnglish)
{
    // The language is set before the view exists, so its labels are created in English.
    AppLanguage::apply(AppLanguage(AppLanguage::en));
    show();
    QStringList texts;
    for (QLabel *label : view->findChildren<QLabel *>())
        texts.append(label->text());
    // The language belongs to the whole application and is put back once the texts are copied out.
    // Otherwise tests that run later would start in English.
    AppLanguage::apply(AppLanguage(AppLanguage::zhHans));
    for (const char *verbatim : {"#", "→", "00:00:00,000"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(verbatim))) << verbatim;
    EXPECT_TRUE(texts.contains(QStringLiteral("No subtitles yet"))) << texts.join(QLatin1Char('|')).toStdString();
}

} // namespace
