/*
 * Drives a shown subtitle panel with mouse clicks and key events, finding its widgets by object
 * name. It then checks three places: the visible widgets, the document's translation run, and the
 * recorded calls of the fake store and fake translators. The fixture builds the application state,
 * document and window; a test sets the provider and the stored records, then calls makePanel. The
 * document outlives panels, so tests can delete one and build another over a run still in
 * progress. Fakes can hold their answers back, which lets a test look at the panel while a save or
 * a run is pending.
 */
#include "NoBusSleepInhibitor.h"
// The panel's translation group and its API settings sheet over an in-memory
// credential store and scripted translators: the drafts and their saving,
// the target language, the checks before a run, the progress row, the
// cancel that outlives the view, and the sibling application's check.

#include "FakeMediaPlayer.h"
#include "FakeTranslators.h"
#include "InMemoryCredentialStore.h"
#include "ModelTestEnvironment.h"
#include "ScriptedPrompts.h"
#include "SheetTestKit.h"
#include "ShellHarness.h"

#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "models/LocalModelStore.h"
#include "services/TesselWhisperApp.h"
#include "subtitles/document/SubtitleState.h"
#include "translation/BatchingSubtitleTranslator.h"
#include "translation/HyMT2TranslationAdapter.h"
#include "translation/TranslationLanguage.h"
#include "translation/TranslationProviderInfo.h"
#include "sibling/bridge/SiblingClock.h"
#include "ui/subtitles/commands/SubtitleCommandBar.h"
#include "ui/subtitles/commands/SubtitleCommandButton.h"
#include "ui/widgets/Dropdown.h"
#include "ui/subtitles/state/SubtitlePanelState.h"
#include "ui/subtitles/panel/SubtitlePanelView.h"
#include "ui/subtitles/translation/SubtitleTranslateAllControl.h"
#include "ui/subtitles/translation/TranslationCredentialDrafts.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include "services/AppLanguage.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QUndoStack>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Provider = TranslationProviderID;
using testsupport::InMemoryCredentialStore;
using sheettest::waitFor;

using testsupport::noBusInhibitor;

// The fixture keeps its own shared pointers to the fakes it hands to the document, so a test can
// script them beforehand and read their calls afterwards. GoogleTest builds a new fixture object
// for each test, so records, counters and the panel pointer start afresh. Within one test they
// carry over, which is why the table-driven tests clear them row by row.
class Translation : public ::testing::Test {
public:
    // The tab setting is written before the application state is made and long before a panel
    // exists, so the translation controls are on the strip when a test looks for them. A fatal
    // assertion in here keeps GoogleTest from running the test body.
    void SetUp() override
    {
        // The strip opens on its translation tab.
        harness.defaults.setString(QStringLiteral("subtitleCommandCategory"), QStringLiteral("translation"));
        app = harness.make();
        // The document gets the batch translator, the whole-document translator and the credential
        // store as fakes. A test that needs a real translator replaces this object before it calls
        // makePanel, since the panel is built on a reference to it.
        document = std::make_unique<SubtitleState>(batch, documentTranslator, store);
        // Three cues are the base of the counts used below: a run that fails completely reports 3,
        // and the scripted progress goes out of 3.
        document->setCues({SubtitleCue::make(0.5, 2.0, u"第一句"_qs), SubtitleCue::make(3.0, 5.0, u"第二句"_qs),
                           SubtitleCue::make(6.0, 8.0, u"第三句"_qs)});
        // Into English: a run the provider is asked for. Into Chinese with
        // glyphs only, these cues would be converted on this computer.
        document->translationRun().setTargetLanguageName(u"English"_qs);
        window = std::make_unique<QWidget>();
        column = new QVBoxLayout(window.get());
        window->resize(1100, 700);
        window->show();
        // Simulated input and the visibility checks need a window that is really on screen, so the
        // wait comes before a test can build a panel in it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Sheets are closed first, then the window goes and takes the panel with it. The application
    // state, document and player that the panel was given by reference are fixture members and
    // still exist at that moment.
    void TearDown() override
    {
        sheettest::rejectOpenDialogs();
        window.reset();
    }

    // A panel over the document, as the workspace makes one on each switch
    // to the subtitle mode.
    SubtitlePanelView *makePanel()
    {
        // Each panel gets a media item with a new identifier, so a rebuilt panel shares nothing
        // with the previous one through the item. What continues across a rebuild comes from the
        // document and the store.
        MediaItem item{QUuid::createUuid(), QUrl::fromLocalFile(QStringLiteral("/m/clip.mp4")), std::nullopt,
                       std::nullopt};
        // The layout call below makes the window the owner, so the raw pointer needs no delete at
        // the end of a test. This method doesn't remove an earlier panel: a test deletes the old
        // one first, or calls this only while the pointer is null, otherwise two panels would
        // share the column and lookups by name would be ambiguous.
        panel = new SubtitlePanelView(*app, item, *document, &player);
        SubtitleTranslationEnvironment environment;
        environment.models = &models;
        environment.downloadSheetDelay = std::chrono::milliseconds(350);
        // The closure reads the fixture's function when the check runs, not when the panel is
        // built. A test can therefore swap the answer under a living panel, as the probe test does
        // between its two checks. With no function set, the answer is an empty message, which is
        // the non-error alternative.
        environment.checkAvailability = [this] {
            return checkAvailability ? checkAvailability() : TesselWhisperTranslator::Availability(LocalizedMessage());
        };
        // The environment goes in before the panel is shown, so the panel comes on screen with the
        // test's model store and availability check already in place.
        panel->setTranslationEnvironment(environment);
        column->addWidget(panel, 1);
        panel->show();
        return panel;
    }

    // Tests treat a null result as "not on screen", so the same lookup serves for presence and
    // absence. Callers that click the result expect the widget to be there.
    template <typename T> T *shown(const char *name) const
    {
        return sheettest::named<T>(*window, name);
    }
    // A closed dialog can remain a child of the window for a while, so hidden ones are passed
    // over. A null result therefore means that no such sheet is open, and that is what the waits
    // for a sheet to close rely on.
    QDialog *sheet(const char *name) const
    {
        for (QDialog *dialog : window->findChildren<QDialog *>(QString::fromLatin1(name)))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }
    // Null means either that the sheet is closed or that the open sheet has no such widget. A test
    // that checks for a missing widget should know by other means that the sheet is open. Looking
    // the sheet up anew on each call also makes this usable inside a wait, while sheets come and
    // go.
    template <typename T> T *inSheet(const char *sheetName, const char *name) const
    {
        QDialog *open = sheet(sheetName);
        return open ? sheettest::named<T>(*open, name) : nullptr;
    }
    // Opens the sheet the way a user does, from the strip's button, so a panel must exist. The
    // wait is an EXPECT because a fatal assertion can't be used in a function that returns a
    // value; after a timeout the caller gets null.
    QDialog *openSettings()
    {
        QTest::mouseClick(shown<SubtitleCommandButton>("subtitleAPISettings"), Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return sheet("subtitleAPISettingsSheet") != nullptr; }));
        return sheet("subtitleAPISettingsSheet");
    }
    // Which fields exist depends on the chosen provider and on the model picker, so null is a
    // normal answer here: several tests use it to show that a field is not offered.
    QLineEdit *settingsField(const char *name) const { return inSheet<QLineEdit>("subtitleAPISettingsSheet", name); }
    // The titles of the dropdown's menu as it would open now.
    static QStringList menuTitles(Dropdown *dropdown)
    {
        // The menu is rebuilt first so that ticks, unsupported marks and optional rows reflect the
        // run's present provider and language. Section headings are separators with a text and
        // come back with a leading dash, so they count in the list's size and shift its indices.
        dropdown->rebuildMenu();
        QStringList titles;
        for (QAction *action : dropdown->menu()->actions())
            titles.append(action->isSeparator() ? u"—"_qs + action->text() : action->text());
        return titles;
    }
    static QAction *menuEntry(Dropdown *dropdown, const QString &objectName)
    {
        // Rebuilds for the same reason as menuTitles. Entries are matched by object name, not by
        // title, since titles carry ticks and marks that change. Callers trigger the returned
        // action straight away.
        dropdown->rebuildMenu();
        for (QAction *action : dropdown->menu()->actions())
            if (action->objectName() == objectName)
                return action;
        return nullptr;
    }
    // Writes the setting into the harness's defaults. It takes effect for a panel that already
    // exists: one test below switches it between two clicks on the same panel and gets a different
    // route.
    void setSiblingBackend(bool on) { harness.defaults.setBool(TesselWhisperApp::backendSettingKey, on); }

    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app;
    std::shared_ptr<fakes::BatchTranslator> batch = std::make_shared<fakes::BatchTranslator>();
    std::shared_ptr<fakes::DocumentTranslator> documentTranslator = std::make_shared<fakes::DocumentTranslator>();
    std::shared_ptr<InMemoryCredentialStore> store = std::make_shared<InMemoryCredentialStore>();
    std::unique_ptr<SubtitleState> document;
    // Declared ahead of the model store, so it is set up before the store is built and is still in
    // place while the store is destroyed. Keep that order when adding members.
    ScopedModelEnvironment modelEnvironment;
    // Downloads finish at once with files of the catalogue's sizes.
    LocalModelStore models{[](LocalModelID id, LocalDownloadProgress &progress,
                              const DownloadCancellation &) -> std::optional<DownloadError> {
                               // Stands in for the network transfer. The files are sparse, so they
                               // have the full catalogue size without taking that space on disk,
                               // and the store's check by size accepts them. Returning no error
                               // makes the download count as finished.
                               progress.setTotal(1);
                               for (const LocalModelFile &file : LocalModels::files(id))
                                   makeSparseFile(LocalModels::filePath(id, file), file.size);
                               progress.setCurrent(1);
                               return std::nullopt;
                           },
                           &noBusInhibitor(), [](KlemvoLogger::Level, const QString &) {}};
    std::function<TesselWhisperTranslator::Availability()> checkAvailability;
    FakeMediaPlayer player;
    std::unique_ptr<QWidget> window;
    QVBoxLayout *column = nullptr;
    // Owned by the window, not by the fixture. It begins as null, which the loops below use to
    // build the panel once and reuse it for later rows. After an explicit delete it must be set
    // again through makePanel before use.
    SubtitlePanelView *panel = nullptr;
};

