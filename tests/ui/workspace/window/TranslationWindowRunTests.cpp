// 翻译全部 in the real window against a chat service on 127.0.0.1 that the
// test can hold: a translation typed while the run waits is kept, importing,
// emptying or generating ends the run (nothing more reaches the service and
// the new document shows nothing of it), and 只转字形 sends nothing at all.
#include "SubtitleWindowRun.h"

#include "app/ExternalFileEntryPoint.h"
#include "services/AppLanguage.h"
#include "ui/shell/SidebarView.h"
#include "services/Localization.h"
#include "subtitles/text/ChineseScriptConversion.h"
#include "services/ImportDialogs.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include <QMutex>
#include <QThread>

#include <atomic>
#include <climits>

namespace {

using testsupport::HttpRequest;
using testsupport::HttpResponse;
using windowrun::named;
using windowrun::SubtitleWindowRun;
using windowrun::waitFor;

// An OpenAI-compatible chat service answering every text as "T:" + text
// (or another prefix the test sets).
// Requests from a chosen one on are held until the test lets them go.
class HeldChatService {
public:
    HeldChatService()
        : server([this](const HttpRequest &request) { return answer(request); })
    {
    }
    ~HeldChatService() { release(); }

    // Holds the request that arrives as number `index` (0-based) and all after it.
    void holdFrom(int index)
    {
        released_ = false;
        holdFrom_ = index;
    }
    void release() { released_ = true; }
    // What every translation starts with from now on ("T:" at first).
    void answerWith(const std::string &prefix)
    {
        QMutexLocker lock(&mutex_);
        prefix_ = prefix;
    }

    // The requests from number `first` on that carry `text`.
    int requestsWith(const QByteArray &text, int first = 0) const
    {
        int n = 0;
        for (const HttpRequest &request : server.requests())
            n += request.index >= first && request.body.contains(text) ? 1 : 0;
        return n;
    }

private:
    HttpResponse answer(const HttpRequest &request)
    {
        // Held on the server's own thread; the deadline only ends a hang.
        for (int waited = 0; request.index >= holdFrom_ && !released_ && waited < 120000; waited += 10)
            QThread::msleep(10);
        const nlohmann::json body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
        if (body.is_discarded() || !body.contains("messages"))
            return HttpResponse::text(400, "not a chat request");
        const std::string prompt = body.at("messages").at(1).at("content").get<std::string>();
        std::string prefix;
        {
            QMutexLocker lock(&mutex_);
            prefix = prefix_;
        }
        nlohmann::json translations = nlohmann::json::array();
        for (const FakeProviderServer::LLMItem &item : FakeProviderServer::promptLines(prompt))
            translations.push_back({{"id", item.id}, {"text", prefix + item.text}});
        const nlohmann::json reply{
            {"choices",
             {{{"message", {{"role", "assistant"}, {"content", nlohmann::json{{"translations", translations}}.dump()}}}}}}};
        return HttpResponse::json(200, QByteArray::fromStdString(reply.dump()));
    }

    QMutex mutex_;
    std::string prefix_ = "T:";
    std::atomic<int> holdFrom_{INT_MAX};
    std::atomic<bool> released_{false};

public:
    // Last, so it stops answering before the state above goes away.
    testsupport::LoopbackHttpServer server;
};

// The open dialog, answered with the files the test queues.
class QueuedOpenPanel final : public OpenPanelPresenting {
public:
    std::optional<OpenPanelResult> runModal(const OpenPanelRequest &) override
    {
        if (files.isEmpty())
            return std::nullopt;
        OpenPanelResult result;
        result.urls = {QUrl::fromLocalFile(files.takeFirst())};
        return result;
    }
    QStringList files;
};

class TranslationWindowRun : public SubtitleWindowRun {
protected:
    void SetUp() override
    {
        SubtitleWindowRun::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        model().setOpenPanelPresenter(openPanel);
        ExternalFileEntryPoint::shared().deliver({QUrl::fromLocalFile(clip)}, AppState::ExternalRequest::open);
        model().setMode(AppState::Mode::subtitles);
        ASSERT_TRUE(waitFor([&] {
            return mode() && mode()->area() == SingleFileWorkspace::Area::workspace && document();
        }));
    }

