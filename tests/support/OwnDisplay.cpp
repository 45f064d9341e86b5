#include "support/OwnDisplay.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace testsupport
{
namespace
{
constexpr const char* askingVariable = "LIBRARIAN_OWN_DISPLAY";

// Reads the display number the server writes once it accepts connections; empty when it ended
// before that.
std::string readDisplayNumber (int descriptor)
{
    std::string number;
    char character = 0;
    for (;;)
    {
        const auto got = read (descriptor, &character, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1 || character == '\n')
            return number;
        number += character;
    }
}
} // namespace

OwnDisplay::OwnDisplay()
{
    const char* asked = std::getenv (askingVariable);
    if (asked == nullptr || std::strcmp (asked, "1") != 0)
        return;
    unsetenv (askingVariable);

    int numberPipe[2];
    if (pipe2 (numberPipe, O_CLOEXEC) != 0)
    {
        std::perror ("own display: pipe");
        usable = false;
        return;
    }

    const auto parent = getpid();
    server = fork();
    if (server == 0)
    {
        // Only calls that are safe between fork and exec. The server goes when this process goes,
        // and a parent that is gone already (before the request took effect) ends it at once.
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit (1);
        const int nowhere = open ("/dev/null", O_RDWR);
        dup2 (nowhere, STDIN_FILENO);
        dup2 (nowhere, STDOUT_FILENO);
        dup2 (nowhere, STDERR_FILENO);
        dup2 (numberPipe[1], 3); // without close-on-exec: the server writes its number there
        execlp ("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0", "1280x1024x24", (char*) nullptr);
        _exit (127);
    }
    close (numberPipe[1]);

    const auto number = server > 0 ? readDisplayNumber (numberPipe[0]) : std::string();
    close (numberPipe[0]);
    if (number.empty() || number.find_first_not_of ("0123456789") != std::string::npos)
    {
        std::fprintf (stderr, "own display: Xvfb did not start; the tests that need a display will fail\n");
        usable = false;
        return;
    }
    setenv ("DISPLAY", (":" + number).c_str(), 1);
    // Any cookie file names another server; this one accepts local clients without one.
    unsetenv ("XAUTHORITY");

    // The number comes before the server has finished starting, and a request to end that reaches
    // it before then is forgotten: the first connection is answered only once it runs.
    if (Display* connection = XOpenDisplay (nullptr))
        XCloseDisplay (connection);
    else
    {
        std::fprintf (stderr, "own display: Xvfb on :%s does not answer\n", number.c_str());
        usable = false;
    }
}

OwnDisplay::~OwnDisplay()
{
    if (server <= 0)
        return;
    // Politely, so that it removes its lock file and socket; asked again while it has not ended,
    // and ended for good if it will not.
    const auto politeUntil = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    for (;;)
    {
        const auto ended = waitpid (server, nullptr, WNOHANG);
        if (ended == server || (ended < 0 && errno != EINTR))
            return;
        kill (server, std::chrono::steady_clock::now() < politeUntil ? SIGTERM : SIGKILL);
        usleep (20000);
    }
}
} // namespace testsupport
