// Times programs from process start to their first shown window.
//
//   tessaly_startup [--runs N] [--json FILE] [--phases] NAME=PROGRAM[,ARG...]...
//
// Each PROGRAM runs once to warm the caches, then N times (default 20), the
// programs taking turns so that a change in the machine's load falls on all
// of them alike. Every run gets TESSALY_EXIT_AFTER_SHOW=1: the program prints
// "shown" when its window has been exposed and painted, then quits. A run's
// time is from just before fork() to the arrival of that line; its memory is
// the child's peak resident set (getrusage's ru_maxrss), which for a process
// that quits right after start-up is its resident memory after start-up.
// Its CPU time (user and system, from wait4) runs to the process's exit, so it
// includes the quit; on a machine shared with other work it is the steadier
// figure, since waiting for a core does not count. Prints the median, minimum
// and maximum of each and, with --json, writes them.
//
// With --phases every run also gets TESSALY_STARTUP_PHASES=1: the programs
// mark the steps of their start on the way ("phase NAME SECONDS" on the
// steady clock, src/app/exitaftershow.h), and for each program the launcher
// prints the median time from the step before (the first from just before
// fork()) to each mark, the last to the arrival of "shown". A mark costs a
// write, so the totals of such a run are a little longer than without.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
};

struct Program {
    std::string Name;
    std::vector<std::string> Command; ///< the program, then its arguments
    std::vector<double> Milliseconds;
    std::vector<long> PeakKiB;
    std::vector<double> CpuMilliseconds;
    /// Each step marked, in the order first marked, with its times.
    std::vector<std::pair<std::string, std::vector<double>>> Phases;
};

struct Run {
    bool Ok = false;
    double Milliseconds = 0;
    long PeakKiB = 0;
    double CpuMilliseconds = 0;
    std::vector<std::pair<std::string, double>> Phases; ///< each mark, ms after the one before
};

constexpr int kTimeoutMs = 30000;

// The marks of `output` ("phase NAME SECONDS" lines), as times after the
// mark before, the first after `start`, then "shown" at `shownAt`.
std::vector<std::pair<std::string, double>> Phases(const std::string &output,
                                                   std::chrono::steady_clock::time_point start,
                                                   std::chrono::steady_clock::time_point shownAt)
{
    std::vector<std::pair<std::string, double>> phases;
    double before = std::chrono::duration<double>(start.time_since_epoch()).count();
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word, name;
        double seconds = 0;
        if (!(words >> word >> name >> seconds) || word != "phase")
            continue;
        phases.emplace_back(name, (seconds - before) * 1000.0);
        before = seconds;
    }
    const double shown = std::chrono::duration<double>(shownAt.time_since_epoch()).count();
    phases.emplace_back("shown", (shown - before) * 1000.0);
    return phases;
}

Run RunOnce(const std::vector<std::string> &command, bool phases)
{
    const std::string &path = command.front();
    std::vector<char *> argv;
    for (const std::string &part : command)
        argv.push_back(const_cast<char *>(part.c_str()));
    argv.push_back(nullptr);
    Run run;
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        return run;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return run;
    }
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        setenv("TESSALY_EXIT_AFTER_SHOW", "1", 1);
        if (phases)
            setenv("TESSALY_STARTUP_PHASES", "1", 1);
        execv(path.c_str(), argv.data());
        std::perror(path.c_str());
        _exit(127);
    }
    close(fds[1]);

    std::string output;
    bool shown = false;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, kTimeoutMs);
        if (ready <= 0) {
            std::fprintf(stderr, "%s: no window within %d ms\n", path.c_str(), kTimeoutMs);
            kill(pid, SIGKILL);
            break;
        }
        char buffer[256];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, size_t(n));
        if (!shown && output.find("shown\n") != std::string::npos) {
            const auto shownAt = std::chrono::steady_clock::now();
            run.Milliseconds = std::chrono::duration<double, std::milli>(shownAt - start).count();
            if (phases)
                run.Phases = Phases(output, start, shownAt);
            shown = true;
        }
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.PeakKiB = usage.ru_maxrss;
    auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    run.CpuMilliseconds = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.Ok = shown && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.Ok)
        std::fprintf(stderr, "%s: %s (status %d)\n", path.c_str(), shown ? "did not exit cleanly" : "never shown",
                     status);
    return run;
}

