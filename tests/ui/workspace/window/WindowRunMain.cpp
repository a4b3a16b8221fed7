// The window runs need a real display and a session bus with a keyring: the
// program starts itself again under dbus-run-session and xvfb-run, in a
// scratch home, and only that second run makes the application object.
#include <QApplication>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Only the presence of this variable counts, not its value. It is set before the exec, so the
// second run takes the other branch in main instead of starting sessions without end.
const char *const innerMark = "KLEMVO_WINDOW_RUN";

int runInsideSession(int argc, char **argv)
{
    // mkdtemp replaces the X's in place, so this must be a writable array, and it is copied only
    // afterwards.
    char pattern[] = "/tmp/klemvo-window-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string home = pattern;
    const std::string runtime = home + "/runtime";
    for (const std::string &folder : {home + "/.local/share/keyrings", home + "/.config", home + "/.cache", runtime})
        std::filesystem::create_directories(folder);
    // A runtime folder must be open to its owner alone, and the folder call above leaves the mode
    // to the umask.
    chmod(runtime.c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("TMPDIR", home.c_str(), 1);
    setenv(innerMark, "1", 1);
    // The outer desktop's bus and displays must not leak in; the two wrappers set their own.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");

    std::vector<std::string> words = {"dbus-run-session", "--", "xvfb-run", "-a", "-s",
                                      "-screen 0 1600x1200x24 -nolisten tcp", argv[0]};
    for (int i = 1; i < argc; ++i)
        words.emplace_back(argv[i]);
    // These pointers lead into the strings of words, so words must not change from here until the
    // exec.
    std::vector<char *> arguments;
    for (std::string &word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        execvp(arguments[0], arguments.data());
        std::perror("execvp");
        // A failed exec leaves a copy of the parent, so _exit skips the parent's exit handlers.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    // A child ended by a signal has no exit code and counts as 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet(innerMark))
        return runInsideSession(argc, argv);
    // Qt picks its platform plugin while QApplication is built, so this must come first.
    qputenv("QT_QPA_PLATFORM", "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Klemvo"));
    return RUN_ALL_TESTS();
}