// --- credential drafts ------------------------------------------------------------------

// What a sheet's row shows for a stored record, and what 保存 writes after
// the user picks: picking and typing write nothing on their own.
TEST_F(Translation, CredentialRowsLoadShowAndSaveAsTheUserPicks)
{
    // Every record made here has the same key and differs only in the model, so whatever the
    // picker shows in a case comes from the model name alone.
    auto withModel = [](const char *model) { return TranslationCredentials{u"sk-1"_qs, {}, {}, QString::fromUtf8(model)}; };
    // Setting the index in code does not make a combo box emit its activated signal, which Qt
    // reserves for the user's choice. The signal is emitted by hand, otherwise the sheet would
    // show the new entry without reacting to it. The index check is fatal only for this lambda,
    // not for the test.
    auto pick = [this](const QString &title) {
        QComboBox *picker = inSheet<QComboBox>("subtitleAPISettingsSheet", "credentialModelPicker");
        const int index = picker->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        picker->setCurrentIndex(index);
        Q_EMIT picker->activated(index);
    };
    // The two optional strings keep apart states that look alike. For the free-name field, no
    // value means that it is not shown, while an empty string means that it is shown and blank.
    // For the stored model, no value means that no record exists, while an empty string is a
    // record that leaves the choice to the provider's default.
    struct Case {
        const char *name;
        Provider provider;
        std::optional<TranslationCredentials> stored;
        std::function<void()> act;
        QString picker;                       // what the picker shows afterwards
        std::optional<QString> nameField;     // the free-name field, when shown
        std::optional<QString> storedModel;   // the model stored after 保存
        int writes;                           // by 保存
    };
    // A save writes only when the drafts differ from what is stored. Picking the default over a
    // stored gpt-4o changes the model to empty and gives one write. Picking 自定义… over the same
    // record only opens the name field, already filled with gpt-4o, so the model is unchanged and
    // nothing is written.
    const QList<Case> cases{
        {"preset", Provider::openAI, withModel("gpt-4o"), {}, u"gpt-4o"_qs, std::nullopt, u"gpt-4o"_qs, 0},
        {"custom name", Provider::openAI, withModel("my-model"), {}, u"自定义…"_qs, u"my-model"_qs, u"my-model"_qs, 0},
        {"empty model, OpenAI", Provider::openAI, withModel(""), {}, u"默认（gpt-4o-mini）"_qs, std::nullopt, u""_qs, 0},
        {"empty model, Gemini", Provider::gemini, withModel(""), {}, u"默认（gemini-2.0-flash）"_qs, std::nullopt, u""_qs, 0},
        {"nothing stored", Provider::gemini, std::nullopt, {}, u"默认（gemini-2.0-flash）"_qs, std::nullopt, std::nullopt, 0},
        {"Gemini holding an OpenAI name", Provider::gemini, withModel("gpt-4o"), {}, u"自定义…"_qs, u"gpt-4o"_qs,
         u"gpt-4o"_qs, 0},
        {"the default saves empty", Provider::openAI, withModel("gpt-4o"), [&] { pick(u"默认（gpt-4o-mini）"_qs); },
         u"默认（gpt-4o-mini）"_qs, std::nullopt, u""_qs, 1},
        {"a preset saves its name", Provider::gemini, withModel(""), [&] { pick(u"gemini-1.5-pro"_qs); },
         u"gemini-1.5-pro"_qs, std::nullopt, u"gemini-1.5-pro"_qs, 1},
        {"自定义… saves nothing", Provider::openAI, withModel("gpt-4o"), [&] { pick(u"自定义…"_qs); }, u"自定义…"_qs,
         u"gpt-4o"_qs, u"gpt-4o"_qs, 0},
        {"an emptied name saves empty", Provider::openAI, withModel("my-model"),
         [&] {
             // The backspace on the selected text empties the field with a real key event, as a
             // user would. The picker stays on 自定义… with a blank name, and the save then stores an
             // empty model.
             QLineEdit *name = settingsField("credentialModelName");
             name->selectAll();
             QTest::keyClick(name, Qt::Key_Backspace);
         },
         u"自定义…"_qs, u""_qs, u""_qs, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The records are replaced behind the panel's back and the counters go back to zero, so
        // each row's write count is its own and not a running total.
        store->records.clear();
        store->writes.clear();
        store->saveCalls = 0;
        if (c.stored)
            store->records.insert(c.provider, *c.stored);
        document->translationRun().setSelectedProvider(c.provider);
        if (!panel)
            makePanel();
        // The sheet has to be closed before the reload below, so that the next opening builds its
        // rows from the newly loaded drafts.
        panel->panelState().setShowAPISettingsSheet(false);
        ASSERT_TRUE(waitFor([&] { return !sheet("subtitleAPISettingsSheet"); }));
        // Each case starts from what is stored, as a panel coming on screen does.
        panel->hide();
        panel->show();
        openSettings();
        // Rows without an action hold an empty function, which tests false. They check loading
        // alone, and that a save without a change writes nothing.
        if (c.act)
            c.act();
        EXPECT_EQ(inSheet<QComboBox>("subtitleAPISettingsSheet", "credentialModelPicker")->currentText(), c.picker);
        QLineEdit *name = settingsField("credentialModelName");
        EXPECT_EQ(name ? std::optional<QString>(name->text()) : std::nullopt, c.nameField);
        // This has to be checked before the click on 保存, because afterwards a write made too early
        // could not be told from the proper one.
        EXPECT_EQ(store->saveCalls, 0) << "a pick or a keystroke wrote to the store";
        // The key is never shown in clear.
        EXPECT_EQ(settingsField("credentialAPIKey")->echoMode(), QLineEdit::Password);
        QTest::mouseClick(inSheet<QPushButton>("subtitleAPISettingsSheet", "apiSettingsSave"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !sheet("subtitleAPISettingsSheet"); }));
        // The lookup goes through contains, since a missing record and a record with an empty
        // model are different results: the "nothing stored" row expects that 保存 creates no record
        // at all.
        EXPECT_EQ(store->records.contains(c.provider) ? std::optional<QString>(store->records[c.provider].model)
                                                      : std::nullopt,
                  c.storedModel);
        EXPECT_EQ(store->saveCalls, c.writes);
    }

    // After an emptied name, the next load shows the default entry.
    panel->hide();
    // The last row left an OpenAI record with an empty model. Until now the picker stayed on 自定义…,
    // because that was the user's choice; a reload knows only the stored value and maps empty to
    // the default entry, without a name field.
    panel->show();
    openSettings();
    EXPECT_EQ(inSheet<QComboBox>("subtitleAPISettingsSheet", "credentialModelPicker")->currentText(),
              u"默认（gpt-4o-mini）"_qs);
    EXPECT_FALSE(settingsField("credentialModelName"));
}