    // An SRT file in the run's folder.
    QString srtFile(const QString &name, const QStringList &texts)
    {
        TimedTexts cues;
        for (qsizetype i = 0; i < texts.size(); ++i)
            cues.append({i * 2.0, i * 2.0 + 1.5, texts[i]});
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SRTCodec::serialize(cues, {}).toUtf8());
        return path;
    }

    // "导入 SRT", the file chosen in the open dialog; a question about the
    // document it replaces is answered "替换".
    void importSRT(const QString &path, qsizetype cues)
    {
        openPanel->files = {path};
        prompts->confirmAnswers = {true, true};
        QTest::mouseClick(mode()->importBar()->findChild<QAbstractButton *>(QStringLiteral("importSRT")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return document()->cues().size() == cues && !document()->split().isSplitting(); }));
    }

    void showTranslationTab()
    {
        // A click on the tab on show folds it away.
        SubtitleCommandBar *bar = mode()->subtitlePanel()->commandBar();
        if (bar->category() != SubtitleCommandCategory::translation || !shown<Dropdown>("subtitleProviderDropdown"))
            QTest::mouseClick(bar->tab(SubtitleCommandCategory::translation), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return shown<Dropdown>("subtitleProviderDropdown") != nullptr; }));
    }

    void chooseMenuEntry(const char *dropdown, const QString &entry)
    {
        auto *menu = shown<Dropdown>(dropdown);
        ASSERT_TRUE(menu) << dropdown;
        menu->rebuildMenu();
        for (QAction *action : menu->menu()->actions())
            if (action->objectName() == entry)
                action->trigger();
    }

    // "自定义 OpenAI 兼容接口" at the held service, its key saved in "API 设置",
    // and English as the target.
    void useHeldService()
    {
        showTranslationTab();
        chooseMenuEntry("subtitleProviderDropdown",
                        QStringLiteral("provider.") + rawValue(TranslationProviderID::customOpenAICompatible));
        ASSERT_EQ(document()->translationRun().selectedProvider(), TranslationProviderID::customOpenAICompatible);
        QTest::mouseClick(shown<SubtitleCommandButton>("subtitleAPISettings"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return settingsSheet() != nullptr; }));
        QDialog *settings = settingsSheet();
        QTest::keyClicks(named<QLineEdit>(*settings, "credentialBaseURL"), service.server.baseUrl() + QStringLiteral("/v1"));
        QTest::keyClicks(named<QLineEdit>(*settings, "credentialModelName"), QStringLiteral("qwen"));
        QTest::keyClicks(named<QLineEdit>(*settings, "credentialAPIKey"), QStringLiteral("sk-window-run"));
        QTest::mouseClick(named<QPushButton>(*settings, "apiSettingsSave"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return settingsSheet() == nullptr; }))
            << "failure: "
            << (named<QLabel>(*settings, "credentialSaveFailure")
                    ? named<QLabel>(*settings, "credentialSaveFailure")->text().toStdString()
                    : std::string("none"))
            << ", waiting: " << (named<QLabel>(*settings, "credentialSaveWaiting") != nullptr);
        chooseMenuEntry("subtitleTargetLanguageDropdown", QStringLiteral("language.en"));
    }

    void translateAll()
    {
        showTranslationTab();
        auto *button = shown<SubtitleCommandButton>("subtitleTranslateAll");
        ASSERT_TRUE(button) << "翻译全部 is not on screen";
        QTest::mouseClick(button, Qt::LeftButton);
    }

    bool progressRowShown() const { return shown<QWidget>("subtitleTranslationProgressRow") != nullptr; }

    // The last run's closing line under the command strip, as shown.
    QString closingLine() const
    {
        auto *label = shown<QLabel>("subtitleTranslationNoticeText");
        return label ? label->text() : QString();
    }

    QStringList translations() const
    {
        QStringList texts;
        for (const SubtitleCue &cue : document()->cues())
            texts.append(cue.translatedText.value_or(QStringLiteral("-")));
        return texts;
    }

    std::shared_ptr<QueuedOpenPanel> openPanel = std::make_shared<QueuedOpenPanel>();
    HeldChatService service;
};

