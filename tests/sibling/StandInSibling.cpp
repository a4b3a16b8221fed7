// A stand-in for the sibling application: takes the launch address as its
// only argument, reads the job's request and answers through the job folder
// as the scenario in KLEMVO_STANDIN_SCENARIO says. The result is always
// written last, through a rename, as the real sibling does.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <cstring>

using json = nlohmann::json;

namespace {

// Both are set once in main, before the helpers below use them.
QString jobDir;
std::string jobID;

// Seconds since the epoch. A number in KLEMVO_STANDIN_NOW wins and never moves during the run, so
// records carry the time of a job on a fake clock; when it is unset or not a number, the
// conversion fails and the real clock is used.
double now()
{
    bool fixed = false;
    const double stamp = qEnvironmentVariable("KLEMVO_STANDIN_NOW").toDouble(&fixed);
    if (fixed)
        return stamp;
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

// Writes beside the target and renames over it, so a reader polling the folder sees the old file
// or the whole new one, never a part. Keeping the temporary file in the same folder keeps the
// rename within one file system. If it cannot be opened, nothing is written and the caller is not
// told.
void writeBytes(const char *name, const QByteArray &bytes)
{
    const QString temporary = QDir(jobDir).filePath(QStringLiteral(".%1.tmp").arg(QLatin1String(name)));
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(bytes);
    // Closing flushes the buffer; renaming earlier could publish an incomplete file.
    file.close();
    // The C rename replaces an existing target, which QFile::rename refuses to do, and
    // progress.json is written repeatedly.
    const QString target = QDir(jobDir).filePath(QLatin1String(name));
    ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData());
}

void writeFile(const char *name, const json &value)
{
    writeBytes(name, QByteArray::fromStdString(value.dump()));
}

void progress(const char *phase, double fraction, double updatedAt)
{
    writeFile("progress.json", {{"contractVersion", 1}, {"jobID", jobID}, {"phase", phase},
                                {"fraction", fraction}, {"updatedAt", updatedAt}});
}

// Only builds the common keys; callers add theirs and then write the record.
json result(const char *status)
{
    return {{"contractVersion", 1}, {"jobID", jobID}, {"status", status}};
}

// 16 kHz mono 16-bit PCM, read from the WAV header's fmt chunk.
bool audioIsWhatTheContractSays(const json &request)
{
    if (!request.contains("audioPath") || request["audioDurationSeconds"].get<double>() <= 0)
        return false;
    QFile file(QString::fromStdString(request["audioPath"].get<std::string>()));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The chunk is searched for by name because others may come before it, but it has to lie
    // within these first 4096 bytes.
    const QByteArray header = file.read(4096);
    const int fmt = header.indexOf("fmt ");
    // The checks below read up to fmt + 23: eight bytes of chunk name and size, then sixteen of
    // the body.
    if (!header.startsWith("RIFF") || fmt < 0 || header.size() < fmt + 24)
        return false;
    // WAV numbers are little-endian. The bytes go through quint8 so that values from 0x80 up are
    // not sign-extended: 80 3E gives 0x3E80, which is 16000.
    const auto u16 = [&header](int at) {
        return quint16(quint8(header[at]) | (quint8(header[at + 1]) << 8));
    };
    const auto u32 = [&](int at) { return quint32(u16(at) | (quint32(u16(at + 2)) << 16)); };
    const int body = fmt + 8;
    // The body holds the format tag at 0 (1 is PCM), channels at 2, sample rate at 4 and bits per
    // sample at 14.
    return u16(body) == 1 && u16(body + 2) == 1 && u32(body + 4) == 16000 && u16(body + 14) == 16;
}

} // namespace