// Covers a provider with two secrets in one record and one whose sheet has no fields. The second
// half follows in the same panel, so drafts left from Baidu must not end up in the Hy-MT2 record:
// its key and app ID are expected to be empty.
TEST_F(Translation, BaiduSavesBothFieldsUnderItsRecordAndHyMT2SavesFourDraftsOnSave)
{
    document->translationRun().setSelectedProvider(Provider::baidu);
    makePanel();
    openSettings();
    QTest::keyClicks(settingsField("credentialAppID"), u"2024"_qs);
    QTest::keyClicks(settingsField("credentialAPIKey"), u"baidu-secret-7q9z"_qs);
    EXPECT_EQ(store->saveCalls, 0);
    // The badge speaks of the stored key, not of the draft, so it has to be absent while both
    // fields are filled but 保存 has not been pressed.
    EXPECT_FALSE(shown<QWidget>("subtitleSavedBadge")) << "已保存 for a key that is not stored";
    QTest::mouseClick(inSheet<QPushButton>("subtitleAPISettingsSheet", "apiSettingsSave"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sheet("subtitleAPISettingsSheet"); }));
    // The record's values stand in the order key, app ID, base address, model. Both typed values
    // arrive in one write; the badge then shows the key's last four characters, so
    // baidu-secret-7q9z gives 7q9z.
    EXPECT_EQ(store->records.value(Provider::baidu), (TranslationCredentials{u"baidu-secret-7q9z"_qs, u"2024"_qs, {}, {}}));
    EXPECT_EQ(store->saveCalls, 1);
    ASSERT_TRUE(shown<QWidget>("subtitleSavedBadge")) << "the strip's badge";
    EXPECT_EQ(shown<QLabel>("subtitleSavedBadgeText")->text(), u"已保存（尾号 7q9z）"_qs);
    openSettings();
    EXPECT_TRUE(inSheet<QWidget>("subtitleAPISettingsSheet", "subtitleSavedBadge"));
    EXPECT_TRUE(sheettest::screenshot(*sheet("subtitleAPISettingsSheet"), u"api-settings-baidu"_qs));

    // Hy-MT2 shows no fields, yet 保存 writes the four drafts under its own record.
    QTest::mouseClick(inSheet<QPushButton>("subtitleAPISettingsSheet", "apiSettingsSave"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sheet("subtitleAPISettingsSheet"); }));
    document->translationRun().setSelectedProvider(Provider::hymt2);
    // The drafts are set after the provider is chosen because choosing one loads its stored record
    // into the drafts. In the other order the load would replace these two values before the save.
    panel->panelState().setModelDraft(u"m"_qs);
    panel->panelState().setBaseURLDraft(u"https://x"_qs);
    openSettings();
    EXPECT_FALSE(settingsField("credentialAPIKey"));
    EXPECT_FALSE(inSheet<QPushButton>("subtitleAPISettingsSheet", "apiSettingsSignup"))
        << "no sign-up link for the model on this computer";
    // The log already holds the Baidu write, so the check is on growth by one. It can be made
    // right after the click, since the store answers at once in this test.
    const qsizetype before = store->writes.size();
    QTest::mouseClick(inSheet<QPushButton>("subtitleAPISettingsSheet", "apiSettingsSave"), Qt::LeftButton);
    ASSERT_EQ(store->writes.size(), before + 1);
    EXPECT_EQ(store->writes.last().provider, Provider::hymt2);
    EXPECT_EQ(store->writes.last().record, (TranslationCredentials{{}, {}, u"https://x"_qs, u"m"_qs}));
    EXPECT_TRUE(waitFor([&] { return !sheet("subtitleAPISettingsSheet"); }));
}

// A key is written once, whole, when the user says so: every way of
// leaving the sheet with a changed key (保存, Escape, the sheet closed by the
// panel) writes it once; typing, and leaving with nothing changed, write
// nothing.
TEST_F(Translation, AKeyIsStoredOnceWholeWhenTheUserSaysSo)
{
    // Each entry leaves the sheet in its own way. They all get the dialog so that the loop can
    // call them alike, though only Escape needs it: the other two go through the sheet's button
    // and the panel's state.
    const struct {
        const char *name;
        std::function<void(QDialog &)> leave;
    } endings[] = {
        {"保存", [this](QDialog &) {
             QTest::mouseClick(inSheet<QPushButton>("subtitleAPISettingsSheet", "apiSettingsSave"), Qt::LeftButton);
         }},
        {"Escape", [](QDialog &sheet) { QTest::keyClick(&sheet, Qt::Key_Escape); }},
        {"closed by the panel", [this](QDialog &) { panel->panelState().setShowAPISettingsSheet(false); }},
    };
    // Counts every pass, typed or not, so each typed key is different: 1abc, 3abc and 5abc are the
    // endings in the three typed rows. A key left over from an earlier row could not pass for the
    // new one, neither in the record nor in the badge.
    int row = 0;
    for (const auto &ending : endings) {
        for (const bool typed : {true, false}) {
            SCOPED_TRACE(std::string(ending.name) + (typed ? ", key typed" : ", nothing changed"));
            // From here on the store holds loads and saves until answerAll is called. That lets
            // the loop see a save as a separate step and not as part of the keystroke or click
            // that caused it.
            store->answerLater = true;
            store->records.insert(Provider::deepL, {u"dl-old-key-0000"_qs, {}, {}, {}});
            store->writes.clear();
            store->saveCalls = 0;
            document->translationRun().setSelectedProvider(Provider::deepL);
            if (!panel)
                makePanel();
            // Hiding and showing makes the panel load again. The record was put into the store
            // directly, so without this the panel would still hold the draft of the previous row.
            panel->hide();
            panel->show();
            store->answerAll(); // the load of the panel coming on screen
            ASSERT_TRUE(waitFor([&] { return shown<QWidget>("subtitleSavedBadge") != nullptr; }));
            EXPECT_EQ(shown<QLabel>("subtitleSavedBadgeText")->text(), u"已保存（尾号 0000）"_qs);
            QDialog *open = openSettings();
            ASSERT_TRUE(open);
            const QString key = u"dl-typed-key-%1abc"_qs.arg(++row);
            if (typed) {
                QLineEdit *field = settingsField("credentialAPIKey");
                // Selecting everything first makes the typed text replace the old key. Otherwise
                // the keys would be added to dl-old-key-0000 and the comparison with the whole
                // typed key would fail.
                field->selectAll();
                QTest::keyClicks(field, key);
            }
            // Both counters are needed: one shows that no save was requested, the other that none
            // is waiting for an answer.
            EXPECT_EQ(store->saveCalls, 0) << "a keystroke wrote to the keyring";
            EXPECT_EQ(store->writesInFlight, 0);

            ending.leave(*open);
            // The keyring answers whatever reaches it, until the sheet is gone.
            ASSERT_TRUE(waitFor([&] {
                // The answer is given inside the polled condition because the sheet, when left
                // through 保存, stays open until the store has replied. A save may also reach the
                // store only after a turn of the event loop, so answering once before the wait
                // could miss it.
                store->answerAll();
                return !sheet("subtitleAPISettingsSheet");
            }));
            // One more turn of the event loop, and one more round of answers, brings out a second
            // write that was queued while the sheet closed. Without it, the count of one could be
            // taken too early.
            QCoreApplication::processEvents();
            store->answerAll();
            EXPECT_EQ(store->saveCalls, typed ? 1 : 0);
            EXPECT_EQ(store->records.value(Provider::deepL).apiKey, typed ? key : u"dl-old-key-0000"_qs);
            ASSERT_TRUE(waitFor([&] { return shown<QWidget>("subtitleSavedBadge") != nullptr; }));
            // The badge is compared as a whole text. In the first typed row the key
            // dl-typed-key-1abc must give 1abc; in the untouched rows dl-old-key-0000 keeps 0000.
            EXPECT_EQ(shown<QLabel>("subtitleSavedBadgeText")->text(),
                      typed ? u"已保存（尾号 "_qs + key.right(4) + u"）"_qs : u"已保存（尾号 0000）"_qs);
        }
    }
    store->answerLater = false;

    // A load answered after the user moved to another provider is not shown there.
    store->answerLater = true;
    // Two switches in a row leave the OpenAI load unanswered when the Gemini one is requested.
    // answerAll then replies to what is held, and the draft must end up with the Gemini key: an
    // answer belongs to the provider it was asked for, not to the one now on screen.
    store->records.insert(Provider::openAI, {u"sk-openai"_qs, {}, {}, {}});
    store->records.insert(Provider::gemini, {u"gm-key"_qs, {}, {}, {}});
    document->translationRun().setSelectedProvider(Provider::openAI);
    document->translationRun().setSelectedProvider(Provider::gemini);
    store->answerAll();
    EXPECT_EQ(panel->panelState().apiKeyDraft(), u"gm-key"_qs);
    store->answerLater = false;
}

