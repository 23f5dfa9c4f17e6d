#pragma once
// Starting the test's helper programs and reading what they print, without a shell in between
// (paths come from QTemporaryDir and may hold anything).

#include <string>
#include <sys/types.h>
#include <vector>

// A started program whose standard output the test reads through a pipe.
struct ChildProcess
{
    pid_t pid = -1;
    int out = -1; // read end of the child's standard output

    // Starts args[0] with args; false when it could not be started.
    bool start(const std::vector<std::string>& args);
    // Reads up to and including the next newline (without it into *line); false on end of
    // output or after timeoutMs without one.
    bool readLine(std::string* line, int timeoutMs);
    // Reads everything until the child closes its output.
    std::string readAll();
    // Waits for the child to end; its exit status, or -1 when it did not exit normally.
    int wait();
    // SIGKILL, then wait; true when the child ended by that signal (not before it).
    bool kill();
};

// Runs a program to its end: its exit status (-1 when it did not exit normally) and output.
int runProgram(const std::vector<std::string>& args, std::string* output);