// The exit code tells a waiting launcher whether an answer was given: 2 for a bad address, 3 for
// an unusable request, 4 when no cancel came, 5 for an unknown scenario. A failed or cancelled
// result still exits with 0, because it was delivered.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    // Strict mode leaves a malformed address invalid instead of repairing it, so the scheme check
    // below rejects it.
    const QUrl address(QString::fromUtf8(argv[1]), QUrl::StrictMode);
    const QUrlQuery query(address);
    if (address.scheme() != u"tesselwhisper" || address.host() != u"job" || query.queryItemValue("v") != u"1")
        return 2;
    // Full decoding turns %20 and escaped UTF-8 back into the real folder name.
    jobDir = query.queryItemValue(QStringLiteral("dir"), QUrl::FullyDecoded);
    jobID = query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded).toStdString();
    QFile requestFile(QDir(jobDir).filePath(QStringLiteral("request.json")));
    if (!requestFile.open(QIODevice::ReadOnly))
        return 3;
    // With exceptions turned off, bad JSON gives a discarded value, which has to be checked before
    // any key is read.
    const json request = json::parse(requestFile.readAll().toStdString(), nullptr, false);
    if (request.is_discarded() || request["jobID"] != jobID)
        return 3;
    const QByteArray scenario = qgetenv("KLEMVO_STANDIN_SCENARIO");

    // Leaves the folder untouched, so a test can write the answers itself.
    if (scenario == "silent")
        return 0;
    if (scenario == "transcribe") {
        progress("transcribing", 0.5, now());
        if (!audioIsWhatTheContractSays(request)) {
            json failed = result("failed");
            failed["errorCode"] = "audioUnreadable";
            writeFile("result.json", failed);
            return 0;
        }
        json done = result("succeeded");
        done["engine"] = "whisperCpp";
        done["model"] = "small";
        done["language"] = "en";
        // The segments meet at 0.5, and only the second has a speaker, so both forms of that
        // optional key occur.
        done["segments"] = json::array({{{"start", 0.0}, {"end", 0.5}, {"text", "sine"}},
                                        {{"start", 0.5}, {"end", 1.0}, {"text", "wave"}, {"speaker", "S1"}}});
        writeFile("result.json", done);
        return 0;
    }
    if (scenario == "pastTheEnd") {
        // A recogniser that padded the audio to its 30-second window.
        json done = result("succeeded");
        // Taking a clip of one second as an example, "wave" starts inside it and ends outside,
        // "silence" starts just at its end, and "padding" lies wholly beyond. The word "hum" lies
        // beyond the clip too, though its segment begins within it.
        done["segments"] = json::array(
            {{{"start", 0.0}, {"end", 0.5}, {"text", "sine"}},
             {{"start", 0.5},
              {"end", 30.0},
              {"text", "wave"},
              {"words", json::array({{{"start", 0.5}, {"end", 0.9}, {"text", "wa"}},
                                     {{"start", 0.9}, {"end", 30.0}, {"text", "ve"}},
                                     {{"start", 12.0}, {"end", 30.0}, {"text", "hum"}}})}},
             {{"start", 1.0}, {"end", 30.0}, {"text", "silence"}},
             {{"start", 12.0}, {"end", 30.0}, {"text", "padding"}}});
        writeFile("result.json", done);
        return 0;
    }
    if (scenario == "untilCancelled") {
        const QString marker = QDir(jobDir).filePath(QStringLiteral("cancel"));
        const double start = now();
        // This limit needs a moving clock: under a fixed KLEMVO_STANDIN_NOW the difference stays 0
        // and only the marker ends the loop.
        while (now() - start < 60) {
            // Looked for before the next progress record, so none follows the cancelled result.
            if (QFile::exists(marker)) {
                json cancelled = result("cancelled");
                cancelled["errorCode"] = "cancelled";
                writeFile("result.json", cancelled);
                return 0;
            }
            progress("transcribing", 0.1, now());
            QThread::msleep(50);
        }
        return 4;
    }
    if (scenario == "loneSurrogate") {
        // Whole, but no JSON reader takes a lone surrogate escape.
        progress("working", 0.5, now());
        // Pasted together by hand, since dumping a string with this escape would double its
        // backslash. The identifier goes in unescaped, so it must hold no quote or backslash.
        writeBytes("result.json", R"({"contractVersion":1,"jobID":")" + QByteArray::fromStdString(jobID)
                                      + R"(","status":"failed","errorMessage":"\ud800"})");
        return 0;
    }
    // One progress record and no result: the job sees work begin and then hears nothing more.
    if (scenario == "stall") {
        progress("working", 0.2, now());
        return 0;
    }
    // Both files are valid JSON but unusable: the result names another job, and the progress names
    // this one but gives its fraction as text.
    if (scenario == "foreign") {
        json other = result("succeeded");
        other["jobID"] = "00000000-0000-4000-8000-000000000000";
        other["translations"] = json::array({"x"});
        writeFile("result.json", other);
        writeFile("progress.json", {{"contractVersion", 1}, {"jobID", jobID}, {"phase", "p"},
                                    {"fraction", "half"}, {"updatedAt", now()}});
        return 0;
    }
    // The remaining scenarios start from a failure, adjust it in one branch and share the two
    // writes at the end.
    json answer = result("failed");
    if (scenario == "busy") {
        answer["errorCode"] = "busy";
        answer["errorMessage"] = "another job";
    } else if (scenario == "modelUnavailable") {
        answer["errorCode"] = "modelUnavailable";
    } else if (scenario == "unknownKind") {
        answer["errorCode"] = "badRequest";
        answer["errorMessage"] = "unknown kind: translate";
    } else if (scenario == "refused") {
        // The same code as above without a message, so the reader cannot lean on the wording.
        answer["errorCode"] = "badRequest";
    } else if (scenario == "cancelled") {
        answer["status"] = "cancelled";
    } else if (scenario == "noTranslations") {
        // Success with no translations key at all.
        answer["status"] = "succeeded";
    } else if (scenario == "translated") {
        answer["status"] = "succeeded";
        json translations = json::array();
        for (const auto &text : request["texts"])
            translations.push_back("译:" + text.get<std::string>());
        // Adds one entry more than was asked for: the texts ["a"] give ["译:a", null].
        translations.push_back(nullptr);
        answer["translations"] = translations;
    } else if (scenario == "capabilityOld") {
        answer = result("succeeded");
        answer["appVersion"] = "9.1";
        answer["supportsTranslateJob"] = false;
    } else if (scenario == "capabilityReady") {
        answer = result("succeeded");
        answer["appVersion"] = "9.6";
        answer["supportsTranslateJob"] = true;
        answer["hymt2Ready"] = true;
        answer["supportsJobOverrides"] = true;
        answer["engine"] = "whisperCpp";
        answer["model"] = "small";
        answer["transcribeModels"] = json::array(
            {{{"engine", "whisperCpp"}, {"model", "small"}, {"ready", true}, {"available", true}}});
    } else if (scenario == "capabilityNoModel") {
        // hymt2Ready is left out here, not set to false.
        answer = result("succeeded");
        answer["supportsTranslateJob"] = true;
    } else {
        // Leaves before anything is written, so a mistyped scenario name yields no answer.
        return 5;
    }
    // Progress goes first, since the result marks the end of the job.
    progress("working", 0.5, now());
    writeFile("result.json", answer);
    return 0;
}