// The refusal is in place from the start, so the first save fails. It checks that a failed save
// leaves the store empty, the sheet open, the reason visible and the typed key still in its field
// for another try.
TEST_F(Translation, ARefusingKeyringHidesTheBadgeAndSaysWhy)
{
    document->translationRun().setSelectedProvider(Provider::openAI);
    store->refusal = u"没能把 API Key 保存到系统钥匙环：拒绝访问"_qs;
    makePanel();
    openSettings();
    QTest::keyClicks(settingsField("credentialAPIKey"), u"sk-refused-key"_qs);
    EXPECT_EQ(store->saveCalls, 0);
    QTest::mouseClick(inSheet<QPushButton>("subtitleAPISettingsSheet", "apiSettingsSave"), Qt::LeftButton);
    QLabel *failure = inSheet<QLabel>("subtitleAPISettingsSheet", "credentialSaveFailure");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text(), *store->refusal);
    // The colour is compared with the current palette rather than with a fixed value, so the check
    // holds for whichever theme is active.
    EXPECT_EQ(sheettest::textColor(failure), ThemePalette::current().danger);
    EXPECT_FALSE(inSheet<QWidget>("subtitleAPISettingsSheet", "subtitleSavedBadge"));
    EXPECT_FALSE(shown<QWidget>("subtitleSavedBadge"));
    EXPECT_TRUE(store->records.isEmpty());
    EXPECT_TRUE(sheet("subtitleAPISettingsSheet")) << "a refusal left out of sight";

    // The keyring takes the next 保存: the reason goes, the badge comes.
    store->refusal.reset();
    // The field still holds the refused text with the cursor at its end, so the two characters are
    // added to it and the next save stores sk-refused-key-1. The save count is still 1 at this
    // point, because the refused attempt was counted and typing adds none.
    QTest::keyClicks(settingsField("credentialAPIKey"), u"-1"_qs);
    EXPECT_EQ(store->saveCalls, 1);
    QTest::mouseClick(inSheet<QPushButton>("subtitleAPISettingsSheet", "apiSettingsSave"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sheet("subtitleAPISettingsSheet"); }));
    EXPECT_EQ(store->records.value(Provider::openAI).apiKey, u"sk-refused-key-1"_qs);
    EXPECT_TRUE(shown<QWidget>("subtitleSavedBadge"));
}

// A keyring that has not answered yet (its unlock prompt still open) has
// stored nothing: a save started by 保存 or by leaving the sheet shows
// "saving", never 已保存, until the keyring says it stored the key; the
// prompt cancelled, the key was not saved and the sheet says so.
TEST_F(Translation, AKeyringStillWaitingIsNeverCalledSaved)
{
    // Crossed with the two outcomes of the prompt, these give four passes. The flag tells whether
    // the sheet is gone while the save is pending: after 保存 it must stay open with the waiting
    // line, after Escape the strip is the place left to look.
    const struct {
        const char *name;
        bool leaves;
    } moments[] = {{"保存", false}, {"leaving with Escape", true}};
    const QString refusal = u"系统钥匙环已锁定，API Key 没能保存：请先解锁钥匙环再试"_qs;
    // Numbers the passes 0 to 3 and ends each typed key, so pass 1 must store sk-1-stored-1. It
    // also keeps the screenshots of the passes apart.
    int step = 0;
    for (const auto &moment : moments) {
        for (const bool cancelled : {true, false}) {
            SCOPED_TRACE(std::string(moment.name) + (cancelled ? ", prompt cancelled" : ", unlocked"));
            // The hold and the refusal of the previous pass are lifted first, so that the reload
            // below is answered at once and the pass begins with a stored key and its badge.
            store->answerLater = false;
            store->refusal.reset();
            store->records.insert(Provider::openAI, {u"sk-1-stored"_qs, {}, {}, {}});
            document->translationRun().setSelectedProvider(Provider::openAI);
            if (!panel)
                makePanel();
            panel->hide();
            panel->show();
            if (!sheet("subtitleAPISettingsSheet"))
                openSettings();
            ASSERT_TRUE(waitFor([&] { return inSheet<QWidget>("subtitleAPISettingsSheet", "subtitleSavedBadge"); }))
                << "a stored key shows as saved";

            // The keyring asks to be unlocked and waits.
            store->answerLater = true;
            // Typed after the stored key.
            settingsField("credentialAPIKey")->end(false);
            // The cursor was moved to the end without selecting, so these characters extend the
            // stored key: in pass 0 the draft becomes sk-1-stored-0. The draft now differs from
            // the record, which is what makes leaving the sheet start a save.
            QTest::keyClicks(settingsField("credentialAPIKey"), u"-%1"_qs.arg(step));
            EXPECT_TRUE(store->held.isEmpty()) << "a keystroke went to the keyring";
            if (moment.leaves)
                QTest::keyClick(sheet("subtitleAPISettingsSheet"), Qt::Key_Escape);
            else
                QTest::mouseClick(inSheet<QPushButton>("subtitleAPISettingsSheet", "apiSettingsSave"), Qt::LeftButton);
            // Exactly one save is waiting, whichever way it was started. The checks that follow
            // run in this gap between request and answer, where the old record is still in the
            // store but the draft no longer matches it.
            ASSERT_EQ(store->held.size(), 1);
            EXPECT_FALSE(shown<QWidget>("subtitleSavedBadge")) << "the strip's badge";
            if (!moment.leaves) {
                EXPECT_FALSE(inSheet<QWidget>("subtitleAPISettingsSheet", "subtitleSavedBadge"));
                QLabel *waiting = inSheet<QLabel>("subtitleAPISettingsSheet", "credentialSaveWaiting");
                ASSERT_TRUE(waiting) << "the sheet does not say it is waiting";
                EXPECT_EQ(waiting->text(), u"正在保存到系统钥匙环…如果钥匙环请求解锁，解锁后才会保存。"_qs);
                EXPECT_FALSE(inSheet<QLabel>("subtitleAPISettingsSheet", "credentialSaveFailure"));
                EXPECT_TRUE(sheet("subtitleAPISettingsSheet")) << "closed before the keyring stored anything";
                sheettest::screenshot(*sheet("subtitleAPISettingsSheet"), u"api-settings-waiting-%1"_qs.arg(step));
            }

            // The outcome is decided before the held save is answered: setting the refusal stands
            // for a cancelled prompt, leaving it unset for an unlocked keyring.
            if (cancelled)
                store->refusal = refusal;
            store->answerAll();
            // The sheet fits its height on the next turn.
            QCoreApplication::processEvents();
            if (cancelled) {
                // After Escape there is no sheet to show the reason, so it is opened again. The
                // failure has to survive the closing of the sheet and be there at the next
                // opening, otherwise the user would never learn that the key was not saved.
                EXPECT_FALSE(shown<QWidget>("subtitleSavedBadge"));
                if (moment.leaves)
                    openSettings();
                QLabel *failure = inSheet<QLabel>("subtitleAPISettingsSheet", "credentialSaveFailure");
                ASSERT_TRUE(failure);
                EXPECT_EQ(failure->text(), refusal);
                EXPECT_FALSE(inSheet<QWidget>("subtitleAPISettingsSheet", "subtitleSavedBadge"));
                EXPECT_FALSE(inSheet<QLabel>("subtitleAPISettingsSheet", "credentialSaveWaiting"));
                sheettest::screenshot(*sheet("subtitleAPISettingsSheet"), u"api-settings-refused-%1"_qs.arg(step));
                // Leaving again does not ask the keyring a second time for
                // the key it just refused.
                const int asked = store->saveCalls;
                // Escape with a changed draft normally starts a save. Here the draft equals the
                // key that was just refused, so the count must stay the same and the sheet must
                // close without another prompt.
                QTest::keyClick(sheet("subtitleAPISettingsSheet"), Qt::Key_Escape);
                ASSERT_TRUE(waitFor([&] { return !sheet("subtitleAPISettingsSheet"); }));
                EXPECT_EQ(store->saveCalls, asked);
            } else {
                // On success the sheet opened through 保存 closes by itself, after the answer and
                // not before. The draft, the record and the badge then agree again; in pass 3 the
                // badge ends in ed-3.
                EXPECT_TRUE(waitFor([&] { return !sheet("subtitleAPISettingsSheet"); }));
                EXPECT_EQ(store->records.value(Provider::openAI).apiKey, u"sk-1-stored-%1"_qs.arg(step));
                EXPECT_EQ(panel->panelState().apiKeyDraft(), u"sk-1-stored-%1"_qs.arg(step));
                ASSERT_TRUE(shown<QWidget>("subtitleSavedBadge"));
                EXPECT_EQ(shown<QLabel>("subtitleSavedBadgeText")->text(),
                          u"已保存（尾号 "_qs + (u"sk-1-stored-%1"_qs.arg(step)).right(4) + u"）"_qs);
            }
            ++step;
        }
    }
}