// A translation typed into the cue editor while 翻译全部 waits for the
// service stays when the run comes back, the closing line says so, and one
// Ctrl+Z takes back what the run wrote and nothing the user typed.
TEST_F(TranslationWindowRun, ATranslationTypedWhileTheRunWaitsIsKept)
{
    importSRT(srtFile(QStringLiteral("three.srt"), {QStringLiteral("first line"), QStringLiteral("second line"),
                                                     QStringLiteral("third line")}),
              3);
    useHeldService();
    translateAll();
    SubtitleState *doc = document();
    ASSERT_TRUE(waitFor([&] { return doc->hasTranslation() && !doc->translationRun().isTranslating(); }));
    // Again, into German: the run waits on the service while the user types
    // over a translation in the cue editor.
    chooseMenuEntry("subtitleTargetLanguageDropdown", QStringLiteral("language.de"));
    ASSERT_EQ(doc->translationRun().targetLanguageName(), QStringLiteral("Deutsch"));
    const int before = service.server.requestCount();
    service.answerWith("DE:");
    service.holdFrom(before);
    translateAll();
    ASSERT_TRUE(service.server.waitForRequests(before + 1));
    ASSERT_TRUE(waitFor([&] { return progressRowShown(); }));

    doc->cueListView().selectCue(doc->cues()[1].id, false, false);
    ASSERT_TRUE(waitFor([&] { return mode()->cueEditor()->showsEditor(); }));
    QPlainTextEdit *translation = mode()->cueEditor()->translationEditor();
    translation->setFocus();
    translation->selectAll();
    QTest::keyClicks(translation, QStringLiteral("typed by hand"));
    ASSERT_TRUE(waitFor([&] { return doc->cues()[1].translatedText == QStringLiteral("typed by hand"); }));
    mode()->subtitlePanel()->setFocus();
    ASSERT_TRUE(waitFor([&] { return !doc->isEditingText(); }));

    service.release();
    ASSERT_TRUE(waitFor([&] { return !doc->translationRun().isTranslating() && !progressRowShown(); }));
    EXPECT_EQ(translations(), (QStringList{QStringLiteral("DE:first line"), QStringLiteral("typed by hand"),
                                           QStringLiteral("DE:third line")}));
    ASSERT_TRUE(waitFor([&] { return !closingLine().isEmpty(); })) << "the run said nothing of the cue it left";
    EXPECT_EQ(closingLine(), QStringLiteral("1 条字幕在翻译期间被改动过，保留了改动，没有写入译文"));
    screenshot(QStringLiteral("translate-1-typed-kept"));

    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : window();
    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return doc->cues()[0].translatedText == QStringLiteral("T:first line")
                                     && doc->cues()[2].translatedText == QStringLiteral("T:third line"); }));
    EXPECT_EQ(doc->cues()[1].translatedText, QStringLiteral("typed by hand"));
}

