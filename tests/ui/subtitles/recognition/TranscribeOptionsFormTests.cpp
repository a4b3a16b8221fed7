/*
 * Checks how a transcription choice is made, kept and restored: the pickers for model and
 * language, and the form that puts cancel and start around them. sampleOptions() supplies one set
 * of models and languages, arranged so that the right outcome differs from an accidental one.
 * Choices enter through a model key or an activated combo box entry, and leave through the
 * choiceChanged signal, the form's callbacks and the settings store. Only start writes to that
 * store, and what it wrote decides where the next form opens.
 */
#include "SheetTestKit.h"
#include "services/SettingsStore.h"
#include "ui/subtitles/recognition/TranscribeChoicePickers.h"
#include "ui/subtitles/recognition/TranscribeOptionsForm.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using sheettest::named;

namespace {

// The engine part of a choice, as it appears in model keys and in the settings.
const QString whisper = QStringLiteral("whisperCpp");
// Used both as engine and as model name, which is why it appears twice in the choices below.
const QString senseVoice = QStringLiteral("senseVoice");

// Turbo and SenseVoice are downloaded, Medium is not; the default is the
// one that is not.
TranscribeOptions sampleOptions()
{
    TranscribeOptions options;
    // The first flag says whether the model is downloaded. The entries' order matters: tests read
    // entries 0 and 2 by position.
    options.models = {{whisper, QStringLiteral("large-v3-turbo"), true, true},
                      {senseVoice, senseVoice, true, true},
                      {whisper, QStringLiteral("medium"), false, true}};
    // Both lists have four entries and share auto, zh and en. French exists only here and Japanese
    // only for SenseVoice, so the last entry tells which list is shown.
    options.languages = {"auto", "zh", "en", "fr"};
    options.senseVoiceLanguages = {"auto", "zh", "en", "ja"};
    options.defaultEngine = whisper;
    options.defaultModel = QStringLiteral("medium");
    return options;
}

// Holds what the form refers to, so it has to outlive the form. Options can be changed before
// make() is called.
struct FormFixture {
    QTemporaryDir folder;
    // Each fixture has its own settings file, so no choice is remembered from another test.
    SettingsStore defaults{folder.filePath(QStringLiteral("settings.json"))};
    TranscribeOptions options = sampleOptions();
    int cancels = 0;
    QList<TranscribeChoice> starts;

    std::unique_ptr<TranscribeOptionsForm> make()
    {
        auto form = std::make_unique<TranscribeOptionsForm>(
            options, [this] { ++cancels; }, [this](const TranscribeChoice &choice) { starts << choice; }, defaults);
        // Fixed width with the height the form asks for at that moment.
        form->resize(320, form->sizeHint().height());
        form->show();
        return form;
    }
};

// Chooses a model by its visible title, which must match in full, including the "（未下载）" suffix.
// The activated signal is emitted by hand because QComboBox sends it for user actions only, not
// for setCurrentIndex(). A failed assertion leaves this helper, not the calling test.
void pickModel(QWidget &root, const QString &title)
{
    auto *picker = named<QComboBox>(root, "modelPicker");
    ASSERT_TRUE(picker);
    const int index = picker->findText(title);
    ASSERT_GE(index, 0) << title.toStdString();
    // As a user does: the entry is activated, not just made current.
    picker->setCurrentIndex(index);
    Q_EMIT picker->activated(index);
}

} // namespace

