/*
 * Spawns the binary with its standard output and error sent to two temporary files, waits for it
 * to end, then reads both files back and removes them. Because the output goes to files and not
 * pipes, the parent can wait first and read afterwards without the child blocking on a full pipe.
 */
#include "support/run_program.h"
#include "support/test_temp_dir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

std::string program_path() { return DREMOOR_BINARY; }

std::string source_path(const std::string& relative) {
    return std::string(DREMOOR_SOURCE_DIR) + "/" + relative;
}

static std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ProgramRun run_program(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::string out_name = test_temp_root() + "/out-XXXXXX";
    std::string err_name = test_temp_root() + "/err-XXXXXX";
    int out_fd = mkstemp(out_name.data());
    int err_fd = mkstemp(err_name.data());

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    posix_spawn_file_actions_adddup2(&actions, err_fd, 2);

    std::vector<std::string> all_args = {program_path()};
    all_args.insert(all_args.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These are pointers into the strings of all_args, so that vector must be complete before this
    // loop and outlive the spawn.
    for (auto& a : all_args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env_copy;
    // The inherited DREMOOR_PATH is dropped, so the child sees one only if env gives it. The 13
    // characters compared include the equals sign.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DREMOOR_PATH=", 13) != 0) env_copy.emplace_back(*e);
    env_copy.insert(env_copy.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : env_copy) envp.push_back(e.data());
    envp.push_back(nullptr);

    ProgramRun run;
    pid_t pid;
    // If the spawn fails, exit_status keeps its default of -1, the same value as after a signal.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out_fd);
    close(err_fd);
    run.out = read_whole(out_name);
    run.err = read_whole(err_name);
    unlink(out_name.c_str());
    unlink(err_name.c_str());
    return run;
}
