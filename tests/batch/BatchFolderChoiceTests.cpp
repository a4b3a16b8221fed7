#include "BatchTestSupport.h"

#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleServices.h"
#include "batch/outputs/BatchOutputs.h"
#include "services/ImportDialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>

using namespace batchtest;

namespace {

// Each place the batch asks for a folder, as the user reaches it: the
// dialog takes one folder and no files, and the list goes on with the
// folder chosen, or as it was when the user cancels or confirms nothing.
TEST(BatchFolderChoice, EachFolderRequestTakesOneFolderAndGoesOnWithWhatWasChosen)
{
    struct Asking {
        const char *name;
        const char *message;
        std::function<void(BatchSubtitleManager &)> ask;
        // The folder the list goes on with.
        std::function<QUrl(const BatchSubtitleManager &)> used;
        // Where below the chosen folder that is.
        const char *below;
    };
    const QList<Asking> askings{
        {"the folder to list", "选择要批量处理字幕的文件夹",
         [](BatchSubtitleManager &manager) { manager.intake().chooseFolder(); },
         [](const BatchSubtitleManager &manager) { return manager.folderURL(); }, ""},
        {"the output folder", "选择批量字幕的产物输出位置",
         [](BatchSubtitleManager &manager) { manager.outputs().chooseOutputFolder(); },
         [](const BatchSubtitleManager &manager) { return manager.outputs().customOutputFolderURL(); },
         "/Klemvo 批量字幕输出"},
    };
    struct Answer {
        const char *name;
        std::function<std::optional<OpenPanelResult>(const QUrl &folder)> given;
        bool chooses;
    };
    const QList<Answer> answers{
        {"cancelled", [](const QUrl &) { return std::optional<OpenPanelResult>(); }, false},
        {"confirmed with nothing", [](const QUrl &) { return std::optional(OpenPanelResult{}); }, false},
        {"a folder", [](const QUrl &folder) { return std::optional(OpenPanelResult{{folder}, std::nullopt}); }, true},
    };
    for (const Asking &asking : askings) {
        for (const Answer &answer : answers) {
            SCOPED_TRACE(std::string(asking.name) + ", " + answer.name);
            QTemporaryDir root;
            ASSERT_TRUE(root.isValid());
            const QString chosen = QDir(root.path()).filePath(QStringLiteral("Picked"));
            ASSERT_TRUE(QDir().mkpath(chosen));
            ScriptedOpenPanel panel;
            panel.answers << answer.given(QUrl::fromLocalFile(chosen));
            BatchSubtitleManager::Services services;
            services.probe = &probeByName;
            services.openPanel = &panel;
            services.log = [](KlemvoLogger::Level, const QString &) {};
            BatchSubtitleManager manager(services);

            asking.ask(manager);
            ASSERT_TRUE(waitForIdleList(manager));
            ASSERT_EQ(panel.requests.size(), 1);
            const OpenPanelRequest &request = panel.requests.first();
            EXPECT_TRUE(request.canChooseDirectories);
            EXPECT_FALSE(request.canChooseFiles);
            EXPECT_FALSE(request.allowsMultipleSelection);
            EXPECT_EQ(request.prompt, QStringLiteral("选择"));
            EXPECT_EQ(request.message, QString::fromUtf8(asking.message));
            EXPECT_EQ(asking.used(manager),
                      answer.chooses ? QUrl::fromLocalFile(chosen + QString::fromUtf8(asking.below)) : QUrl());
        }
    }
}

} // namespace