TEST(TranscribeChoicePickers, ModelChangeKeepsOrResetsTheLanguageAndIgnoresMalformedKeys)
{
    // A key is "engine|model". The expected choice shows whether it was taken and what became of
    // the language.
    struct Case {
        const char *what;
        QString fromLanguage;
        QString key;
        TranscribeChoice expected;
    };
    // The language is left empty here and filled in from each case.
    const TranscribeChoice start{whisper, QStringLiteral("large-v3-turbo"), {}};
    const QList<Case> cases{
        {"French is not a SenseVoice language", "fr", "senseVoice|senseVoice", {senseVoice, senseVoice, "auto"}},
        {"English is in both lists", "en", "senseVoice|senseVoice", {senseVoice, senseVoice, "en"}},
        {"no bar", "en", "senseVoice", {whisper, "large-v3-turbo", "en"}},
        {"empty engine", "en", "|medium", {whisper, "large-v3-turbo", "en"}},
        {"empty model", "en", "whisperCpp|", {whisper, "large-v3-turbo", "en"}},
        {"only the first bar splits", "fr", "whisperCpp|a|b", {whisper, "a|b", "fr"}},
    };
    for (const Case &test : cases) {
        TranscribeChoice from = start;
        from.language = test.fromLanguage;
        TranscribeChoicePickers pickers(sampleOptions(), from);
        // Attached before the key is chosen, or the signal would be missed.
        QSignalSpy changed(&pickers, &TranscribeChoicePickers::choiceChanged);
        // Traced for "whisperCpp|a|b": the first bar ends the engine, the rest, "a|b", is the
        // model, and French stays because the engine is unchanged. For "|medium" the engine is
        // empty, so the key is dropped and the choice stays as it was.
        pickers.chooseModelKey(test.key);
        EXPECT_EQ(pickers.choice(), test.expected) << test.what;
        // The signal comes once for a real change and not at all for a key that was ignored, so
        // listeners are not woken for nothing.
        EXPECT_EQ(changed.size(), pickers.choice() == from ? 0 : 1) << test.what;
        // The pickers show what the choice holds.
        auto *language = named<QComboBox>(pickers, "languagePicker");
        EXPECT_EQ(language->currentData().toString(), test.expected.language) << test.what;
    }
}

TEST(TranscribeChoicePickers, ListsTheEnginesLanguagesAndTitlesModelsNotDownloaded)
{
    TranscribeChoicePickers pickers(sampleOptions(), {whisper, QStringLiteral("large-v3-turbo"), QStringLiteral("en")});
    auto *model = named<QComboBox>(pickers, "modelPicker");
    auto *language = named<QComboBox>(pickers, "languagePicker");
    ASSERT_TRUE(model && language);
    ASSERT_EQ(model->count(), 3);
    EXPECT_EQ(model->itemText(0), TranscribeOptions::displayName(whisper, QStringLiteral("large-v3-turbo")));
    // Only the model that is not downloaded gets the suffix; it remains listed and can be picked.
    EXPECT_EQ(model->itemText(2), TranscribeOptions::displayName(whisper, QStringLiteral("medium")) + QStringLiteral("（未下载）"));
    EXPECT_EQ(model->currentIndex(), 0);
    EXPECT_EQ(language->count(), 4);
    EXPECT_EQ(language->itemText(0), QStringLiteral("自动检测"));

    // Picking the SenseVoice entry brings its own language list; a language
    // chosen there is what the choice holds.
    pickModel(pickers, TranscribeOptions::displayName(senseVoice, senseVoice));
    // The count was four before as well, so it does not prove the switch. The check on the last
    // entry does: it was fr and is now ja.
    ASSERT_EQ(language->count(), 4);
    EXPECT_EQ(language->itemData(3).toString(), QStringLiteral("ja"));
    language->setCurrentIndex(3);
    // Setting the index alone is not a user action; the signal is what makes the pickers take the
    // language over.
    Q_EMIT language->activated(3);
    EXPECT_EQ(pickers.choice(), (TranscribeChoice{senseVoice, senseVoice, QStringLiteral("ja")}));
}

TEST(TranscribeOptionsForm, RestoresOnlyARememberedModelThatIsReady)
{
    // The default is a ready model that is not the first ready one, so a
    // start from the default cannot be mistaken for "first ready entry".
    TranscribeOptions options = sampleOptions();
    options.defaultEngine = senseVoice;
    options.defaultModel = senseVoice;
    // An empty optional means that nothing was saved before the form opens.
    struct Case {
        const char *what;
        std::optional<TranscribeChoice> stored;
        TranscribeChoice expected;
    };
    const QList<Case> cases{
        {"nothing stored", std::nullopt, {senseVoice, senseVoice, "auto"}},
        {"stored and ready", TranscribeChoice{whisper, "large-v3-turbo", "auto"}, {whisper, "large-v3-turbo", "auto"}},
        {"stored, listed, not ready", TranscribeChoice{whisper, "medium", "auto"}, {senseVoice, senseVoice, "auto"}},
        {"stored, not listed", TranscribeChoice{"coreML", "small", "auto"}, {senseVoice, senseVoice, "auto"}},
    };
    for (const Case &test : cases) {
        // Settings are new for every case, so a choice saved by one cannot be restored by the
        // next.
        QTemporaryDir folder;
        SettingsStore defaults(folder.filePath(QStringLiteral("settings.json")));
        if (test.stored)
            test.stored->save(defaults);
        // A stored medium is listed but not downloaded, so the result is the default, SenseVoice.
        // Turbo, the first ready entry, would show that the default had been passed over.
        EXPECT_EQ(TranscribeOptionsForm::initialChoice(options, defaults), test.expected) << test.what;
    }
}