// 导入 SRT, 清空 and 生成字幕 while 翻译全部 waits on the service: the run
// ends there, the new document shows no progress of it, and what reaches the
// service afterwards is only the new document's own run.
TEST_F(TranslationWindowRun, ReplacingTheDocumentEndsItsTranslationRun)
{
    QStringList many;
    for (int i = 1; i <= 200; ++i)
        many.append(QStringLiteral("old cue %1").arg(i));
    const QString old = srtFile(QStringLiteral("old.srt"), many);
    const QString fresh =
        srtFile(QStringLiteral("new.srt"), {QStringLiteral("new one"), QStringLiteral("new two")});
    importSRT(old, 200);
    useHeldService();

    struct Replace {
        const char *name;
        std::function<void()> act;
    };
    const QList<Replace> replaces{
        {"导入 SRT", [&] { importSRT(fresh, 2); }},
        {"清空",
         [&] {
             prompts->confirmAnswers = {true, true};
             QTest::mouseClick(mode()->importBar()->findChild<QAbstractButton *>(QStringLiteral("clear")),
                               Qt::LeftButton);
             ASSERT_TRUE(waitFor([&] { return document()->cues().isEmpty(); }));
             // Something to translate again, to see what reaches the service.
             importSRT(fresh, 2);
         }},
        {"生成字幕",
         [&] {
             prompts->confirmAnswers = {true, true};
             QTest::mouseClick(mode()->importBar()->findChild<QAbstractButton *>(QStringLiteral("generate")),
                               Qt::LeftButton);
             ASSERT_TRUE(waitFor([&] {
                 return mode()->importBar()->localSheet() && mode()->importBar()->localSheet()->isVisible();
             }));
             LocalTranscribeSheet *sheet = mode()->importBar()->localSheet();
             QPushButton *start = nullptr;
             for (QPushButton *button : sheet->findChildren<QPushButton *>(QStringLiteral("primary")))
                 if (button->isVisible())
                     start = button;
             ASSERT_TRUE(start);
             QTest::mouseClick(start, Qt::LeftButton);
             ASSERT_TRUE(waitFor([&] { return document()->cues().size() == 3; }));
             sheet->reject();
             ASSERT_TRUE(waitFor([&] { return !mode()->importBar()->localSheet() || !sheet->isVisible(); }));
         }},
    };
    int step = 0;
    for (const Replace &replace : replaces) {
        SCOPED_TRACE(replace.name);
        if (document()->cues().size() != 200)
            importSRT(old, 200);
        // The first batch the run sends answered (earlier runs' answers are
        // remembered and not sent again), the next held.
        const int first = service.server.requestCount();
        service.holdFrom(first + 1);
        translateAll();
        ASSERT_TRUE(service.server.waitForRequests(first + 2, 60000))
            << "requests " << service.server.requestCount() << ", translating "
            << document()->translationRun().isTranslating() << ", error "
            << document()->translationRun().translationErrorMessage().value_or(LocalizedMessage()).text().toStdString()
            << ", prompts " << prompts->kinds().join(u',').toStdString();
        ASSERT_TRUE(waitFor([&] {
            return progressRowShown() && document()->translationRun().translationProgress()
                && document()->translationRun().translationProgress()->done >= 20;
        }));
        screenshot(QStringLiteral("translate-2-%1-running").arg(++step));

        replace.act();
        ASSERT_FALSE(HasFatalFailure());
        const int sent = service.server.requestCount();
        EXPECT_FALSE(document()->translationRun().isTranslating());
        EXPECT_EQ(document()->translationRun().translationProgress(), std::nullopt);
        ASSERT_TRUE(waitFor([&] { return !progressRowShown(); })) << "the new document shows the old run's progress";
        screenshot(QStringLiteral("translate-2-%1-replaced").arg(step));

        // The old run's held request is answered now; then the new document's
        // own run goes out and comes back.
        service.release();
        translateAll();
        ASSERT_TRUE(waitFor([&] {
            for (const SubtitleCue &cue : document()->cues())
                if (!cue.translatedText)
                    return false;
            return !document()->translationRun().isTranslating();
        }));
        EXPECT_EQ(service.requestsWith("old cue", sent), 0) << "the old run sent more after the replace";
        EXPECT_GE(service.server.requestCount(), sent + 1) << "the new document's run sent nothing";
        EXPECT_FALSE(document()->translationRun().translationErrorMessage().has_value());
    }
}