// The load itself fails here, not a save, yet the reason appears in the same label that reports
// refused saves. The field stays empty and there is no badge, so a damaged record is never
// presented as a stored key. A normal save is the way out.
TEST_F(Translation, ADamagedStoredKeyIsNamedBesideTheFieldsAndSavingReplacesIt)
{
    const QString damaged = u"钥匙环里保存的 API Key 已损坏，无法读取：请重新填写，保存后会替换它"_qs;
    store->unreadable = damaged;
    document->translationRun().setSelectedProvider(Provider::deepL);
    makePanel();
    QDialog *settings = openSettings();
    ASSERT_TRUE(settings);
    QLabel *failure = inSheet<QLabel>("subtitleAPISettingsSheet", "credentialSaveFailure");
    ASSERT_TRUE(failure) << "the reason is not shown";
    EXPECT_EQ(failure->text(), damaged);
    EXPECT_TRUE(settingsField("credentialAPIKey")->text().isEmpty());
    EXPECT_FALSE(inSheet<QWidget>("subtitleAPISettingsSheet", "subtitleSavedBadge"));
    sheettest::screenshot(*settings, u"credentials-damaged-record"_qs);

    QTest::keyClicks(settingsField("credentialAPIKey"), u"dl-new-key"_qs);
    EXPECT_EQ(store->saveCalls, 0);
    QTest::mouseClick(inSheet<QPushButton>("subtitleAPISettingsSheet", "apiSettingsSave"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sheet("subtitleAPISettingsSheet"); }));
    EXPECT_EQ(store->records.value(Provider::deepL).apiKey, u"dl-new-key"_qs);
    EXPECT_TRUE(shown<QWidget>("subtitleSavedBadge"));
}

// --- target language ---------------------------------------------------------------------

TEST_F(Translation, LanguageMenuFreeTextAndTheResetOfAFixedListProvider)
{
    // The order of the provider switches carries this test: DeepL offers a fixed list, OpenAI also
    // takes free text, and going back to DeepL has to deal with a target it can't name. Each step
    // starts from the target left by the one before.
    document->translationRun().setSelectedProvider(Provider::deepL);
    document->translationRun().setTargetLanguageName(u"English"_qs);
    makePanel();
    auto *languages = shown<Dropdown>("subtitleTargetLanguageDropdown");
    ASSERT_TRUE(languages);
    const QStringList titles = menuTitles(languages);
    // Two headings and 28 languages make 30 titles. Index 0 is the first heading, 1 to 11 are the
    // common languages, 12 is the second heading and 13 to 29 are the other 17. Adding a language
    // to either group moves these numbers.
    ASSERT_EQ(titles.size(), 2 + 28);
    EXPECT_EQ(titles[0], u"—常用"_qs);
    EXPECT_EQ(titles[12], u"—其他"_qs);
    EXPECT_EQ(titles.mid(1, 11).size(), 11);
    EXPECT_EQ(titles.mid(13).size(), 17);
    // Rows start with a tick or with two spaces of the same purpose, so a title has to be compared
    // together with its prefix. The unsupported mark is part of the title as well, and appears for
    // DeepL's row here.
    EXPECT_EQ(titles[3], u"✓ English"_qs);
    EXPECT_EQ(titles[2], u"  繁體中文（DeepL 不支持）"_qs);
    EXPECT_FALSE(titles.contains(u"  自定义…"_qs)) << "DeepL takes only its own list";
    // The row DeepL cannot serve can still be chosen.
    menuEntry(languages, u"language.zh-Hant"_qs)->trigger();
    EXPECT_EQ(document->translationRun().targetLanguageName(), u"繁體中文"_qs);

    // OpenAI takes a typed name, exactly as typed.
    document->translationRun().setSelectedProvider(Provider::openAI);
    // Choosing the free-text entry changes only what the dropdown shows and brings up the field.
    // The run's target remains the previous language until something is typed, so a run started in
    // between would still have a usable target.
    menuEntry(languages, u"language.custom"_qs)->trigger();
    EXPECT_EQ(languages->text(), u"自定义…"_qs);
    EXPECT_EQ(document->translationRun().targetLanguageName(), u"繁體中文"_qs) << "the target waits for the field";
    QLineEdit *field = shown<QLineEdit>("subtitleCustomLanguageField");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->placeholderText(), u"语言名称"_qs);
    QTest::keyClicks(field, u" Klingon"_qs);
    // The leading space is kept, which shows that the typed name is passed on without trimming.
    // Emptying the field afterwards does not clear the target, so it can't become blank this way.
    EXPECT_EQ(document->translationRun().targetLanguageName(), u" Klingon"_qs);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(document->translationRun().targetLanguageName(), u" Klingon"_qs) << "an emptied field keeps the target";

    // DeepL cannot name it: free text goes off, the target becomes the first row.
    document->translationRun().setSelectedProvider(Provider::deepL);
    // The typed name is not in DeepL's list, so the switch resets the target to the first language
    // row and turns the free-text mode off. Without the second part, the field would stay on
    // screen for a provider that doesn't take typed names.
    EXPECT_EQ(document->translationRun().targetLanguageName(), u"简体中文"_qs);
    EXPECT_FALSE(panel->panelState().useCustomLanguage());
    EXPECT_FALSE(shown<QLineEdit>("subtitleCustomLanguageField"));
    EXPECT_EQ(languages->text(), u"简体中文"_qs);

    // A name differing from a row only in letter case is kept, and no row is ticked.
    document->translationRun().setSelectedProvider(Provider::gemini);
    // The name is set while Gemini is chosen, and the switch to Baidu must leave it alone: the
    // decision to reset ignores letter case. The tick needs an exact match, so "english" keeps the
    // target but ticks no row.
    document->translationRun().setTargetLanguageName(u"english"_qs);
    document->translationRun().setSelectedProvider(Provider::baidu);
    EXPECT_EQ(document->translationRun().targetLanguageName(), u"english"_qs);
    for (const QString &title : menuTitles(languages))
        EXPECT_FALSE(title.startsWith(u"✓"_qs)) << title.toStdString();
}

// --- provider and start -----------------------------------------------------------------

TEST_F(Translation, ProviderDropdownListsTheChoosableOnesAndTitlesByRowOrRawIdentifier)
{
    makePanel();
    auto *providers = shown<Dropdown>("subtitleProviderDropdown");
    ASSERT_TRUE(providers);
    EXPECT_EQ(providers->text(), u"DeepL"_qs);
    EXPECT_EQ(menuTitles(providers).size(), TranslationProviderInfo::selectable().size());
    int changes = 0;
    // The counter tells a real change from a repeated choice. Triggering the provider that is
    // already chosen must not emit the signal, since a change of provider also reloads the drafts.
    QObject::connect(&document.get()->translationRun(), &SubtitleTranslationRun::selectedProviderChanged,
                     [&] { ++changes; });
    menuEntry(providers, u"provider.deepl"_qs)->trigger();
    EXPECT_EQ(changes, 0) << "choosing the chosen one changed something";
    menuEntry(providers, u"provider.gemini"_qs)->trigger();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(providers->text(), TranslationProviderInfo::info(Provider::gemini).displayName);
    // This provider is set in code, not picked from the menu. The dropdown then falls back to the
    // raw identifier as its title, so it still shows which provider the run holds.
    document->translationRun().setSelectedProvider(Provider::aliyun);
    EXPECT_EQ(providers->text(), u"aliyun"_qs);
}