TEST(TranscribeOptionsForm, ANotReadyModelWarnsAndBlocksStartUntilAReadyOneIsChosen)
{
    FormFixture fixture;
    auto form = fixture.make();
    // The sample default is medium, the one model that is not downloaded, so the form opens
    // blocked.
    EXPECT_FALSE(form->isChosenModelReady());
    ASSERT_TRUE(named<QLabel>(*form, "notReadyWarning"));
    QPushButton *start = named<QPushButton>(*form, "start");
    ASSERT_TRUE(start);
    EXPECT_FALSE(start->isEnabled());
    EXPECT_DOUBLE_EQ(start->property("fillOpacity").toDouble(), 0.4);
    // The click is sent anyway, to show that a blocked button does not report a start.
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_TRUE(fixture.starts.isEmpty());

    pickModel(*form, TranscribeOptions::displayName(senseVoice, senseVoice));
    EXPECT_TRUE(form->isChosenModelReady());
    EXPECT_FALSE(named<QLabel>(*form, "notReadyWarning"));
    // Looked up again instead of using the earlier pointer, since the form may have rebuilt the
    // button when the model changed.
    start = named<QPushButton>(*form, "start");
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_DOUBLE_EQ(start->property("fillOpacity").toDouble(), 1.0);

    // The entry that is not downloaded can be chosen again, and blocks again.
    pickModel(*form, TranscribeOptions::displayName(whisper, QStringLiteral("medium")) + QStringLiteral("（未下载）"));
    EXPECT_EQ(form->choice().model, QStringLiteral("medium"));
    EXPECT_FALSE(named<QPushButton>(*form, "start")->isEnabled());
    EXPECT_TRUE(named<QLabel>(*form, "notReadyWarning"));
}

TEST(TranscribeOptionsForm, StartRemembersEngineAndModelOnlyAndCancelRemembersNothing)
{
    const QString key = QString::fromLatin1(TranscribeChoice::defaultsKey);
    {
        // Cancel gets a fixture of its own in this block, so its settings cannot mix with those of
        // the start below.
        FormFixture fixture;
        auto form = fixture.make();
        pickModel(*form, TranscribeOptions::displayName(senseVoice, senseVoice));
        QTest::mouseClick(named<QPushButton>(*form, "cancel"), Qt::LeftButton);
        EXPECT_EQ(fixture.cancels, 1);
        EXPECT_TRUE(fixture.starts.isEmpty());
        // Picking a model alone writes nothing; the key is still missing after cancel.
        EXPECT_FALSE(fixture.defaults.contains(key));
    }
    FormFixture fixture;
    auto form = fixture.make();
    pickModel(*form, TranscribeOptions::displayName(senseVoice, senseVoice));
    auto *language = named<QComboBox>(*form, "languagePicker");
    // Japanese can be found only after SenseVoice was picked: the list for whisperCpp has no such
    // entry and findData() would return -1.
    const int japanese = language->findData(QStringLiteral("ja"));
    language->setCurrentIndex(japanese);
    Q_EMIT language->activated(japanese);
    QTest::mouseClick(named<QPushButton>(*form, "start"), Qt::LeftButton);

    ASSERT_EQ(fixture.starts.size(), 1);
    EXPECT_EQ(fixture.starts.front(), (TranscribeChoice{senseVoice, senseVoice, QStringLiteral("ja")}));
    // The start callback received "ja", yet the stored object has just engine and model. A later
    // form therefore opens on automatic detection.
    EXPECT_EQ(fixture.defaults.value(key), (nlohmann::json{{"engine", "senseVoice"}, {"model", "senseVoice"}}));
    EXPECT_EQ(fixture.cancels, 0);
}