// 从列表移除 in 转换's list (the one list the window shows) while 翻译全部
// waits on the service, twice over: the document's run ends there (its held
// request is the last of it), the document is gone from the application,
// and the same file added again starts from a document of its own whose run
// is the only one the service sees.
TEST_F(TranslationWindowRun, RemovingTheFileFromTheListEndsItsTranslationRun)
{
    QStringList many;
    for (int i = 1; i <= 200; ++i)
        many.append(QStringLiteral("old cue %1").arg(i));
    const QString old = srtFile(QStringLiteral("old.srt"), many);
    const QString fresh =
        srtFile(QStringLiteral("new.srt"), {QStringLiteral("new one"), QStringLiteral("new two")});
    bool keySaved = false;
    for (const int round : {1, 2}) {
        SCOPED_TRACE(round);
        const AppState::Mode from = AppState::Mode::convert;
        importSRT(old, 200);
        if (!keySaved) {
            useHeldService();
            keySaved = true;
        } else {
            // The service's address and key are in the keyring already.
            showTranslationTab();
            chooseMenuEntry("subtitleProviderDropdown",
                            QStringLiteral("provider.") + rawValue(TranslationProviderID::customOpenAICompatible));
            chooseMenuEntry("subtitleTargetLanguageDropdown", QStringLiteral("language.en"));
        }
        ASSERT_FALSE(HasFatalFailure());
        const int first = service.server.requestCount();
        service.holdFrom(first + 1);
        translateAll();
        ASSERT_TRUE(service.server.waitForRequests(first + 2, 60000));
        ASSERT_TRUE(waitFor([&] {
            return document()->translationRun().translationProgress()
                && document()->translationRun().translationProgress()->done >= 20;
        }));

        const QUuid id = model().selectedItem()->id;
        QPointer<SubtitleState> removed(document());
        model().setMode(from);
        auto *sidebar = window()->findChild<SidebarView *>();
        ASSERT_TRUE(sidebar);
        sidebar->setPrompts(prompts);
        prompts->confirmAnswers = {true};
        const int sent = service.server.requestCount();
        sidebar->removeItem(id);
        ASSERT_TRUE(waitFor([&] { return !model().selectedItem(); })) << "the file is still in the list";
        EXPECT_EQ(model().existingSubtitleState(id), nullptr) << "the removed file's document lives on";
        screenshot(QStringLiteral("translate-4-%1-removed").arg(round));
        // The document goes once the views made for it are gone.
        EXPECT_TRUE(waitFor([&] { return removed.isNull(); })) << "the removed document was kept";

        // The old run's held request is answered now; then the same file,
        // added again, runs a translation of its own to its end.
        service.release();
        ExternalFileEntryPoint::shared().deliver({QUrl::fromLocalFile(clip)}, AppState::ExternalRequest::open);
        model().setMode(AppState::Mode::subtitles);
        ASSERT_TRUE(waitFor([&] {
            return mode() && mode()->area() == SingleFileWorkspace::Area::workspace && document();
        }));
        EXPECT_TRUE(document()->cues().isEmpty()) << "the file added again shows the removed document";
        importSRT(fresh, 2);
        showTranslationTab();
        chooseMenuEntry("subtitleProviderDropdown",
                        QStringLiteral("provider.") + rawValue(TranslationProviderID::customOpenAICompatible));
        chooseMenuEntry("subtitleTargetLanguageDropdown", QStringLiteral("language.en"));
        translateAll();
        ASSERT_TRUE(waitFor([&] {
            for (const SubtitleCue &cue : document()->cues())
                if (!cue.translatedText)
                    return false;
            return !document()->translationRun().isTranslating();
        })) << document()->translationRun().translationErrorMessage().value_or(LocalizedMessage()).text().toStdString();
        EXPECT_EQ(service.requestsWith("old cue", sent), 0) << "the removed document's run sent more";
    }
}