TEST_F(Translation, BeforeARunTheOfflineModelIsCheckedAndAMissingKeyIsTold)
{
    // Hy-MT2 on this computer, its file one byte short: the download sheet, no run.
    const LocalModelFile file = LocalModels::files(LocalModelID::hymt2).front();
    // One byte short is the smallest way to be incomplete. The file exists, so a check for mere
    // existence would start the run, while the comparison with the catalogue's size sends the user
    // to the download sheet.
    ASSERT_TRUE(makeSparseFile(LocalModels::filePath(LocalModelID::hymt2, file), file.size - 1));
    document->translationRun().setSelectedProvider(Provider::hymt2);
    makePanel();
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleTranslateAll"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sheet("subtitleHyMT2DownloadSheet") != nullptr; }));
    EXPECT_EQ(sheet("subtitleHyMT2DownloadSheet")->width(), 420);
    EXPECT_TRUE(batch->calls.isEmpty());
    EXPECT_FALSE(document->translationRun().isTranslating());
    // Rejecting the dialog must also clear the panel's flag. If the flag stayed set, the state
    // would claim an open sheet, and the later check that no sheet appears would start from a
    // wrong footing.
    sheet("subtitleHyMT2DownloadSheet")->reject();
    ASSERT_TRUE(waitFor([&] { return !panel->panelState().showHyMT2DownloadSheet(); }));

    // In the sibling application no file is needed: the run starts at once.
    setSiblingBackend(true);
    // Same panel, same incomplete file: only the setting has changed, so the check before a run
    // reads the setting at the click. The call is there as soon as the click returns, hence no
    // wait.
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleTranslateAll"), Qt::LeftButton);
    ASSERT_EQ(batch->calls.size(), 1);
    EXPECT_EQ(batch->calls[0].provider, Provider::hymt2);
    EXPECT_FALSE(sheet("subtitleHyMT2DownloadSheet"));

    // DeepL without a key: the run ends at once with the line under the strip.
    document->translationRun().cancelTranslation();
    // Cancelling only asks the translator to stop; the run ends when its completion is called. The
    // empty result closes the first run, so that the next click starts from an idle state.
    batch->calls[0].completion({});
    document->translationRun().setSelectedProvider(Provider::deepL);
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleTranslateAll"), Qt::LeftButton);
    // The store has no DeepL record, so the run stops before the whole-document translator is
    // called. The message names the provider, which tells the user whose key is missing.
    EXPECT_EQ(sheettest::labelText(*window, "subtitleTranslationErrorText"),
              u"当前选中的「DeepL」还没有填写 API Key，请先在上方填好再点翻译"_qs);
    EXPECT_TRUE(shown<QWidget>("subtitleTranslationErrorBlock"));
    EXPECT_TRUE(documentTranslator->calls.isEmpty());
}

// The translation tab's note says where the text goes: nowhere, when the
// run is a Simplified/Traditional conversion on this computer.
TEST_F(Translation, TheNoteOfALocalConversionSaysNothingIsSent)
{
    document->setCues({SubtitleCue::make(0, 1, u"这是一个简体中文的句子"_qs),
                       SubtitleCue::make(1, 2, u"后来发现头发变长了很多"_qs)});
    // The fixture's target is English, so with these Simplified cues the first note must still
    // speak of sending, even though the mode is already glyphs only. The mode alone does not make
    // a run local: the target has to be Chinese too.
    document->translationRun().setSelectedProvider(Provider::deepL);
    document->translationRun().setChineseScriptMode(ChineseScriptConversion::Mode::glyphOnly);
    makePanel();
    const auto note = [&] { return sheettest::labelText(*window, "subtitleCommandNote"); };
    EXPECT_EQ(note(), u"字幕内容将发送至你选择的翻译服务商"_qs);

    document->translationRun().setTargetLanguageName(TranslationLanguage::find(u"繁體中文"_qs)->displayName);
    ASSERT_TRUE(waitFor([&] { return note() == u"简繁转换在这台电脑上完成，字幕内容不会发送给翻译服务商"_qs; }))
        << note().toStdString();
    // Already in the target script: glyphs only still sends nothing.
    document->translationRun().setTargetLanguageName(TranslationLanguage::find(u"简体中文"_qs)->displayName);
    ASSERT_TRUE(waitFor([&] { return note() == u"简繁转换在这台电脑上完成，字幕内容不会发送给翻译服务商"_qs; }))
        << note().toStdString();
    // Idiomatic wording with a provider that rewrites it goes out again.
    document->translationRun().setSelectedProvider(Provider::gemini);
    // Both changes are needed for the text to leave the computer again: the idiomatic mode, and a
    // provider that can rewrite wording. The target is still Simplified Chinese, so only these two
    // account for the new note.
    document->translationRun().setChineseScriptMode(ChineseScriptConversion::Mode::idiomatic);
    ASSERT_TRUE(waitFor([&] { return note() == u"字幕内容将发送至你选择的翻译服务商"_qs; })) << note().toStdString();
}

// A run over translations typed by hand asks first; 取消 leaves them alone.
TEST_F(Translation, ARunOverTranslationsTypedByHandAsksFirst)
{
    auto prompts = std::make_shared<testsupport::ScriptedPrompts>();
    store->records.insert(Provider::gemini, TranslationCredentials{u"key"_qs, {}, {}, {}});
    document->translationRun().setSelectedProvider(Provider::gemini);
    document->translationRun().setTargetLanguageName(u"English"_qs);
    makePanel();
    // The prompts belong to the panel, so they are handed over after it is made; a rebuilt panel
    // would need them again.
    panel->setExportServices({prompts, nullptr, {}});
    // Completes the run inside the call, with a translation for each item keyed by the cue's
    // identifier. The prefix makes a machine translation easy to tell from the hand-typed one.
    batch->script = [](fakes::BatchTranslator::Call &call) {
        SubtitleTranslator::Result result;
        for (const SubtitleTranslator::Item &item : call.items)
            result.translations.insert(item.id, u"T:"_qs + item.text);
        call.completion(result);
    };
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleTranslateAll"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return batch->calls.size() == 1 && !document->translationRun().isTranslating(); }));
    EXPECT_TRUE(prompts->asked.isEmpty()) << "machine translations are replaced without a question";

    // The edit goes through the document's own method for a changed translation, which is what
    // sets this cue apart from the other two. The question must then mention 1, the number of
    // hand-typed translations at stake, not 3.
    document->updateCueTranslation(document->cues()[0].id, u"mine"_qs);
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleTranslateAll"), Qt::LeftButton);
    ASSERT_EQ(prompts->kinds(), QStringList{u"confirm"_qs});
    EXPECT_TRUE(prompts->asked[0].destructive);
    EXPECT_TRUE(prompts->asked[0].message.contains(u"1"_qs)) << prompts->asked[0].message.toStdString();
    // No answer was scripted for this question, and that counts as a no: the translator still has
    // its single call from the first run, and the typed text is untouched.
    EXPECT_EQ(batch->calls.size(), 1);
    EXPECT_EQ(document->cues()[0].translatedText, u"mine"_qs);

    prompts->confirmAnswers = {true};
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleTranslateAll"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return batch->calls.size() == 2 && !document->translationRun().isTranslating(); }));
    EXPECT_EQ(document->cues()[0].translatedText, u"T:第一句"_qs);
    // The agreed run can be taken back: one undo restores the hand-typed text that it replaced.
    document->undoManager()->undo();
    EXPECT_EQ(document->cues()[0].translatedText, u"mine"_qs);
}

TEST_F(Translation, TheOfflineModelsFailureIsWrittenAgainInANewInterfaceLanguage)
{
    setSiblingBackend(true);
    document->translationRun().setSelectedProvider(Provider::hymt2);
    makePanel();
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleTranslateAll"), Qt::LeftButton);
    ASSERT_EQ(batch->calls.size(), 1);
    // The result carries no translations, only a count and a reason. The panel builds its line
    // from both, so 3 and the error's text must appear together.
    SubtitleTranslator::Result failed;
    failed.failedCount = 3;
    failed.lastError = TranslationError::local("Hy-MT2 离线翻译模型还没下载（约 1.1 GB），请先下载");
    batch->calls[0].completion(failed);
    EXPECT_EQ(sheettest::labelText(*window, "subtitleTranslationErrorText"),
              u"3 条翻译失败：Hy-MT2 离线翻译模型还没下载（约 1.1 GB），请先下载"_qs);

    // 繁體 chosen: the views are made again and the line follows, reason included.
    AppLanguage::apply(AppLanguage::zhHant);
    // The failure is kept by the document, not by the deleted panel. The new one has to write the
    // line again from the count and the reason; a finished sentence kept as text would stay in the
    // old language.
    delete panel;
    makePanel();
    const QString traditional = sheettest::labelText(*window, "subtitleTranslationErrorText");
    // The interface language is shared by the whole program, so it is put back before the
    // comparison. Later tests compare Simplified texts and would fail if it were left changed.
    AppLanguage::apply(AppLanguage::zhHans);
    EXPECT_EQ(traditional, u"3 條翻譯失敗：Hy-MT2 離線翻譯模型還沒下載（約 1.1 GB），請先下載"_qs);
}

