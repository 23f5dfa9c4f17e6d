/*
 * A child is forked with its standard output on a pipe, which the parent reads by line or to the
 * end. Both wait and kill reap the child, close the pipe and reset pid and out, so one of them
 * ends each successful start. Output is drained before waiting, because a child blocked on a full
 * pipe would not exit.
 */
#include "childprocess.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

bool ChildProcess::start(const std::vector<std::string>& args)
{
    int fds[2];
    if (args.empty() || pipe(fds) != 0)
        return false;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv(argv[0], argv.data());
        // Reached only when execv fails; start has still returned true, so the failure shows as
        // status 127.
        _exit(127);
    }
    // While the parent held this end open, its reads would never see end of output.
    close(fds[1]);
    out = fds[0];
    return true;
}

bool ChildProcess::readLine(std::string* line, int timeoutMs)
{
    line->clear();
    for (;;) {
        pollfd p{out, POLLIN, 0};
        const int ready = poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        // Single bytes leave whatever follows the newline in the pipe for the next read.
        char c;
        const ssize_t n = read(out, &c, 1);
        if (n <= 0)
            return false;
        if (c == '\n')
            return true;
        *line += c;
    }
}

std::string ChildProcess::readAll()
{
    std::string all;
    char buf[4096];
    ssize_t n;
    while ((n = read(out, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            all.append(buf, size_t(n));
    return all;
}

int ChildProcess::wait()
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (out >= 0)
        close(out);
    out = -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ChildProcess::kill()
{
    ::kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (out >= 0)
        close(out);
    out = -1;
    pid = -1;
    // A child that had already exited keeps its own status, which gives false here.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int runProgram(const std::vector<std::string>& args, std::string* output)
{
    ChildProcess child;
    if (!child.start(args))
        return -1;
    *output = child.readAll();
    return child.wait();
}
