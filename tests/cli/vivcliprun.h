/*
 * Arguments reach the program through a shell command line; standard output comes back over a
 * pipe, standard error by way of a file.
 */
#pragma once
// Runs the vivclip program and collects what it prints.

#include "../engine/cliptestutil.h"

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

struct ToolRun
{
    // Stays -1 when popen fails, and is -1 too when the shell does not exit normally.
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string quoted(const std::string& s)
{
    std::string q = "'";
    // A quote cannot be escaped inside single quotes, so it closes them, adds \' and reopens: a'b
    // becomes 'a'\''b'.
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// stderr goes through the file "stderr.txt" in dir.
inline ToolRun runVivclip(const std::vector<std::string>& args, const ScratchDir& dir)
{
    std::string cmd = quoted(VIVCLIP_PATH);
    for (const std::string& a : args)
        cmd += " " + quoted(a);
    const std::string errFile = dir.file("stderr.txt");
    cmd += " 2>" + quoted(errFile);
    ToolRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    // pclose waits for the end, so the error file is complete when read.
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    const std::vector<uint8_t> err = readBytes(errFile);
    r.err.assign(err.begin(), err.end());
    return r;
}

inline int lineCount(const std::string& s)
{
    int n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}