TEST_F(Translation, TheOfflineRouteThroughTheSiblingTranslatesWithoutModelFiles)
{
    // The real batching translator over the offline adapter, whose sibling
    // route is played by the test.
    setSiblingBackend(true);
    QStringList sent;
    HyMT2TranslationAdapter::Environment environment;
    environment.defaults = &harness.defaults;
    // The local engine must not be reached on this route. If it is, the program aborts at once,
    // which is a clearer sign than a wrong translation.
    environment.translator = []() -> HyMT2Translator & { std::abort(); };
    // The lambda keeps a reference to the local list and returns one translation for each text, in
    // the same order. Since it refers to a local variable, it must not stay installed after this
    // test returns.
    environment.sibling = [&sent](const QStringList &texts, const QString &, const TranslationCancellationToken &) {
        sent += texts;
        HyMT2TranslationAdapter::Translations out;
        for (const QString &text : texts)
            out.append(u"译:"_qs + text);
        return HyMT2TranslationAdapter::SiblingOutcome(out);
    };
    HyMT2TranslationAdapter::installEnvironment(environment);
    // Replaces the fixture's document before a panel exists, because a panel would keep a
    // reference to the destroyed one. The batching translator is built with its defaults, so the
    // call really passes through the offline adapter.
    document = std::make_unique<SubtitleState>(std::make_shared<BatchingSubtitleTranslator>(), documentTranslator,
                                               store);
    document->setCues({SubtitleCue::make(0, 1, u"一"_qs), SubtitleCue::make(1, 2, u"二"_qs)});
    document->translationRun().setSelectedProvider(Provider::hymt2);
    document->translationRun().setTargetLanguageName(u"English"_qs);
    makePanel();
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleTranslateAll"), Qt::LeftButton);
    const bool done = waitFor([&] { return !document->translationRun().isTranslating(); });
    // The adapter's environment is installed for the whole program. It is removed before the fatal
    // assertion below, as that one returns from the test on failure and would otherwise leave
    // references to dead local objects behind.
    HyMT2TranslationAdapter::installEnvironment(std::nullopt);
    ASSERT_TRUE(done);
    EXPECT_EQ(sent, (QStringList{u"一"_qs, u"二"_qs}));
    EXPECT_EQ(document->cues()[1].translatedText, u"译:二"_qs);
    EXPECT_EQ(document->translationRun().translationErrorMessage(), std::nullopt);
}

TEST_F(Translation, ProgressRowShowsTheReportedCountsOverABarThatCannotOverflow)
{
    makePanel();
    auto *control = window->findChild<SubtitleTranslateAllControl *>();
    ASSERT_TRUE(control);
    // Progress is set directly, without a run, because a count of 3 out of 0 is hard to reach
    // otherwise. The bar's maximum is raised to 1 and its value limited to that, so it shows full,
    // while the label repeats the reported 3/0. A Qt bar with both ends at 0 would show a busy
    // animation instead.
    document->translationRun().setTranslationProgress(SubtitleTranslationRun::TranslationProgress{3, 0});
    EXPECT_FALSE(shown<QWidget>("subtitleTranslateAll"));
    ASSERT_TRUE(shown<QWidget>("subtitleTranslationProgressRow"));
    EXPECT_EQ(control->progressBar()->width(), 100);
    EXPECT_EQ(control->progressBar()->maximum(), 1);
    EXPECT_EQ(control->progressBar()->value(), 1);
    EXPECT_EQ(control->countLabel()->text(), u"3/0"_qs);
    QCoreApplication::processEvents(); // the pending re-layout, for the picture only
    EXPECT_TRUE(sheettest::screenshot(*panel->commandStripBox(), u"translation-progress-3-of-0"_qs));

    document->translationRun().setTranslationProgress(SubtitleTranslationRun::TranslationProgress{2, 40});
    EXPECT_EQ(control->progressBar()->maximum(), 40);
    EXPECT_EQ(control->progressBar()->value(), 2);
    EXPECT_EQ(control->countLabel()->text(), u"2/40"_qs);
    // Taking the progress away is what brings the button back: the row and the button replace each
    // other, depending on whether a progress value is present.
    document->translationRun().setTranslationProgress(std::nullopt);
    EXPECT_TRUE(shown<QWidget>("subtitleTranslateAll"));
    EXPECT_FALSE(shown<QWidget>("subtitleTranslationProgressRow"));
}

TEST_F(Translation, CancelFromAPanelMadeAfterAModeSwitchStopsTheRun)
{
    store->records.insert(Provider::openAI, {u"sk"_qs, {}, {}, {}});
    document->translationRun().setSelectedProvider(Provider::openAI);
    document->translationRun().setTargetLanguageName(u"English"_qs);
    // The script reports progress and returns without completing, so the run stays open for as
    // long as the test needs to delete the panel and build a new one.
    batch->script = [](fakes::BatchTranslator::Call &call) { call.progress(0, 3); };
    makePanel();
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleTranslateAll"), Qt::LeftButton);
    ASSERT_EQ(batch->calls.size(), 1);
    ASSERT_TRUE(shown<QWidget>("subtitleTranslationProgressRow"));

    // The mode switch makes the views anew; the run goes on meanwhile.
    delete panel;
    makePanel();
    ASSERT_TRUE(shown<QWidget>("subtitleTranslationProgressRow"));
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleCancelTranslation"), Qt::LeftButton);
    // The cancel button of the second panel reaches the token that was given out when the first
    // panel started the run. The token belongs to the run, so it makes no difference which panel
    // asks.
    EXPECT_TRUE(batch->calls[0].cancellation->isCancelled());
    // The row goes when the run hands back what it has.
    SubtitleTranslator::Result partial;
    // One of three translations is handed back after the cancel. It is kept in the document, and
    // the two missing ones are not reported as failures, since the user stopped the run.
    partial.translations.insert(batch->calls[0].items[0].id, u"first"_qs);
    batch->calls[0].completion(partial);
    EXPECT_FALSE(shown<QWidget>("subtitleTranslationProgressRow"));
    EXPECT_EQ(document->cues()[0].translatedText, u"first"_qs);
    EXPECT_FALSE(shown<QWidget>("subtitleTranslationErrorBlock"));
}

// --- the offline model in the settings sheet ----------------------------------------------

TEST_F(Translation, DownloadFromTheSettingsSheetThenTheRunStartsByItself)
{
    document->translationRun().setSelectedProvider(Provider::hymt2);
    makePanel();
    QDialog *settings = openSettings();
    ASSERT_TRUE(inSheet<QWidget>("subtitleAPISettingsSheet", "hymt2ModelAbsent"));
    EXPECT_TRUE(sheettest::screenshot(*settings, u"api-settings-hymt2-local-absent"_qs));
    // The settings sheet has to be gone before the download sheet appears, so the two waits stand
    // in this order. Waiting for the second sheet alone would not notice both being open together.
    QTest::mouseClick(inSheet<QPushButton>("subtitleAPISettingsSheet", "hymt2Download"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sheet("subtitleAPISettingsSheet"); }));
    ASSERT_TRUE(waitFor([&] { return sheet("subtitleHyMT2DownloadSheet") != nullptr; }));
    EXPECT_TRUE(sheettest::screenshot(*sheet("subtitleHyMT2DownloadSheet"), u"hymt2-download-sheet"_qs));
    // This is the last click before the run: the translator's call arrives although 翻译全部 was never
    // pressed, so finishing the download starts the run.
    QTest::mouseClick(inSheet<QPushButton>("subtitleHyMT2DownloadSheet", "primary"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return batch->calls.size() == 1; }));
    EXPECT_EQ(batch->calls[0].provider, Provider::hymt2);
    EXPECT_TRUE(waitFor([&] { return !sheet("subtitleHyMT2DownloadSheet"); }));
    EXPECT_TRUE(models.isDownloaded(LocalModelID::hymt2));

    // The section follows the store: the model is there now.
    document->translationRun().cancelTranslation();
    // The run that started by itself is still open, as no script answers it. It is ended here
    // before the settings are opened again, and the sheet must then show the model as present
    // without a new panel.
    batch->calls[0].completion({});
    settings = openSettings();
    ASSERT_TRUE(inSheet<QWidget>("subtitleAPISettingsSheet", "hymt2ModelPresent"));
    EXPECT_FALSE(inSheet<QWidget>("subtitleAPISettingsSheet", "hymt2ModelAbsent"));
    EXPECT_TRUE(sheettest::screenshot(*settings, u"api-settings-hymt2-local-present"_qs));
}