// 只转字形 with a Chinese target, in each interface language, over documents
// with much, little or no Chinese in them: the service, with its key saved,
// gets no request; Chinese lines are converted on this computer, the rest
// stays as it is, and the closing line counts what had nothing to convert
// (or says the document had nothing at all).
TEST_F(TranslationWindowRun, CharactersOnlySendsNothingWhateverTheDocumentHolds)
{
    struct Document {
        const char *name;
        QStringList texts;
        QStringList expected;
        int unchanged;
    };
    const QList<Document> documents{
        {"bilingual, target script, English",
         {QStringLiteral("我们明天去公园散步吧\nLet's go for a walk in the park tomorrow"),
          QStringLiteral("後來發現頭髮變長了"), QStringLiteral("The end")},
         {QStringLiteral("我們明天去公園散步吧\nLet's go for a walk in the park tomorrow"),
          QStringLiteral("後來發現頭髮變長了"), QStringLiteral("The end")},
         2},
        {"English only",
         {QStringLiteral("Let's go for a walk in the park tomorrow"), QStringLiteral("Later I found my hair had grown"),
          QStringLiteral("The end")},
         {QStringLiteral("Let's go for a walk in the park tomorrow"), QStringLiteral("Later I found my hair had grown"),
          QStringLiteral("The end")},
         3},
        {"English with one Chinese name",
         {QStringLiteral("We flew to Beijing and walked along 长安街 for an hour"),
          QStringLiteral("before the rain started"), QStringLiteral("and then we went back")},
         {QStringLiteral("We flew to Beijing and walked along 長安街 for an hour"),
          QStringLiteral("before the rain started"), QStringLiteral("and then we went back")},
         2},
        {"Japanese",
         {QStringLiteral("今日は東京の天気がとても良いですね。"), QStringLiteral("私は毎朝会社まで電車で通勤しています。")},
         {QStringLiteral("今日は東京の天気がとても良いですね。"), QStringLiteral("私は毎朝会社まで電車で通勤しています。")},
         2},
    };
    // The service and its key saved first, over a document to translate.
    importSRT(srtFile(QStringLiteral("first.srt"), {QStringLiteral("first line")}), 1);
    useHeldService();
    ASSERT_FALSE(HasFatalFailure());
    int row = 0;
    for (const AppLanguage::Case language : {AppLanguage::zhHans, AppLanguage::zhHant, AppLanguage::en}) {
        model().setAppLanguage(AppLanguage(language));
        ASSERT_TRUE(waitFor([&] { return mode() && mode()->area() == SingleFileWorkspace::Area::workspace && document(); }));
        for (const Document &doc : documents) {
            SCOPED_TRACE(std::string(doc.name) + ", " + AppLanguage(language).rawValue().toStdString());
            ++row;
            importSRT(srtFile(QStringLiteral("characters-%1.srt").arg(row), doc.texts), doc.texts.size());
            ASSERT_FALSE(HasFatalFailure());
            showTranslationTab();
            chooseMenuEntry("subtitleTargetLanguageDropdown", QStringLiteral("language.zh-Hant"));
            ASSERT_TRUE(waitFor([&] { return shown<Dropdown>("subtitleScriptModeDropdown") != nullptr; }));
            EXPECT_EQ(shown<Dropdown>("subtitleScriptModeDropdown")->text(),
                      ChineseScriptConversion::title(ChineseScriptConversion::Mode::glyphOnly));

            translateAll();
            ASSERT_TRUE(waitFor([&] { return document()->hasTranslation() && !document()->translationRun().isTranslating(); }));
            EXPECT_EQ(translations(), doc.expected);
            const QString expectedLine =
                doc.unchanged == doc.texts.size()
                    ? localizedFormat("没有需要转换的字形：%1$@ 条字幕都保持原样。「只转字形」只在本机换简繁字形，不会翻译；要把其他语言译成中文，请改选「地道用词」",
                                      {QString::number(doc.unchanged)})
                    : localizedFormat("%1$@ 条字幕没有需要转换的字形，保持原样", {QString::number(doc.unchanged)});
            ASSERT_TRUE(waitFor([&] { return !closingLine().isEmpty(); }));
            EXPECT_EQ(closingLine(), expectedLine);
            if (row == 2 || row == 8)
                screenshot(QStringLiteral("translate-3-characters-only-%1").arg(row));
            EXPECT_EQ(service.server.requestCount(), 0) << "a characters-only run reached the service";
        }
    }
}

} // namespace