template <typename T> T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Usage()
{
    std::fprintf(stderr, "usage: tessaly_startup [--runs N] [--json FILE] [--phases] NAME=PROGRAM[,ARG...]...\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 20;
    const char *jsonPath = nullptr;
    bool phases = false;
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (arg == "--json" && i + 1 < argc) {
            jsonPath = argv[++i];
        } else if (arg == "--phases") {
            phases = true;
        } else if (arg.find('=') != std::string::npos && arg[0] != '-') {
            const size_t eq = arg.find('=');
            Program program;
            program.Name = arg.substr(0, eq);
            std::string rest = arg.substr(eq + 1) + ',';
            for (size_t comma; (comma = rest.find(',')) != std::string::npos; rest.erase(0, comma + 1))
                program.Command.push_back(rest.substr(0, comma));
            programs.push_back(program);
        } else {
            return Usage();
        }
    }
    if (programs.empty() || runs < 1)
        return Usage();

    for (Program &p : programs) {
        if (!RunOnce(p.Command, phases).Ok)
            return 1;
    }
    for (int r = 0; r < runs; ++r) {
        for (Program &p : programs) {
            const Run run = RunOnce(p.Command, phases);
            if (!run.Ok)
                return 1;
            for (const auto &[name, ms] : run.Phases) {
                auto phase = std::find_if(p.Phases.begin(), p.Phases.end(),
                                          [&name = name](const auto &known) { return known.first == name; });
                if (phase == p.Phases.end())
                    phase = p.Phases.insert(phase, {name, {}});
                phase->second.push_back(ms);
            }
            p.Milliseconds.push_back(run.Milliseconds);
            p.PeakKiB.push_back(run.PeakKiB);
            p.CpuMilliseconds.push_back(run.CpuMilliseconds);
        }
    }

    std::printf("%-10s %10s %10s %10s %14s %12s\n", "program", "median ms", "min ms", "max ms", "median RSS KiB",
                "median CPU ms");
    for (const Program &p : programs) {
        const auto [lo, hi] = std::minmax_element(p.Milliseconds.begin(), p.Milliseconds.end());
        std::printf("%-10s %10.1f %10.1f %10.1f %14ld %12.1f\n", p.Name.c_str(), Median(p.Milliseconds), *lo, *hi,
                    Median(p.PeakKiB), Median(p.CpuMilliseconds));
    }
    if (phases) {
        std::printf("\nmedian ms from the step before (a step missing from a run counts in the next)\n");
        for (const Program &p : programs) {
            std::printf("%s:", p.Name.c_str());
            for (const auto &[name, times] : p.Phases)
                std::printf("  %s %.1f", name.c_str(), Median(times));
            std::printf("\n");
        }
    }
    if (jsonPath) {
        std::unique_ptr<FILE, FileCloser> file(std::fopen(jsonPath, "w"));
        FILE *out = file.get();
        if (!out) {
            std::perror(jsonPath);
            return 1;
        }
        std::fprintf(out, "{\n  \"runs\": %d,\n  \"programs\": [\n", runs);
        for (size_t i = 0; i < programs.size(); ++i) {
            const Program &p = programs[i];
            const auto [lo, hi] = std::minmax_element(p.Milliseconds.begin(), p.Milliseconds.end());
            std::fprintf(out,
                         "    {\"name\": \"%s\", \"median_ms\": %.3f, \"min_ms\": %.3f, \"max_ms\": %.3f, "
                         "\"median_peak_rss_kib\": %ld, \"median_cpu_ms\": %.3f",
                         p.Name.c_str(), Median(p.Milliseconds), *lo, *hi, Median(p.PeakKiB), Median(p.CpuMilliseconds));
            if (!p.Phases.empty()) {
                std::fprintf(out, ", \"median_phase_ms\": {");
                for (size_t k = 0; k < p.Phases.size(); ++k)
                    std::fprintf(out, "%s\"%s\": %.3f", k ? ", " : "", p.Phases[k].first.c_str(),
                                 Median(p.Phases[k].second));
                std::fprintf(out, "}");
            }
            std::fprintf(out, "}%s\n", i + 1 < programs.size() ? "," : "");
        }
        std::fprintf(out, "  ]\n}\n");
        if (std::fclose(file.release()) != 0) {
            std::perror(jsonPath);
            return 1;
        }
    }
    return 0;
}