TEST_F(Translation, SiblingProbeTellsFailureThenAvailabilityInTheirColours)
{
    setSiblingBackend(true);
    document->translationRun().setSelectedProvider(Provider::hymt2);
    // First the sibling is not installed (the bridge's own answer) ...
    SiblingEnvironment missing;
    missing.installStatus = [] { return TesselWhisperDetector::InstallStatus::notInstalled; };
    // The closure holds its own copy of the environment, so it doesn't depend on the local
    // variable. Replacing this function later is enough to change the answer, with no need to
    // build the panel again.
    checkAvailability = [missing] { return TesselWhisperTranslator::checkAvailability(missing); };
    makePanel();
    openSettings();
    QPushButton *probe = inSheet<QPushButton>("subtitleAPISettingsSheet", "hymt2Probe");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->text(), u"检测可用性"_qs);
    EXPECT_EQ(inSheet<QPushButton>("subtitleAPISettingsSheet", "apiSettingsSignup")->text(), u"了解 TesselWhisper"_qs);
    QTest::mouseClick(probe, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sheettest::labelText(*sheet("subtitleAPISettingsSheet"), "hymt2ProbeMessage") != QString(); }));
    QLabel *message = inSheet<QLabel>("subtitleAPISettingsSheet", "hymt2ProbeMessage");
    // The expected text is taken from the same check the panel runs, so the test follows its
    // wording. The separate check for the product's name makes sure that the text is the one about
    // a missing installation.
    const auto notInstalled = TesselWhisperTranslator::checkAvailability(missing);
    ASSERT_TRUE(std::holds_alternative<TranslationError>(notInstalled));
    EXPECT_EQ(message->text(), std::get<TranslationError>(notInstalled).errorDescription());
    EXPECT_TRUE(message->text().contains(u"没有检测到 TesselWhisper"_qs));
    // The message can include text from outside, such as the version that the sibling reports, so
    // it is shown as plain text and never read as markup.
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_EQ(sheettest::textColor(message), ThemePalette::current().danger);
    EXPECT_FALSE(panel->panelState().hymt2ProbeOK());

    // ... then it answers the capability job through its folder.
    auto sibling = std::make_shared<sheettest::ScriptedSibling>();
    SiblingEnvironment installed;
    installed.launcher = sibling;
    installed.clock = SiblingClock::system();
    installed.installStatus = [] { return TesselWhisperDetector::InstallStatus::installed; };
    checkAvailability = [installed] { return TesselWhisperTranslator::checkAvailability(installed); };
    QTest::mouseClick(probe, Qt::LeftButton);
    // These checks come directly after the click, while no result exists yet: the button is
    // disabled against a second check and the previous failure is hidden. The same button and
    // label are used for both checks, so the sheet updates them in place.
    EXPECT_EQ(probe->text(), u"检测中…"_qs);
    EXPECT_FALSE(probe->isEnabled());
    EXPECT_FALSE(message->isVisible()) << "the last text stays only until the next check starts";
    // The result is given only after the launch has been seen, because the answer belongs to a job
    // that has to exist first. The version in it, 10.7, then appears in the message.
    ASSERT_TRUE(waitFor([&] { return sibling->launched(); }));
    sibling->result({{"status", "succeeded"}, {"appVersion", "10.7"}, {"supportsTranslateJob", true},
                     {"hymt2Ready", true}});
    ASSERT_TRUE(waitFor([&] { return probe->isEnabled(); }));
    EXPECT_EQ(message->text(), u"可用（TesselWhisper 10.7 的 Hy-MT2 离线引擎）"_qs);
    EXPECT_EQ(sheettest::textColor(message), ThemePalette::current().success);
    // The sheet grows to the answer's wrapped lines.
    EXPECT_TRUE(waitFor([&] { return message->height() >= message->heightForWidth(message->width()); }));
    EXPECT_TRUE(sheettest::screenshot(*sheet("subtitleAPISettingsSheet"), u"api-settings-hymt2-sibling"_qs));
}

TEST_F(Translation, SheetsOfTheCloudProvidersLookRight)
{
    document->translationRun().setSelectedProvider(Provider::openAI);
    store->records.insert(Provider::openAI, {u"sk-1"_qs, {}, {}, u"gpt-4o"_qs});
    store->records.insert(Provider::customOpenAICompatible, {u"k"_qs, {}, u"https://llm.example/v1"_qs, u"qwen"_qs});
    makePanel();
    QDialog *settings = openSettings();
    EXPECT_EQ(settings->width(), 380);
    EXPECT_EQ(inSheet<QPushButton>("subtitleAPISettingsSheet", "apiSettingsSignup")->text(), u"获取 API Key"_qs);
    EXPECT_TRUE(sheettest::screenshot(*settings, u"api-settings-openai-preset"_qs));
    QComboBox *picker = inSheet<QComboBox>("subtitleAPISettingsSheet", "credentialModelPicker");
    // The last entry of the picker is the free-name one. As in the table test above, the activated
    // signal has to be sent by hand after the index is set in code.
    picker->setCurrentIndex(picker->count() - 1);
    Q_EMIT picker->activated(picker->count() - 1);
    QCoreApplication::processEvents(); // the pending re-layout, for the picture only
    EXPECT_TRUE(sheettest::screenshot(*settings, u"api-settings-openai-custom"_qs));

    // The link opens the providers' sign-up sheet over the settings.
    QTest::mouseClick(inSheet<QPushButton>("subtitleAPISettingsSheet", "apiSettingsSignup"), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return panel->panelState().showProviderSignupSheet(); }));
    // The sign-up sheet is looked for among the top-level widgets and recognised by its class name
    // as a string, so the test needs neither its header nor an object name.
    EXPECT_TRUE(waitFor([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->inherits("TranslationProviderSignupSheet") && top->isVisible())
                return true;
        return false;
    }));
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *signup = qobject_cast<QDialog *>(top); signup && top->inherits("TranslationProviderSignupSheet"))
            signup->reject();
    // Waiting for the flag to clear shows that closing the dialog was noticed by the panel's
    // state, before the settings sheet underneath is closed in turn.
    ASSERT_TRUE(waitFor([&] { return !panel->panelState().showProviderSignupSheet(); }));

    panel->panelState().setShowAPISettingsSheet(false);
    ASSERT_TRUE(waitFor([&] { return !sheet("subtitleAPISettingsSheet"); }));
    document->translationRun().setSelectedProvider(Provider::customOpenAICompatible);
    settings = openSettings();
    // Both values come from the record stored before the panel was made. For this provider the
    // model name is a plain field that is there without choosing 自定义… first.
    EXPECT_EQ(settingsField("credentialBaseURL")->text(), u"https://llm.example/v1"_qs);
    EXPECT_EQ(settingsField("credentialModelName")->text(), u"qwen"_qs);
    EXPECT_TRUE(sheettest::screenshot(*settings, u"api-settings-custom-endpoint"_qs));
}

// Addresses, keys and model names are long: each text field takes the
// width of the sheet, not a fixed sliver of it.
TEST_F(Translation, CredentialFieldsSpanTheSettingsSheet)
{
    makePanel();
    for (const Provider provider :
         {Provider::customOpenAICompatible, Provider::openAI, Provider::baidu, Provider::deepL}) {
        SCOPED_TRACE(int(provider));
        panel->panelState().setShowAPISettingsSheet(false);
        ASSERT_TRUE(waitFor([&] { return !sheet("subtitleAPISettingsSheet"); }));
        document->translationRun().setSelectedProvider(provider);
        QDialog *settings = openSettings();
        ASSERT_NE(settings, nullptr);
        // The widths are final only after the pending layout has run, so the events are processed
        // before measuring.
        QCoreApplication::processEvents();
        int fields = 0;
        // No single provider has to show all three fields, so missing ones are skipped and the
        // rest counted. Half the sheet's width is the limit: in a sheet 380 wide, a field needs at
        // least 190.
        for (const char *name : {"credentialBaseURL", "credentialAPIKey", "credentialAppID"})
            if (QLineEdit *field = settingsField(name); field && field->isVisible()) {
                ++fields;
                EXPECT_GE(field->width(), settings->width() / 2) << name << " is " << field->width() << " wide";
            }
        // Without this check, a provider whose fields were all missing or renamed would pass,
        // because the loop above would have measured nothing.
        EXPECT_GE(fields, 1);
        if (provider == Provider::customOpenAICompatible) {
            EXPECT_TRUE(sheettest::screenshot(*settings, u"api-settings-custom-endpoint-wide-fields"_qs));
        }
    }
}

} // namespace
